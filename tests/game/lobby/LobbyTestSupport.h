#pragma once
// The lobby as a player reaches it: the application instance started (profile, loot boxes with
// the game's catalogue, tasks), a number of battles in the statistics, scripted advertising, and
// the "Lobby" scene loaded through the instance. Taps go through the UI driver by path.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/Ads.h"
#include "engine/platform/Connectivity.h"
#include "engine/platform/Platform.h"
#include "engine/time/TimeSpan.h"
#include "engine/ui/UiDriver.h"
#include "framework/lootbox/LootBoxController.h"
#include "game/core/ads/AdCustomSettings.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/config/CombatSettingsSO.h"
#include "game/core/profile/ProfileTestSupport.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyScene.h"
#include "game/lobby/UILobby.h"

namespace qvtest {

class LobbyFixture : public GameFixture {
 protected:
  static constexpr const char* kCanvas = "LobbyCanvas";

  LobbyFixture()
      : combat_([this] {
          QV::ProfileConfig config = MakeConfig();
          config.CombatSettings = [this](QV::ECombatMode) -> QV::CombatSettingsSO* { return &quickMatch_; };
          return config;
        }()) {
    quickMatch_.SceneNames = {"Arena_QM"};
    quickMatch_.ActiveMaxPlayers = {10, 10};
    engine::Platform::SetAds(ads_);
    engine::Platform::SetConnectivity(connectivity_);
  }
  ~LobbyFixture() override {
    if (Advorix::AdsManager::Exist()) Advorix::AdsManager::Destroy(true);
    engine::Platform::SetAds(nullptr);
    engine::Platform::SetConnectivity(nullptr);
  }

  /// The instance started with the game's loot-box catalogue and `battles` battles played.
  QV::QVGameInstance* StartGame(int battles = 1) {
    // Loaded first: the instance would otherwise fetch its own while these loads step frames.
    auto boxes = LoadAsset<HBPlugin::LootBoxConfigSO>("config/economy/LootBoxes");
    auto tasks = LoadAsset<HBPlugin::TaskConfigSO>(QV::QVGameInstance::kTaskConfigAddress);
    QV::CreateGameInstance(false);
    QV::QVGameInstance* instance = QV::QVGameInstance::I();
    instance->LBController->Data = boxes;
    instance->TMaster->AllTasks = tasks;
    instance->StartUp();
    QV::QVGameInstance::UpdateStats(QV::Stats::TotalBattles, battles, true);
    return instance;
  }

  /// A manager with a rewarded advertisement ready.
  void MakeAds() {
    engine::GameObject* object = engine::GameObject::Create("AdsManager");
    object->SetActive(false);
    auto* manager = object->AddComponent<Advorix::AdsManager>();
    auto settings = std::make_shared<Advorix::AdCustomSettings>();
    settings->SDKKey = "test-key";
    settings->RewardedID = "rw-unit";
    settings->InterstitialID = "it-unit";
    manager->CustomSettings = settings;
    object->SetActive(true);
    ads_->CompleteInitialize();
    ads_->CompleteLoad(engine::AdFormat::Rewarded);
  }

  /// Loads the lobby through the instance (as the loading scene and every battle do) and waits
  /// for its entry to finish.
  void EnterLobby() {
    QV::RegisterLobbyScene(tw_.World());
    QV::QVGameInstance::I()->LoadLobby();
    ASSERT_TRUE(tw_.StepUntil([] { return QV::LobbyGameMode::Exist() && QV::LobbyGameMode::I()->bEntryDone; }, 600));
    ASSERT_TRUE(tw_.StepUntil([this] { return !Active("Overlay"); }, 120));
  }

  QV::LobbyGameMode& Mode() { return *QV::LobbyGameMode::I(); }
  QV::UILobby& Hub() { return *Mode().UILobby; }
  HBPlugin::LootBoxController& Boxes() { return *QV::QVGameInstance::I()->LBController; }

  static std::string P(const std::string& path) { return std::string(kCanvas) + "/" + path; }
  engine::PressResult Press(const std::string& path) { return ui_.Press(P(path)); }
  std::string Label(const std::string& path) { return ui_.Label(P(path)); }
  bool Active(const std::string& path) {
    engine::GameObject* o = ui_.Find(P(path));
    return o != nullptr && o->ActiveInHierarchy();
  }
  /// Waits until the element can be pressed, then presses it.
  ::testing::AssertionResult PressWhenReady(const std::string& path, int maxFrames = 600) {
    if (!tw_.StepUntil([&] { return ui_.CanPress(P(path)).Ok(); }, maxFrames)) {
      return ::testing::AssertionFailure() << path << ": " << ui_.CanPress(P(path)).Reason;
    }
    const engine::PressResult r = ui_.Press(P(path));
    if (!r.Ok()) return ::testing::AssertionFailure() << path << ": " << r.Reason;
    return ::testing::AssertionSuccess();
  }
  /// Moves the wall clock (boxes unlock over wall-clock time) and lets the one-second timer see it.
  void ClockPlus(double seconds) {
    tw_.WallClock().Advance(engine::TimeSpan::FromSeconds(seconds));
    tw_.AdvanceSeconds(1.1);
  }
  int32_t Stored(const std::string& uid) {
    const HBPlugin::Item* item = Inv().GetUserItem("Resource", uid);
    return item != nullptr ? item->Amount : 0;
  }

  QV::CombatSettingsSO quickMatch_;
  QV::ScopedProfileConfig combat_;
  std::shared_ptr<engine::FakeAds> ads_ = std::make_shared<engine::FakeAds>();
  std::shared_ptr<engine::FakeConnectivity> connectivity_ = std::make_shared<engine::FakeConnectivity>();
  engine::UiDriver ui_{tw_.World()};
};

}  // namespace qvtest
