#pragma once
// The advertising service's settings asset: which kinds are used, the service key and the unit
// identifiers, and where the connection probe knocks.
//
// Shipped as assets/config/platform/AdCustomSettings.json, fields by name:
//   {"bUseRewardeds": true, "bUseInters": true, "bUseBanners": false,
//    "bShowMediationDebugger": false, "SDKKey": "...", "BannerID": "...",
//    "InterstitialID": "...", "RewardedID": "...", "BannerID_IOS": "...",
//    "InterstitialID_IOS": "...", "RewardedID_IOS": "...",
//    "BannerBackground": {"r": 0, "g": 0, "b": 0, "a": 1},
//    "ConnectionProbeHost": "...", "ConnectionProbePort": 80}
// A field of the wrong type, or a port outside 1..65535, fails the whole file (the error names
// the field); the manager then runs with no settings, which leaves every advertisement
// unavailable ("Cant init SDK with a null SDK key!"). Missing fields keep the defaults below.

#include <string>

#include <glm/vec4.hpp>

#include "engine/json/Json.h"

namespace Advorix {

struct AdCustomSettings {
  struct Colour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    template <class V>
    void Fields(V& v) {
      v("r", r);
      v("g", g);
      v("b", b);
      v("a", a);
    }
  };

  /// Where the manager loads the asset from when none was given to it.
  static constexpr const char* kAddress = "config/platform/AdCustomSettings";

  bool bUseRewardeds = true;
  bool bUseInters = true;
  bool bUseBanners = false;
  bool bShowMediationDebugger = false;
  /// The service key and the three unit identifiers; empty leaves the service (or that kind)
  /// unavailable.
  std::string SDKKey;
  std::string BannerID;
  std::string InterstitialID;
  std::string RewardedID;
  /// Not read on this platform; kept so one file serves every build.
  std::string BannerID_IOS;
  std::string InterstitialID_IOS;
  std::string RewardedID_IOS;
  Colour BannerBackground;
  /// The always-available host the connection probe connects to; empty counts as no connection.
  std::string ConnectionProbeHost;
  int ConnectionProbePort = 80;

  glm::vec4 BannerColour() const {
    return {BannerBackground.r, BannerBackground.g, BannerBackground.b, BannerBackground.a};
  }

  /// The asset registry's reader.
  static bool FromJson(const engine::Json& json, AdCustomSettings& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("bUseRewardeds", bUseRewardeds);
    v("bUseInters", bUseInters);
    v("bUseBanners", bUseBanners);
    v("bShowMediationDebugger", bShowMediationDebugger);
    v("SDKKey", SDKKey);
    v("BannerID", BannerID);
    v("InterstitialID", InterstitialID);
    v("RewardedID", RewardedID);
    v("BannerID_IOS", BannerID_IOS);
    v("InterstitialID_IOS", InterstitialID_IOS);
    v("RewardedID_IOS", RewardedID_IOS);
    v("BannerBackground", BannerBackground);
    v("ConnectionProbeHost", ConnectionProbeHost);
    v("ConnectionProbePort", ConnectionProbePort);
  }
};

}  // namespace Advorix
