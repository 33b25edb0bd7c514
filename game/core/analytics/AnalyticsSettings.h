#pragma once
// The analytics package's settings asset: on-device event logging and the attribution
// service's key and switches.
//
// Shipped as assets/config/platform/AnalyticsSettings.json, fields by name:
//   {"bLogEventsOnDevice": false, "AttributionDevKey": "...", "AppID_IOs": "...", "bIsDebug": false}
// A field of the wrong type fails the whole file (the error names it); the manager then keeps
// its components' own values. Missing fields keep the defaults below.

#include <string>

#include "engine/json/Json.h"

namespace BrimlockAnalytics {

struct AnalyticsSettings {
  /// Where the manager loads the asset from when none was given to it.
  static constexpr const char* kAddress = "config/platform/AnalyticsSettings";

  bool bLogEventsOnDevice = false;
  std::string AttributionDevKey;
  /// Not used on this platform; kept so one file serves every build.
  std::string AppID_IOs;
  bool bIsDebug = false;

  /// The asset registry's reader.
  static bool FromJson(const engine::Json& json, AnalyticsSettings& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("bLogEventsOnDevice", bLogEventsOnDevice);
    v("AttributionDevKey", AttributionDevKey);
    v("AppID_IOs", AppID_IOs);
    v("bIsDebug", bIsDebug);
  }
};

}  // namespace BrimlockAnalytics
