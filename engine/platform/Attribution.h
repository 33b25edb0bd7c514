#pragma once
// The install-attribution service: it learns where an install came from and hears a few events
// of its own. Started once per run with the developer key.

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Analytics.h"

namespace engine {

class IAttribution {
 public:
  virtual ~IAttribution() = default;

  /// The service's own logging; call before Initialize.
  virtual void SetDebugLog(bool enabled) = 0;
  /// Configures the service with the developer key; nothing is sent before Start.
  virtual void Initialize(const std::string& devKey) = 0;
  /// Starts tracking; once per run.
  virtual void Start() = 0;
  virtual void ReportEvent(const std::string& name, const AnalyticsParams& params) = 0;
};

/// Desktops have nothing to attribute an install to: this records what it is told and, with
/// debug logging on, writes each call to the log at debug level. It also serves as the test double.
class DesktopAttribution : public IAttribution {
 public:
  void SetDebugLog(bool enabled) override { debugLog_ = enabled; }
  void Initialize(const std::string& devKey) override;
  void Start() override;
  void ReportEvent(const std::string& name, const AnalyticsParams& params) override;

  bool DebugLog() const { return debugLog_; }
  const std::string& DevKey() const { return devKey_; }
  int InitializeCount() const { return initializeCount_; }
  int StartCount() const { return startCount_; }
  bool Started() const { return startCount_ > 0; }
  const std::vector<std::pair<std::string, AnalyticsParams>>& Events() const { return events_; }

 private:
  bool debugLog_ = false;
  std::string devKey_;
  int initializeCount_ = 0;
  int startCount_ = 0;
  std::vector<std::pair<std::string, AnalyticsParams>> events_;
};

using FakeAttribution = DesktopAttribution;

}  // namespace engine
