/*
 * Checks the battle's end screen in three stages: the rule that turns a performance into a level
 * index, the screen as OnCombatEnd fills it, and the ways out of it through scripted advertising.
 * Levels and Result build the input, and the screen is then read by path through the rig's driver
 * or directly through its pointer. Layout and advertising results are read after the rig has
 * stepped a frame. The advertising tests replace global platform services, so those must be
 * installed before the rig is built and removed after it is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Ads.h"
#include "engine/platform/Connectivity.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat_hud/UICombatEnd.h"
#include "game/combat_hud/UIMiniBadge.h"
#include "game/combat_hud/UIMiniChest.h"
#include "game/core/ads/AdCustomSettings.h"
#include "game/core/ads/AdsManager.h"
#include "support/CaseName.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using qvtest::HudPath;
using Level = QV::UICombatEnd::PerfLevel;

const std::string kHome = HudPath("CombatEnd/Home");

// Pairs the lists by index, so withBox needs an entry for each threshold. A box is named after its
// level's index: BOX_1 belongs to the second level, even if the first has no box.
std::vector<Level> Levels(std::vector<int> required, std::vector<bool> withBox) {
  std::vector<Level> out;
  for (size_t i = 0; i < required.size(); ++i) {
    Level level;
    level.Required = required[i];
    if (withBox[i]) level.Reward = HBPlugin::Item("LootBox", "BOX_" + std::to_string(i), 1);
    out.push_back(level);
  }
  return out;
}

// boxSlot becomes the last number of the won box, which the screen reads as the slot it went into;
// -1 stands for no free slot. An empty achievements list leaves that field untouched.
QV::CombatResult Result(int kills, int place, std::vector<std::string> achievements, int boxSlot) {
  QV::CombatResult r;
  r.Result = QV::CombatResult::EResult::LOSE;
  r.PlayerStats.Kills = kills;
  r.PlayerStats.Place = place;
  if (!achievements.empty()) r.PlayerStats.Achievements = achievements;
  r.Reward = {HBPlugin::Item("Resource", "SOFT", 50), HBPlugin::Item("LootBox", "BOX_1", 1, boxSlot)};
  return r;
}

// ---- the level reached

struct LevelCase {
  const char* Label;
  std::vector<int> Required;
  float Perfomance;
  int Expect;
};

class LevelReachedTest : public ::testing::TestWithParam<LevelCase> {};

// Performance is compared as a whole percent: 0.45 is 45, which passes 30 but not 60, so the index
// is 1. 0.296 is 29.6, which rounds to 30 and just reaches that level. Below the first threshold,
// or with no levels, the result is -1.
TEST_P(LevelReachedTest, IsTheHighestLevelAtOrBelowThePerformance) {
  const LevelCase& c = GetParam();
  EXPECT_EQ(QV::UICombatEnd::LevelReached(Levels(c.Required, std::vector<bool>(c.Required.size(), true)),
                                          c.Perfomance),
            c.Expect);
}

INSTANTIATE_TEST_SUITE_P(CombatHud, LevelReachedTest,
                         ::testing::Values(LevelCase{"0.45 against 0 30 60 90", {0, 30, 60, 90}, 0.45f, 1},
                                           LevelCase{"exactly on a level", {0, 30, 60, 90}, 0.6f, 2},
                                           LevelCase{"full performance", {0, 30, 60, 90}, 1.0f, 3},
                                           LevelCase{"below the first level", {10, 30}, 0.05f, -1},
                                           LevelCase{"no levels", {}, 0.5f, -1},
                                           LevelCase{"rounded to the nearest percent", {0, 30}, 0.296f, 1}),
                         [](const ::testing::TestParamInfo<LevelCase>& p) { return qvtest::CaseName(p.param.Label); });

// ---- the screen

TEST(UICombatEndTest, TheScreenShowsKillsPlaceTimeAndAChestPerLevelThatGivesABox) {
  qvtest::HudRig rig;
  rig.UI->OnCombatEnd(Result(3, 2, {}, 1), QV::ECombatMode::QUICK_MATCH, 65.4f,
                      Levels({0, 30, 60, 90}, {false, true, true, true}));
  QV::UICombatEnd* end = rig.UI->UICombatEndRef.Get();
  EXPECT_TRUE(end->Owner().ActiveSelf());
  EXPECT_FALSE(rig.Driver.Find(HudPath("InCombat"))->ActiveSelf());
  EXPECT_EQ(rig.Driver.Label(HudPath("CombatEnd/Kills")), "3");
  EXPECT_EQ(rig.Driver.Label(HudPath("CombatEnd/Place")), "#2");
  EXPECT_EQ(rig.Driver.Label(HudPath("CombatEnd/Time")), "01:05");
  EXPECT_EQ(end->LootboxWonUID, "BOX_1");
  EXPECT_EQ(end->LootboxIndex, 1);
  EXPECT_FALSE(rig.Driver.Find(HudPath("CombatEnd/FullSlots"))->ActiveSelf());

  ASSERT_EQ(end->Chests().size(), 3u) << "the level without a box gets no chest";
  // The container's width is read after a frame, so that the layout has run. Each chest stands at
  // its level's percentage of that width, so the level at 30 is at 0.3 of it.
  rig.tw.Step();
  const float width = engine::RectTransform::Of(*rig.Driver.Find(HudPath("CombatEnd/Chests"))).GetRect().Width();
  const float expectX[] = {0.3f, 0.6f, 0.9f};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(end->Chests()[i]->GetTransform().LocalPosition().x, width * expectX[i], 0.5f);
  }
}

TEST(UICombatEndTest, ABoxWithoutAFreeSlotShowsTheFullNotice) {
  qvtest::HudRig rig;
  rig.UI->OnCombatEnd(Result(0, 5, {}, -1), QV::ECombatMode::QUICK_MATCH, 10.0f, Levels({0, 30}, {true, true}));
  EXPECT_TRUE(rig.UI->UICombatEndRef->bSlotsFull);
  EXPECT_TRUE(rig.Driver.Find(HudPath("CombatEnd/FullSlots"))->ActiveSelf());
}

// Calls OnSliderComplete directly in place of waiting for the bar. Each level has a box here, so
// chest and level indices agree; a level without a box would shift the chests after it down by
// one.
TEST(UICombatEndTest, WhenTheTrackHasRunTheChestOfTheLevelReachedGlowsAndBadgesPopUp) {
  qvtest::HudRig rig;
  const std::vector<std::string> six{"FirstBlood", "Doublekill", "Triplekill", "Multikill", "Unstoppable", "Doublekill"};
  rig.UI->OnCombatEnd(Result(6, 1, six, 0), QV::ECombatMode::QUICK_MATCH, 100.0f,
                      Levels({0, 30, 60, 90}, {true, true, true, true}));
  QV::UICombatEnd* end = rig.UI->UICombatEndRef.Get();
  end->OnSliderComplete(0.45f);
  ASSERT_EQ(end->Chests().size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(end->Chests()[i]->IsGlowing(), i == 1) << "level 1 (30) is reached";
  }
  EXPECT_EQ(end->UIMiniChestWon.Get(), end->Chests()[1].Get());

  // The repeated Doublekill gets a badge of its own, so six names make six badges. The first four
  // take positions 0 to 3, and the fifth and sixth fall back to position 0.
  ASSERT_EQ(end->Badges().size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const glm::vec3 expect = end->BadgesPositions[i < 4 ? i : 0];
    EXPECT_EQ(end->Badges()[i]->GetTransform().LocalPosition(), expect)
        << "badges past the positions stand at the first one";
  }
  rig.tw.AdvanceSeconds(2.5);
  EXPECT_EQ(end->Badges()[5]->MainImage->Color(), glm::vec4(1.0f)) << "every badge has popped in";
}

// ---- home and the doubled reward, with scripted advertising

class AdsScreen {
 public:
  std::shared_ptr<engine::FakeAds> Ads = std::make_shared<engine::FakeAds>();
  std::shared_ptr<engine::FakeConnectivity> Net = std::make_shared<engine::FakeConnectivity>();
  std::unique_ptr<qvtest::HudRig> Rig;
  QV::UICombatEnd* End = nullptr;
  int Homes = 0;

  // Without a manager a request for advertising is refused. With one, both formats are loaded and
  // the cooldown is 0, so a request can be shown at once.
  explicit AdsScreen(bool bManager) {
    engine::Platform::SetAds(Ads);
    engine::Platform::SetConnectivity(Net);
    Rig = std::make_unique<qvtest::HudRig>();
    if (bManager) {
      engine::GameObject* object = engine::GameObject::Create("AdsManager");
      // Kept inactive until the settings are filled in, so the manager does not start up without
      // them.
      object->SetActive(false);
      auto* manager = object->AddComponent<Advorix::AdsManager>();
      auto settings = std::make_shared<Advorix::AdCustomSettings>();
      settings->SDKKey = "key";
      settings->RewardedID = "rw";
      settings->InterstitialID = "it";
      manager->CustomSettings = settings;
      manager->CooldownBetweenInterstitials = 0;
      object->SetActive(true);
      Ads->CompleteInitialize();
      Ads->CompleteLoad(engine::AdFormat::Rewarded);
      Ads->CompleteLoad(engine::AdFormat::Interstitial);
    }
    Rig->UI->OnCombatEnd(Result(1, 3, {}, 0), QV::ECombatMode::QUICK_MATCH, 30.0f, Levels({0}, {true}));
    End = Rig->UI->UICombatEndRef.Get();
    // The callback holds this, which stays valid because the unique_ptr member and the declared
    // destructor leave the class neither copyable nor movable.
    End->HomeCallback = [this] { ++Homes; };
    Rig->tw.Step();
  }
  // The rig has to go while the fakes are still installed, and members are destroyed only after
  // this body, hence the explicit reset. Clearing the global services keeps the fakes out of later
  // tests.
  ~AdsScreen() {
    Rig.reset();
    engine::Platform::SetAds(nullptr);
    engine::Platform::SetConnectivity(nullptr);
  }
};

TEST(UICombatEndTest, ARefusedInterstitialLeavesAtOnceAndHomeActsOnce) {
  AdsScreen s(false);
  ASSERT_TRUE(s.Rig->Driver.Press(kHome));
  EXPECT_EQ(s.Homes, 1) << "no advertising: home at once";
  ASSERT_TRUE(s.Rig->Driver.Press(kHome));
  EXPECT_EQ(s.Homes, 1);
}

// Home is held back until the advertisement closes, and closing it early is enough. The count is
// read one frame after the close.
TEST(UICombatEndTest, HomeWaitsForTheInterstitialAndASecondTapMeanwhileDoesNotLeaveEarly) {
  AdsScreen s(true);
  ASSERT_TRUE(s.Rig->Driver.Press(kHome));
  ASSERT_TRUE(s.Ads->OnScreen().has_value());
  EXPECT_EQ(s.Ads->OnScreen()->Format, engine::AdFormat::Interstitial);
  EXPECT_EQ(s.Homes, 0);
  ASSERT_TRUE(s.Rig->Driver.Press(kHome));
  EXPECT_EQ(s.Homes, 0) << "the second tap meets the running advertisement and does nothing";
  s.Ads->CloseEarly();
  s.Rig->tw.Step();
  EXPECT_EQ(s.Homes, 1);
}

TEST(UICombatEndTest, TheDoubleRewardButtonCanBeUsedOnceAndARefusalGivesItBack) {
  AdsScreen none(false);
  EXPECT_FALSE(none.Rig->Driver.Find(HudPath("CombatEnd/Double"))->ActiveSelf())
      << "hidden without an application instance";
  // The button is shown by hand and its handler called directly, because the screen hides it in
  // this setup.
  none.End->DoubleRewardButton->Owner().SetActive(true);
  none.End->OnDoubleRewardClick();
  EXPECT_TRUE(none.End->DoubleRewardButton->Interactable()) << "a refused request gives the button back";
}

// The button is locked from the tap on, which keeps a second request from starting while the
// advertisement runs, and it is hidden once the reward is earned.
TEST(UICombatEndTest, AWatchedDoubleRewardAdvertisementIsReportedOnceAndHidesTheButton) {
  AdsScreen s(true);
  int earned = 0;
  s.End->EventOnDoubleRewardEarned.Add(s.End, "probe", [&] { ++earned; });
  s.End->DoubleRewardButton->Owner().SetActive(true);
  ASSERT_TRUE(s.Rig->Driver.Press(HudPath("CombatEnd/Double")));
  EXPECT_FALSE(s.End->DoubleRewardButton->Interactable());
  s.Ads->WatchToEnd();
  s.Rig->tw.Step();
  EXPECT_EQ(earned, 1);
  EXPECT_FALSE(s.End->DoubleRewardButton->Owner().ActiveSelf());
}

}  // namespace
