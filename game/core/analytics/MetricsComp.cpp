/*
 * Turns custom events and advertisement reports into parameter lists for the platform's analytics
 * service. The advertisement methods build their attributes with static helpers and go through
 * SendCustomEvent, so they share its null check and its on-device log line. The A/B group goes
 * straight to the user profile and makes its own check. Init has to run first, because nothing
 * given before it is kept for later.
 */
#include "game/core/analytics/MetricsComp.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace BrimlockAnalytics {

using engine::AnalyticsParams;
using engine::Log;

void MetricsComp::Init() { _metricsSdk = engine::Platform::Analytics(); }

void MetricsComp::SendCustomEvent(const std::string& name, const AnalyticsParams& params, bool sendNow) {
  if (_metricsSdk) {
    _metricsSdk->ReportEvent(name, params);
    // The flush follows the report, so the event just added is part of the batch that goes out.
    if (sendNow) _metricsSdk->SendBufferedEvents();
  } else {
    Log::Error("[Brim Lock] Metrics service is not initialized, event '" + name + "' is dropped", this);
  }
  // Outside the branch above, so the on-device log also shows an event that was dropped for want
  // of a service.
  if (bLogEventsOnDevice) Log::Info(EventLogLine(name, params), this);
}

std::string MetricsComp::EventLogLine(const std::string& name, const AnalyticsParams& params) {
  std::string line = "Event: " + name + " and params: ";
  // Each pair ends in a line break, the last one included: event "a" with texts x = "1" and y =
  // "2" gives "Event: a and params: x: 1\ny: 2\n".
  for (const auto& [key, value] : params) line += key + ": " + AnalyticsParams::ValueText(value) + "\n";
  return line;
}

AnalyticsParams MetricsComp::GetAdAttributes(const Advorix::AdInfo& info) {
  // The starting value covers an AdType outside the three cases, which is then reported as
  // "rewarded".
  const char* type = "rewarded";
  switch (info.AdType) {
    case Advorix::EAdType::REWARDED: type = "rewarded"; break;
    case Advorix::EAdType::INTER: type = "interstitial"; break;
    case Advorix::EAdType::BANNER: type = "banner"; break;
  }
  return {{"ad_type", type},
          {"placement", info.Placement},
          {"connection", int64_t{info.HasInternet ? 1 : 0}},
          {"result", info.Availability}};
}

AnalyticsParams MetricsComp::GetAdErrorAttributes(const engine::AdServiceInfo& serviceInfo,
                                                  const engine::AdServiceError& error, const Advorix::AdInfo& info) {
  return {{"network", serviceInfo.NetworkName.empty() ? "unknown" : serviceInfo.NetworkName},
          {"error_message", error.Message.empty() ? "NULL" : error.Message},
          {"error_code", engine::AdErrorCodeName(error.Code)},
          {"ad_load_failure_info", error.AdLoadFailureInfo.empty() ? "NULL" : error.AdLoadFailureInfo},
          {"placement", info.Placement}};
}

void MetricsComp::VideoAdAvailable(const Advorix::AdInfo& info) {
  SendCustomEvent("video_ads_available", GetAdAttributes(info), false);
}

void MetricsComp::VideoAdStarted(const Advorix::AdInfo& info) {
  SendCustomEvent("video_ads_started", GetAdAttributes(info), false);
}

void MetricsComp::VideoAdWatched(const Advorix::AdInfo& info) {
  SendCustomEvent("video_ads_watch", GetAdAttributes(info), false);
}

void MetricsComp::VideoAdError(const engine::AdServiceInfo& serviceInfo, const engine::AdServiceError& error,
                               const Advorix::AdInfo& info) {
  SendCustomEvent("ad_display_error", GetAdErrorAttributes(serviceInfo, error, info), false);
}

void MetricsComp::ABTestInitMetricsAttributes(const std::string& group) {
  if (!_metricsSdk) {
    // A group given before Init has to be given again after it.
    Log::Error("[Brim Lock] Metrics service is not initialized, the A/B group is dropped", this);
    return;
  }
  _metricsSdk->SetUserProfileAttribute("ab_test_group", group);
}

}  // namespace BrimlockAnalytics
