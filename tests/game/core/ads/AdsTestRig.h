#pragma once
// A world with scripted advertising and connectivity services and a ready advertising manager,
// for the advertising and analytics tests.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Connectivity.h"
#include "engine/platform/Platform.h"
#include "game/core/ads/AdCustomSettings.h"
#include "game/core/ads/AdsManager.h"
#include "support/TestWorld.h"

namespace qvtest {

inline std::shared_ptr<const Advorix::AdCustomSettings> TestAdSettings() {
  auto settings = std::make_shared<Advorix::AdCustomSettings>();
  settings->SDKKey = "test-key";
  settings->RewardedID = "rw-unit";
  settings->InterstitialID = "it-unit";
  settings->BannerID = "bn-unit";
  settings->bUseBanners = true;
  settings->ConnectionProbeHost = "probe.example";
  settings->ConnectionProbePort = 8080;
  return settings;
}

class AdsRig {
 public:
  AdsRig() {
    engine::Platform::SetAds(ads);
    engine::Platform::SetConnectivity(connectivity);
  }
  ~AdsRig() {
    engine::Platform::SetAds(nullptr);
    engine::Platform::SetConnectivity(nullptr);
  }
  AdsRig(const AdsRig&) = delete;
  AdsRig& operator=(const AdsRig&) = delete;

  /// A manager built the way a template builds it: fields set before it wakes.
  Advorix::AdsManager* MakeManager(std::shared_ptr<const Advorix::AdCustomSettings> settings = TestAdSettings(),
                                   int cooldown = 30) {
    engine::GameObject* object = engine::GameObject::Create("AdsManager");
    object->SetActive(false);
    Advorix::AdsManager* manager = object->AddComponent<Advorix::AdsManager>();
    manager->CustomSettings = std::move(settings);
    manager->CooldownBetweenInterstitials = cooldown;
    object->SetActive(true);
    return manager;
  }

  /// The manager with its service initialised and one advertisement of each kind ready.
  Advorix::AdsManager* MakeReadyManager(int cooldown = 30) {
    Advorix::AdsManager* manager = MakeManager(TestAdSettings(), cooldown);
    ads->CompleteInitialize();
    ads->CompleteLoad(engine::AdFormat::Rewarded);
    ads->CompleteLoad(engine::AdFormat::Interstitial);
    return manager;
  }

  TestWorld world;
  std::shared_ptr<engine::FakeAds> ads = std::make_shared<engine::FakeAds>();
  std::shared_ptr<engine::FakeConnectivity> connectivity = std::make_shared<engine::FakeConnectivity>();
};

}  // namespace qvtest
