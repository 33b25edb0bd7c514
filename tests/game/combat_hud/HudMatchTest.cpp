// A quick match with the real HUD installed and the application instance's profile: the player's
// mech dies, the revive offer is taken by a tap (paid from the real inventory, or for a rewarded
// advertisement), the player wins, and the end screen goes home by a tap. The records are read
// back: the currency spent, the reward added, the analytics sent, the scene asked for.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Ads.h"
#include "engine/platform/Connectivity.h"
#include "engine/platform/Platform.h"
#include "engine/ui/CanvasGroup.h"
#include "game/combat/modes/QuickMatchGameMode.h"
#include "game/combat_hud/RevivePanel.h"
#include "game/combat_hud/UICombatEnd.h"
#include "game/core/ads/AdCustomSettings.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/config/QuickMatchCombatSettingsSO.h"
#include "game/core/profile/ProfileTestSupport.h"
#include "support/CaseName.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using qvtest::HudPath;

// Plays a quick match from spawn to the way home, with the game mode, the HUD, the profile and the
// advertising wired together and only the platform services faked. The fixture installs the fakes
// and the profile configuration before it creates the application instance, and takes them down in
// the opposite direction. Tests start a battle, kill pawns by uid, tap by path and then compare
// the inventory, the stored results and the event names with values read beforehand. Uid 0 is the
// player throughout. An advertisement advances only when the test completes its load or watches
// it.
enum class ReviveBy { Pay, Advertisement };

// HardSpent is the hard currency the revive should cost: it has to match ReviveCost in the fixture
// when paid, and be 0 for an advertisement.
struct MatchCase {
  const char* Label;
  ReviveBy How;
  int HardSpent;
};

// Holds a match together with the global state it needs: the platform's advertising and
// connectivity, the application instance and the analytics sink. All of it is put back in the
// destructor, so that one test does not leak into the next.
class HudMatchBase : public testing::Test {
 protected:
  // Static because it is called from the initialiser list. It makes a new profile start with the
  // support code's initial content.
  static QV::ProfileConfig Config() {
    QV::ProfileConfig config;
    config.NewInventoryContent = [] { return std::optional<std::vector<HBPlugin::Item>>(qvtest::InitialContent()); };
    return config;
  }

  // The profile configuration and the mech registry are in force from the initialiser list on,
  // before the body creates the instance that uses them. The platform fakes go in ahead of the
  // HUD's world for the same reason.
  HudMatchBase() : mechScope_(mech_), config_(Config()) {
    engine::Platform::SetAds(ads_);
    engine::Platform::SetConnectivity(net_);
    rig_ = std::make_unique<qvtest::HudRig>();
    engine::AssetRegistry::Of(rig_->tw.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
    QV::CreateGameInstance(false);
    QV::QVGameInstance::I()->Usr->BeginPlay();
    // Keeps the event names and drops their parameters. The lambda holds this fixture, which is
    // why the destructor clears the sink first.
    QV::QVGameInstance::AnalyticsSink = [this](const std::string& name, const engine::AnalyticsParams&) {
      events_.push_back(name);
    };
    MakeAds();

    settings_.ActiveMaxPlayers = {10, 10};
    settings_.MinHintTime = 0.0f;
    // The price of 10 is what the Pay button must show and what the paid case expects to be taken.
    settings_.ReviveCost = HBPlugin::Item("Resource", "HARD", 10);
    settings_.CombatReward = {HBPlugin::Item("Resource", "SOFT", 40, 40)};
    settings_.MinPerfomanceForResourceReward = 0.0f;
  }
  // The instance goes while the world still stands, and the fakes are removed last because both
  // may use them on the way down. The scoped registry and configuration end after this body, with
  // the members.
  ~HudMatchBase() override {
    QV::QVGameInstance::AnalyticsSink = nullptr;
    if (QV::QVGameInstance::Exist()) QV::QVGameInstance::Destroy(true);
    rig_.reset();
    engine::Platform::SetAds(nullptr);
    engine::Platform::SetConnectivity(nullptr);
  }

  // Brings up the advertising manager with one rewarded and one interstitial advertisement loaded.
  // Loads are completed after initialisation, as the platform would do it.
  void MakeAds() {
    engine::GameObject* object = engine::GameObject::Create("AdsManager");
    // Inactive while the manager is added, so its settings are in place when activation starts it.
    object->SetActive(false);
    auto* manager = object->AddComponent<Advorix::AdsManager>();
    auto ad = std::make_shared<Advorix::AdCustomSettings>();
    ad->SDKKey = "key";
    ad->RewardedID = "rw";
    ad->InterstitialID = "it";
    manager->CustomSettings = ad;
    // Zero, so that no waiting time holds back the interstitial expected on the way home.
    manager->CooldownBetweenInterstitials = 0;
    object->SetActive(true);
    ads_->CompleteInitialize();
    ads_->CompleteLoad(engine::AdFormat::Rewarded);
    ads_->CompleteLoad(engine::AdFormat::Interstitial);
  }

  // Starts a match of the player and the given number of opponents: StartBattle(5) spawns uids 0
  // to 5 at x = 0, 3, up to 15. It returns void because the ASSERT macros return from the function
  // they stand in.
  void StartBattle(int opponents) {
    gm_ = engine::GameObject::Create("GameMode")->AddComponent<QV::QuickMatchGameMode>();
    // Set before the first step, since the game mode begins with these settings. It keeps a plain
    // pointer, so settings_ has to outlive it.
    gm_->CSettings = &settings_;
    ASSERT_TRUE(rig_->tw.StepUntil([&] { return gm_->HasBegun(); }, 10));
    std::vector<QV::CombatPawnController*> controllers;
    for (int uid = 0; uid <= opponents; ++uid) {
      QV::CombatPawn* pawn = rig_->Spawn(uid, uid, glm::vec3(3.0f * static_cast<float>(uid), 0.0f, 0.0f));
      ASSERT_NE(pawn, nullptr);
      // Shortened to one second so that dead pawns do not hold the test up.
      pawn->DisableAfterDeathDelay = 1.0f;
      controllers.push_back(pawn->Controller.Get());
    }
    gm_->OnCombatInitialize(controllers);
    // Subscribed before any pawn can die. The result is copied, so it can be read after the match
    // is over.
    gm_->EventOnCombatEnded.Add(gm_, "test", [this](const QV::CombatResult& r) { results_.push_back(r); });
    ASSERT_TRUE(gm_->CState.bRunning);
  }

  // Null when no controller has this uid; otherwise whatever pawn that controller holds.
  QV::CombatPawn* Pawn(int uid) {
    QV::CombatPawnController* controller = gm_->GetController(uid);
    return controller != nullptr ? controller->Pawn() : nullptr;
  }
  // Deals one blow far larger than a pawn's health and credits it to killer. The victim's pawn
  // must exist.
  void Kill(int victim, int killer) { Pawn(victim)->Health->DeltaHP(-100000, killer); }
  // An item the inventory does not hold counts as 0.
  int Amount(const char* uid) {
    const HBPlugin::Item* item = QV::QVGameInstance::I()->Usr->Inv->AllItems.Get("Resource", uid);
    return item != nullptr ? item->Amount : 0;
  }
  // True for an object that exists and is active together with its parents. A missing object
  // counts as not shown, and being shown says nothing about taking taps.
  bool Shown(const std::string& path) {
    engine::GameObject* object = rig_->Driver.Find(HudPath(path));
    return object != nullptr && object->ActiveInHierarchy();
  }

  qvtest::TestMechRegistry mech_;
  // Built from mech_, so it has to be declared after it.
  Davud::ScopedMechRegistry mechScope_;
  QV::ScopedProfileConfig config_;
  std::shared_ptr<engine::FakeAds> ads_ = std::make_shared<engine::FakeAds>();
  std::shared_ptr<engine::FakeConnectivity> net_ = std::make_shared<engine::FakeConnectivity>();
  // A pointer, so that the world can be made after the fakes are installed and dropped before they
  // are removed.
  std::unique_ptr<qvtest::HudRig> rig_;
  QV::QuickMatchCombatSettingsSO settings_;
  QV::QuickMatchGameMode* gm_ = nullptr;
  std::vector<QV::CombatResult> results_;
  std::vector<std::string> events_;
};

TEST_F(HudMatchBase, TheMenusExitLeavesTheMatchAsALossWithPlaceOneHundred) {
  StartBattle(4);
  rig_->tw.Step();
  ASSERT_TRUE(rig_->Driver.Press(HudPath("InCombat/Menu")));
  // Lets the popup finish opening before its Exit button is looked for.
  rig_->tw.AdvanceSeconds(0.6);
  ASSERT_TRUE(Shown("Settings")) << "the settings popup opens";
  ASSERT_TRUE(rig_->Driver.Press(HudPath("Settings/Inner/Exit")));
  ASSERT_TRUE(rig_->tw.StepUntil([&] { return !results_.empty(); }, 300));
  EXPECT_EQ(results_[0].Result, QV::CombatResult::EResult::LOSE);
  // Five pawns fight here, so 100 cannot be a rank: it marks a match that was left.
  EXPECT_EQ(results_[0].PlayerStats.Place, 100);
  // The views are checked one frame after the result is reported.
  rig_->tw.Step();
  EXPECT_FALSE(Shown("Settings"));
  EXPECT_TRUE(Shown("CombatEnd"));
  EXPECT_FALSE(rig_->Driver.Press(HudPath("InCombat/Menu"))) << "no menu once the match is over";
}

// Adds the case parameter on top of the shared fixture, which stays usable by plain TEST_F tests.
class HudMatch : public HudMatchBase, public testing::WithParamInterface<MatchCase> {};

// Both cases share one path and differ in how the revive is obtained. Currency is compared with
// amounts read before the player's death, so the starting content of the profile does not matter.
TEST_P(HudMatch, TheRevivePopupTakesTheOfferAndTheEndScreenGoesHome) {
  const MatchCase& c = GetParam();
  ASSERT_EQ(&QV::ICombatHud::Current(), static_cast<QV::ICombatHud*>(rig_->Hud)) << "the real HUD is installed";
  StartBattle(5);
  // Enough for the price of 10 in either case, so the advertisement case shows that currency at
  // hand is left alone.
  QV::QVGameInstance::I()->Usr->Inv->Add(HBPlugin::Item("Resource", "HARD", 20), true);
  const int hard = Amount("HARD");
  const int soft = Amount("SOFT");
  ASSERT_GE(hard, 20);

  Kill(0, 1);
  // Waits for the button to take a tap and not merely to be visible, as the popup needs time to
  // open. The cast is there because the lambda has to return a plain bool.
  ASSERT_TRUE(rig_->tw.StepUntil([&] { return static_cast<bool>(rig_->Driver.CanPress(HudPath("RevivePanel/Inner/Pay"))); }, 300))
      << "the revive offer opens and takes taps";
  EXPECT_EQ(rig_->Driver.Label(HudPath("RevivePanel/Inner/Pay")), "10") << "at the battle's price";
  EXPECT_FALSE(rig_->UI->OverlayGroup->Interactable()) << "the controls hide meanwhile";
  EXPECT_TRUE(Shown("RevivePanel/Inner/Ads")) << "an advertisement revive is on offer";
  if (c.How == ReviveBy::Pay) {
    ASSERT_TRUE(rig_->Driver.Press(HudPath("RevivePanel/Inner/Pay")));
  } else {
    ASSERT_TRUE(rig_->Driver.Press(HudPath("RevivePanel/Inner/Ads")));
    ASSERT_TRUE(ads_->OnScreen().has_value());
    // The revive is earned by watching to the end, and the step lets the reward arrive. The load
    // that follows replaces the advertisement just used, so that one is ready for the doubled
    // reward later.
    ads_->WatchToEnd();
    rig_->tw.Step();
    ads_->CompleteLoad(engine::AdFormat::Rewarded);
  }
  EXPECT_TRUE(Pawn(0)->Live()) << "the player is back";
  // Starting from 20 or more, the paid case drops by 10 and the advertisement case stays level.
  EXPECT_EQ(Amount("HARD"), hard - c.HardSpent);
  rig_->tw.AdvanceSeconds(1.0);
  EXPECT_FALSE(Shown("RevivePanel")) << "the popup has closed";
  EXPECT_TRUE(rig_->UI->OverlayGroup->Interactable()) << "the controls are back";

  // The player kills all five opponents, which gives the "5" kills and place "#1" read from the
  // end screen.
  for (int uid = 1; uid <= 5; ++uid) {
    Kill(uid, 0);
    rig_->tw.AdvanceSeconds(0.2);
  }
  ASSERT_TRUE(rig_->tw.StepUntil([&] { return !results_.empty(); }, 300)) << "the last kill ends the match";
  rig_->tw.Step();
  EXPECT_EQ(results_[0].Result, QV::CombatResult::EResult::WIN);
  EXPECT_EQ(results_[0].PlayerStats.Revives, 1);
  int won = 0;
  // The reward may hold several entries, so the soft currency among them is added up.
  for (const HBPlugin::Item& item : results_[0].Reward) won += item.UID == "SOFT" ? item.Amount : 0;
  // A lower bound, since the match may pay more than the base of 40.
  EXPECT_GE(won, 40) << "at least the battle's base reward";
  EXPECT_EQ(Amount("SOFT"), soft + won) << "the reward is in the inventory";
  EXPECT_EQ(Amount("HARD"), hard - c.HardSpent);

  EXPECT_TRUE(Shown("CombatEnd")) << "the end screen is open";
  EXPECT_FALSE(Shown("InCombat")) << "the fight's views are gone";
  EXPECT_EQ(rig_->Driver.Label(HudPath("CombatEnd/Kills")), "5");
  EXPECT_EQ(rig_->Driver.Label(HudPath("CombatEnd/Place")), "#1");
  int ends = 0;
  for (const std::string& name : events_) ends += name == "combat_end" ? 1 : 0;
  EXPECT_EQ(ends, 1) << "combat_end is sent once";

  // The doubled reward for an advertisement: exactly the battle's currency again, and the last
  // reward says so.
  QV::QVGameInstance* instance = QV::QVGameInstance::I();
  // The end screen plays its sequence first; the button for doubling takes taps after it.
  rig_->tw.AdvanceSeconds(4.0);
  ASSERT_TRUE(rig_->Driver.Press(HudPath("CombatEnd/Double")));
  ASSERT_TRUE(ads_->OnScreen().has_value());
  ads_->WatchToEnd();
  rig_->tw.Step();
  // If the battle gave 40, the balance now stands 80 above the start: 40 from the match and 40
  // from the advertisement. LastReward must say 80 as well, not just the 40 added last.
  EXPECT_EQ(Amount("SOFT"), soft + 2 * won);
  int last = 0;
  for (const HBPlugin::Item& item : instance->LastReward) last += item.UID == "SOFT" ? item.Amount : 0;
  EXPECT_EQ(last, 2 * won) << "the last reward is what was granted";
  EXPECT_EQ(rig_->Driver.Label(HudPath("CombatEnd/Reward/Wealth")), std::to_string(2 * won)) << "and what is shown";
  ads_->CompleteLoad(engine::AdFormat::Interstitial);

  ASSERT_TRUE(rig_->Driver.Press(HudPath("CombatEnd/Home")));
  ASSERT_TRUE(ads_->OnScreen().has_value()) << "the interstitial shows first";
  EXPECT_EQ(ads_->OnScreen()->Format, engine::AdFormat::Interstitial);
  // Gives a scene request made too early a frame to show up, so that the next check can catch it.
  rig_->tw.Step();
  EXPECT_NE(instance->LastRequestedScene(), QV::QVGameInstance::kLobbyScene) << "not home before it closes";
  rig_->Driver.Press(HudPath("CombatEnd/Home"));  // a second tap while it shows does nothing
  ads_->WatchToEnd();
  ASSERT_TRUE(rig_->tw.StepUntil(
      [&] { return instance->LastRequestedScene() == QV::QVGameInstance::kLobbyScene; }, 300))
      << "home once the interstitial is closed";
}

// The amounts spent repeat the fixture's ReviveCost of 10 for the paid case, so the two have to be
// changed together.
INSTANTIATE_TEST_SUITE_P(QuickMatch, HudMatch,
                         testing::Values(MatchCase{"paid_revive", ReviveBy::Pay, 10},
                                         MatchCase{"advertisement_revive", ReviveBy::Advertisement, 0}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// Ends the match underneath an open revive offer. The offer has to stop taking taps within a
// frame, and the balance, the revive count and the single result have to hold afterwards.
TEST_F(HudMatchBase, TheEndWhileTheOfferIsOpenClosesItAndChargesNothing) {
  StartBattle(4);
  QV::QVGameInstance::I()->Usr->Inv->Add(HBPlugin::Item("Resource", "HARD", 20), true);
  const int hard = Amount("HARD");
  Kill(0, 1);
  ASSERT_TRUE(rig_->tw.StepUntil([&] { return static_cast<bool>(rig_->Driver.CanPress(HudPath("RevivePanel/Inner/Pay"))); }, 300));
  gm_->Settings_Exit();
  rig_->tw.Step();
  EXPECT_FALSE(rig_->Driver.Press(HudPath("RevivePanel/Inner/Pay"))) << "the offer takes no more taps";
  ASSERT_TRUE(rig_->tw.StepUntil([&] { return !results_.empty(); }, 300));
  // A long wait, so that a countdown or a late answer from the offer would have time to revive the
  // player, charge the price or report a second result.
  rig_->tw.AdvanceSeconds(12.0);
  EXPECT_EQ(results_.size(), 1u);
  EXPECT_EQ(results_[0].Result, QV::CombatResult::EResult::LOSE);
  EXPECT_EQ(results_[0].PlayerStats.Revives, 0);
  EXPECT_EQ(Amount("HARD"), hard) << "nothing paid";
  EXPECT_FALSE(Pawn(0)->Live());
  EXPECT_FALSE(Shown("RevivePanel"));
  EXPECT_TRUE(Shown("CombatEnd"));
}

}  // namespace
