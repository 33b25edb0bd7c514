#pragma once
// The analytics facade: forwards named events with parameters to the analytics service, starts
// the install-attribution service, and reports every advertisement from the advertising
// manager's events. Both services are reached through components on the manager's object,
// MetricsComp and AttributionComp (Build puts all three on an object).
//
// Kept across scene loads, one instance: a later one destroys its own object ("Already have
// Analytics on scene!"). Nothing here raises: a missing manager, component or service is logged
// and the event is dropped.

#include <memory>
#include <string>

#include "engine/assets/AssetHandle.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Analytics.h"
#include "game/core/ads/AdInfo.h"
#include "game/core/analytics/AnalyticsSettings.h"
#include "game/core/analytics/AttributionComp.h"
#include "game/core/analytics/MetricsComp.h"

namespace Advorix {
class AdsManager;
}

namespace BrimlockAnalytics {

class AnalyticsManager : public engine::Component {
 public:
  std::string VERSION = "1.2.0";
  /// Initialise both services when the object wakes.
  bool bInitOnWake = true;
  /// Subscribe to the advertising manager before the first frame.
  bool bSubscribeOnStart = true;
  /// The settings applied to the two components before the services start; loaded from
  /// SettingsAddress when not given before the object wakes.
  std::shared_ptr<const AnalyticsSettings> Settings;
  /// Empty: no load, the components keep the values they were given.
  std::string SettingsAddress = AnalyticsSettings::kAddress;
  engine::Ref<BrimlockAnalytics::MetricsComp> MetricsComp;
  engine::Ref<BrimlockAnalytics::AttributionComp> AttributionComp;

  /// Adds the metrics and attribution components and then the manager to `root`: the object the
  /// application keeps for analytics.
  static AnalyticsManager* Build(engine::GameObject& root);

  /// With a manager and its metrics component: MetricsComp::SendCustomEvent. Otherwise
  /// "[Brim Lock] Analytics Manager doesn't exist!" or
  /// "[Brim Lock] Analytics component wasn't initialized!" and the event is dropped.
  static void CustomEvent(const std::string& name, const engine::AnalyticsParams& params, bool sendNow);
  /// "rate_us" with "rate_result"; not sent at once.
  static void RateUs(int rateResult);
  /// Sets the user-profile attribute "ab_test_group".
  static void ABTestGroup(const std::string& group);

  /// The advertising manager's reports, forwarded with the same checks as CustomEvent.
  static void OnAdAvailable(const Advorix::AdInfo& info);
  static void OnAdStarted(const Advorix::AdInfo& info);
  static void OnAdWatched(const Advorix::AdInfo& info);
  static void OnAdError(const engine::AdServiceInfo& serviceInfo, const engine::AdServiceError& error,
                        const Advorix::AdInfo& info);

  static bool Exist();
  /// The manager; when none exists, logs "AnalyticsManager wasn't created yet!" and creates an
  /// object "AnalyticsManager" carrying one (without the two service components).
  static AnalyticsManager* Instance();
  /// Destroys the manager's object (at once or at the end of the frame) and forgets it.
  static void Destroy(bool immediate);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  /// The metrics component of the manager, or null after logging why there is none.
  static BrimlockAnalytics::MetricsComp* Metrics();
  void InitMetrics();
  void InitAttribution();
  void ApplySettings();
  void SubscribeToAds();

  static inline engine::Ref<AnalyticsManager> instance_;
  engine::AssetHandle<AnalyticsSettings> settingsHandle_;
  engine::Ref<Advorix::AdsManager> subscribedAds_;
};

}  // namespace BrimlockAnalytics
