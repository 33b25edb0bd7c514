#pragma once
// The analytics package's link to the install-attribution service
// (engine::Platform::Attribution, taken at Init) and the few events it hears.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/Attribution.h"

namespace BrimlockAnalytics {

class AttributionComp : public engine::Component {
 public:
  /// The service's developer key (settings data).
  std::string AttributionDevKey;
  /// Not used on this platform.
  std::string AppID_IOs;
  bool bIsDebug = false;
  /// The service; null until Init.
  std::shared_ptr<engine::IAttribution> Service;

  /// Debug logging when bIsDebug, then initialises the service with the key and starts it.
  /// Without a key: an error, and the service is neither initialised nor started (false).
  bool Init();

  /// "RV_finish" with "Placement".
  void OnRewardedShown(const std::string& placement);
  /// "IT_finish".
  void OnInterShown();
  /// "CombatStart".
  void GameStart();
  /// "CombatEnd" with "Place" and "Kills" as texts.
  void GameEnd(int place, int kills);

 private:
  void Report(const std::string& name, const engine::AnalyticsParams& params);
};

}  // namespace BrimlockAnalytics
