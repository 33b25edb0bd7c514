#pragma once
// The analytics package's link to the analytics service (engine::Platform::Analytics, taken at
// Init): custom events, the advertisement reports and the user's A/B group.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Analytics.h"
#include "game/core/ads/AdInfo.h"

namespace BrimlockAnalytics {

class MetricsComp : public engine::Component {
 public:
  /// Also write every event to the log: "Event: <name> and params: <key>: <value>\n...".
  bool bLogEventsOnDevice = false;
  /// The service; null until Init.
  std::shared_ptr<engine::IAnalytics> _metricsSdk;

  /// Takes the installed analytics service.
  void Init();
  bool IsInitialized() const { return static_cast<bool>(_metricsSdk); }

  /// Reports the event (and sends the batch at once with `sendNow`); without the service logs an
  /// error and drops it. The log line is written either way when asked for.
  void SendCustomEvent(const std::string& name, const engine::AnalyticsParams& params = {}, bool sendNow = false);
  /// "video_ads_available", "video_ads_started", "video_ads_watch" with the four advertisement
  /// attributes; not sent at once.
  void VideoAdAvailable(const Advorix::AdInfo& info);
  void VideoAdStarted(const Advorix::AdInfo& info);
  void VideoAdWatched(const Advorix::AdInfo& info);
  /// "ad_display_error" with the error attributes; not sent at once.
  void VideoAdError(const engine::AdServiceInfo& serviceInfo, const engine::AdServiceError& error,
                    const Advorix::AdInfo& info);
  /// The user-profile attribute "ab_test_group".
  void ABTestInitMetricsAttributes(const std::string& group);

  /// "ad_type" ("rewarded", "interstitial", "banner"), "placement", "connection" (1 or 0),
  /// "result" (the availability), in this order.
  static engine::AnalyticsParams GetAdAttributes(const Advorix::AdInfo& info);
  /// "network" ("unknown" when the service names none), "error_message" ("NULL" when empty),
  /// "error_code" (the code's name), "ad_load_failure_info" ("NULL" when empty), "placement".
  static engine::AnalyticsParams GetAdErrorAttributes(const engine::AdServiceInfo& serviceInfo,
                                                      const engine::AdServiceError& error, const Advorix::AdInfo& info);
  /// The on-device log line of an event.
  static std::string EventLogLine(const std::string& name, const engine::AnalyticsParams& params);
};

}  // namespace BrimlockAnalytics
