/*
 * Records the developer key, the call counts and the events in memory whatever the debug flag
 * says; the flag only decides whether these calls also write a log line.
 */
#include "engine/platform/Attribution.h"

#include "engine/core/Log.h"

namespace engine {

void DesktopAttribution::Initialize(const std::string& devKey) {
  devKey_ = devKey;
  ++initializeCount_;
  if (debugLog_) Log::Debug("attribution: initialised");
}

void DesktopAttribution::Start() {
  ++startCount_;
  if (debugLog_) Log::Debug("attribution: started");
}

void DesktopAttribution::ReportEvent(const std::string& name, const AnalyticsParams& params) {
  events_.emplace_back(name, params);
  if (debugLog_) Log::Debug("attribution: event " + name + " " + Dump(params.ToJson()));
}

}  // namespace engine
