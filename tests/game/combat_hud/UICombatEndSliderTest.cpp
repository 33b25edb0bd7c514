// The end screen's reward bar: its pacing, the counters running up to the base reward and jumping
// to the totals, the least-performance marker and its copies, flyers reused, and the doubled
// reward granting exactly what the counters then show.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/assets/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/combat_hud/UICombatEnd.h"
#include "game/combat_hud/UICombatEndSlider.h"
#include "game/combat_hud/UIMiniBadge.h"
#include "game/combat_hud/UIMiniChest.h"
#include "game/core/config/QuickMatchCombatSettingsSO.h"
#include "game/core/profile/Inventory.h"
#include "support/CaseName.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using qvtest::HudPath;
using Slider = QV::UICombatEndSlider;

// ---- pacing

struct PacingCase {
  const char* Label;
  float Perfomance;
  int Rating;
  int Wealth;
  float MinForWealth;
  int PercentPerSpawn;
  int RatingPerSpawn;
  int WealthPerStar;
};

class SliderPacing : public testing::TestWithParam<PacingCase> {};

// In the first row 80 percent in steps of 4 makes 20 spawns, and at 1 rating each they carry the
// whole rating of 20. In the low performance row 5 percent in steps of 2 makes two and a half
// spawns, so each has to carry 40 of the 100.
TEST_P(SliderPacing, SpreadsTheRewardOverTheSpawns) {
  const PacingCase& c = GetParam();
  const Slider::Pacing p = Slider::ComputePacing(c.Perfomance, c.Rating, c.Wealth, c.MinForWealth);
  EXPECT_EQ(p.PercentPerSpawn, c.PercentPerSpawn);
  EXPECT_EQ(p.RatingPerSpawn, c.RatingPerSpawn);
  EXPECT_EQ(p.WealthPerStar, c.WealthPerStar);
}

// A zero performance or a zero rating must give three zeros. With full performance and a rating of
// 5, 100 / 5 would ask for steps of 20 percent, so the cap of 8 applies, and a spawn still carries
// 1 rating. A minimum of 1.0 leaves no part of a 0.8 run above it, so the coins come to 0.
INSTANTIATE_TEST_SUITE_P(
    Bar, SliderPacing,
    testing::Values(PacingCase{"eighty_percent_example", 0.8f, 20, 26, 0.5f, 4, 1, 2},
                    PacingCase{"no_performance_no_star", 0.0f, 20, 26, 0.5f, 0, 0, 0},
                    PacingCase{"no_rating_no_star", 0.8f, 0, 26, 0.5f, 0, 0, 0},
                    PacingCase{"low_performance_big_rating", 0.05f, 100, 30, 0.5f, 2, 40, 1},
                    PacingCase{"spawn_step_capped_at_eight", 1.0f, 5, 20, 0.5f, 8, 1, 2},
                    PacingCase{"minimum_of_one_pays_no_coin", 0.8f, 20, 26, 1.0f, 4, 1, 0},
                    PacingCase{"exact_spawn_count_not_rounded_up", 0.8f, 20, 24, 0.52f, 4, 1, 2}),
    [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// ---- a run on the built screen

/// The end screen for a result of performance 0.8 with two achievements: rating 24 of which 4
/// bonus, 30 "SOFT" of which 4 bonus; settings paying currency from 0.5, 20 to 60 "SOFT".
class SliderRun : public testing::Test {
 protected:
  SliderRun() {
    settings_.MinPerfomanceForResourceReward = 0.5f;
    settings_.CombatReward = {HBPlugin::Item("Resource", "SOFT", 20, 60)};
    bar_ = rig_.UI->UICombatEndRef->UICombatEndSliderRef.Get();
    bar_->Settings = &settings_;
    bar_->Wallet = wallet_.get();
  }

  void Open(float perfomance = 0.8f) {
    Open(perfomance, {"FirstBlood", "Doublekill"},
         {HBPlugin::Item("Resource", "RATING", 24, 4), HBPlugin::Item("Resource", "SOFT", 30, 4)});
  }
  // Sends the result through OnCombatEnd and runs one frame. In a reward item the last number is
  // the bonus part of the amount, so 24 with 4 leaves a base of 20. In the settings the same
  // position holds the upper end of a range.
  void Open(float perfomance, std::vector<std::string> achievements, std::vector<HBPlugin::Item> reward) {
    QV::CombatResult r;
    r.Result = QV::CombatResult::EResult::WIN;
    r.PlayerStats.Perfomance = perfomance;
    r.PlayerStats.Achievements = std::move(achievements);
    r.Reward = std::move(reward);
    HBPlugin::AProgress::Level level;
    // Level thresholds are whole percents, so a performance of 0.8 passes this one and wins its
    // chest, while 0.0 does not.
    level.Required = 50;
    level.Reward = HBPlugin::Item("LootBox", "BOX_A", 1);
    rig_.UI->OnCombatEnd(r, QV::ECombatMode::QUICK_MATCH, 30.0f, {level});
    rig_.tw.Step();
  }
  std::string Label(const std::string& path) { return rig_.Driver.Label(HudPath("CombatEnd/Reward/" + path)); }
  int Held(const char* uid) {
    const HBPlugin::Item* item = wallet_->AllItems.Get("Resource", uid);
    return item != nullptr ? item->Amount : 0;
  }

  qvtest::HudRig rig_;
  QV::QuickMatchCombatSettingsSO settings_;
  std::unique_ptr<QV::Inventory> wallet_ = QV::Inventory::New();
  Slider* bar_ = nullptr;
};

// The totals are 24 - 4 = 20 and 30 - 4 = 26 while the bar fills, and the full 24 and 30 once it
// stops. The two waits add up to 2.25 s, so a change to the bar's length or the badges' timing can
// break the label checks.
TEST_F(SliderRun, CountersRunUpWhileTheBarFillsThenJumpToTheTotalsAndTheChestGlows) {
  Open();
  EXPECT_EQ(bar_->RatingAmountTotal, 20);
  EXPECT_EQ(bar_->WealthAmountTotal, 26);
  rig_.tw.AdvanceSeconds(1.6);
  EXPECT_FALSE(bar_->IsComplete());
  EXPECT_GT(bar_->RatingNow, 0) << "stars have flown";
  EXPECT_LT(bar_->RatingNow, 20);
  // Just past the bar's end (2.2 s), before the first badge lands and sends its bonus.
  rig_.tw.AdvanceSeconds(0.65);
  ASSERT_TRUE(bar_->IsComplete());
  EXPECT_EQ(Label("Percent"), "80%");
  EXPECT_EQ(Label("Rating"), "20") << "the base reward";
  EXPECT_EQ(Label("Wealth"), "26");
  EXPECT_EQ(Label("DoubledRating"), "+20");
  EXPECT_EQ(bar_->RatingAmountTotal, 24) << "the bonus joins the totals";
  EXPECT_EQ(bar_->WealthAmountTotal, 30);
  EXPECT_EQ(bar_->RatingPerAchieve, 2);
  QV::UICombatEnd* end = rig_.UI->UICombatEndRef.Get();
  ASSERT_TRUE(end->UIMiniChestWon) << "the screen was told where the bar stopped";
  EXPECT_TRUE(end->UIMiniChestWon->Glow->ActiveSelf());
  EXPECT_GT(bar_->StarsMade(), 0);
  EXPECT_LT(bar_->StarsMade(), 20) << "twenty spawns, the stars reused";
  EXPECT_GT(bar_->WealthMade(), 0);

  // Badges are landed by hand here, without waiting for their flight: 20 becomes 22, then 24, and
  // the third call has no bonus left to add.
  bar_->OnBadgeInPlace(glm::vec3(0.0f));
  bar_->OnBadgeInPlace(glm::vec3(0.0f));
  bar_->OnBadgeInPlace(glm::vec3(0.0f));
  EXPECT_EQ(bar_->RatingNow, 24) << "badges climb to the total and no further";
  EXPECT_EQ(Label("Rating"), "24");
}

// A reward of 30 with a bonus of 10 starts from 20. The bonus is split by whole division, 10 / 4 =
// 2, so four badges add 8 and the counter ends at 28.
TEST_F(SliderRun, FourBadgesShareARatingBonusOfTenTwoEachAsTheyLand) {
  Open(0.8f, {"FirstBlood", "Doublekill", "Triplekill", "Multikill"},
       {HBPlugin::Item("Resource", "RATING", 30, 10), HBPlugin::Item("Resource", "SOFT", 26, 0)});
  QV::UICombatEnd* end = rig_.UI->UICombatEndRef.Get();
  ASSERT_TRUE(rig_.tw.StepUntil([&] { return bar_->IsComplete(); }, 600));
  EXPECT_EQ(bar_->RatingPerAchieve, 2);
  EXPECT_EQ(bar_->RatingAmountTotal, 30) << "the bonus joins the total";
  EXPECT_EQ(Label("Rating"), "20") << "the base reward before any badge lands";
  ASSERT_EQ(end->Badges().size(), 4u);
  int landed = 0;
  // Watches at most 600 frames, so a badge that never lands fails the count after the loop instead
  // of hanging the test.
  for (int frame = 0; frame < 600 && landed < 4; ++frame) {
    rig_.tw.Step();
    int now = 0;
    for (const engine::Ref<QV::UIMiniBadge>& badge : end->Badges()) now += badge->IsInPlace() ? 1 : 0;
    if (now == landed) continue;
    ASSERT_EQ(now, landed + 1) << "one badge lands at a time";
    landed = now;
    SCOPED_TRACE(landed);
    EXPECT_EQ(bar_->RatingNow, 20 + 2 * landed) << "each landed badge adds 2";
    EXPECT_EQ(Label("Rating"), std::to_string(20 + 2 * landed));
  }
  EXPECT_EQ(landed, 4);
  EXPECT_EQ(Label("Rating"), "28") << "the total of 30 less the remainder of 2";
}

// The performance is below the 0.5 needed to fly a coin, yet the base of 26 is shown all the same:
// the final counters come from the battle's reward and not from what flew.
TEST_F(SliderRun, NoPerformanceMovesNothingButTheCountersStillJump) {
  Open(0.0f);
  rig_.tw.AdvanceSeconds(1.2);
  ASSERT_TRUE(bar_->IsComplete());
  EXPECT_EQ(bar_->StarsMade(), 0);
  EXPECT_EQ(bar_->WealthMade(), 0);
  EXPECT_EQ(Label("Rating"), "20");
  EXPECT_EQ(Label("Wealth"), "26");
}

// Positions are measured from the middle of the bar, so a minimum of 0.5 lies at x = 0. The
// amounts follow the performance along the 20 to 60 range: 20 + 40 * 0.5 = 40 at the marker, 20 +
// 40 * 0.75 = 50 at the first copy and 60 at full performance.
TEST_F(SliderRun, TheMarkerStandsAtTheLeastPerformanceWithCopiesHalfwayAndAtTheEnd) {
  Open();
  const float half = bar_->GetSliderWidth() / 2.0f;
  // A bar without a laid out width would put every expected position at 0, and the checks below
  // would prove nothing.
  ASSERT_GT(half, 100.0f);
  EXPECT_NEAR(bar_->WealthOnSliderImage->GetTransform().LocalPosition().x, 0.0f, 0.01f);
  EXPECT_EQ(bar_->WealthOnSliderImage->FindChild("Label")->GetComponent<engine::Text>()->GetText(), "40");
  ASSERT_EQ(bar_->MarkerCopies().size(), 2u);
  const struct {
    float X;
    const char* Text;
  } expected[] = {{half / 2.0f, "50"}, {half, "60"}};
  for (size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    engine::GameObject* copy = bar_->MarkerCopies()[i].Get();
    EXPECT_NEAR(copy->GetTransform().LocalPosition().x, expected[i].X, 0.01f);
    EXPECT_EQ(copy->FindChild("Label")->GetComponent<engine::Text>()->GetText(), expected[i].Text);
  }
}

// Init replaces the listener given before, so after two calls the single OnRewardsSet run reports
// to the second one alone. Comparing the whole list catches both a stale listener and a repeated
// report.
TEST_F(SliderRun, AScreenOpenedAgainTellsOnlyItsLatestOpenerOnce) {
  QV::CombatResult r;
  r.PlayerStats.Perfomance = 0.3f;
  r.PlayerStats.Achievements = std::vector<std::string>{};
  std::vector<std::string> told;
  bar_->Init(r, [&told](float) { told.push_back("first"); });
  bar_->Init(r, [&told](float) { told.push_back("second"); });
  bar_->OnRewardsSet();
  rig_.tw.AdvanceSeconds(2.0);
  EXPECT_EQ(told, (std::vector<std::string>{"second"}));
}

// ---- the currency the battle pays: hard currency switches the icons and the flying coins

struct CurrencyCase {
  const char* Label;
  const char* Uid;
  bool bHard;
};

class SliderCurrency : public SliderRun, public testing::WithParamInterface<CurrencyCase> {
 protected:
  static engine::Image* ImageOf(engine::GameObject* object) {
    return object != nullptr ? object->GetComponent<engine::Image>() : nullptr;
  }
};

TEST_P(SliderCurrency, TheIconsAndCoinsFollowTheCurrency) {
  const CurrencyCase& c = GetParam();
  // The currency has to come from these settings, since the battle reward that Open sends names
  // SOFT in both rows. RATING stands first, so the bar must look past it to find the currency.
  settings_.CombatReward = {HBPlugin::Item("Resource", "RATING", 5, 9), HBPlugin::Item("Resource", c.Uid, 20, 60)};
  auto big = std::make_shared<engine::Sprite>();
  big->Name = "HardBig";
  auto mini = std::make_shared<engine::Sprite>();
  mini->Name = "HardMini";
  bar_->HardBigSprite = big;
  bar_->HardMiniSprite = mini;
  Open();
  rig_.tw.AdvanceSeconds(3.0);
  ASSERT_TRUE(bar_->IsComplete());
  EXPECT_EQ(bar_->WealthType, c.bHard ? "HARD" : "SOFT");

  auto shows = [](engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite) {
    return image != nullptr && image->GetSprite() == sprite;
  };
  EXPECT_EQ(shows(ImageOf(bar_->WealthDestination.Get()), big), c.bHard) << "the currency counter's icon";
  EXPECT_EQ(shows(ImageOf(bar_->DoubledWealthNum->Owner().FindChild("Icon")), mini), c.bHard)
      << "the icon beside the doubled counter";
  EXPECT_EQ(shows(ImageOf(bar_->WealthOnSliderImage.Get()), mini), c.bHard) << "the marker";
  EXPECT_EQ(shows(ImageOf(bar_->WealthOnSliderImage->FindChild("Icon")), mini), c.bHard) << "the marker's icon";
  ASSERT_EQ(bar_->MarkerCopies().size(), 2u);
  for (const engine::Ref<engine::GameObject>& copy : bar_->MarkerCopies()) {
    EXPECT_EQ(shows(ImageOf(copy->FindChild("Icon")), mini), c.bHard) << "a marker copy's icon";
  }

  // Without at least one coin the two counts below would both be 0 and prove nothing.
  ASSERT_GT(bar_->WealthMade(), 0) << "coins have flown";
  engine::GameObject* flying = bar_->FlyingResParent.Get();
  int gems = 0;
  int gold = 0;
  // Coins stay under this parent for reuse, so the children with a coin's name add up to the
  // number made. One currency must account for all of them and the other for none.
  for (size_t i = 0; i < flying->ChildCount(); ++i) {
    gems += flying->Child(i)->Name() == "FlyingGem" ? 1 : 0;
    gold += flying->Child(i)->Name() == "FlyingGold" ? 1 : 0;
  }
  EXPECT_EQ(gems, c.bHard ? bar_->WealthMade() : 0);
  EXPECT_EQ(gold, c.bHard ? 0 : bar_->WealthMade());
}

INSTANTIATE_TEST_SUITE_P(Bar, SliderCurrency,
                         testing::Values(CurrencyCase{"soft_currency", "SOFT", false},
                                         CurrencyCase{"hard_currency", "HARD", true}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// ---- the doubled reward: whenever it is earned, what is granted is what is shown

struct DoubleCase {
  const char* Label;
  double SecondsBeforeAd;
};

class SliderDouble : public SliderRun, public testing::WithParamInterface<DoubleCase> {};

// The share granted is the full total with the bonus, 24 and 30, even if the bar has not moved
// yet. The wallet ends with just that share, because the bar does not book the battle's own reward
// into it, while the counters show both: 2 * 24 = 48 and 2 * 30 = 60.
TEST_P(SliderDouble, GrantsTheTotalsOnceAndShowsTwiceThem) {
  Open();
  rig_.tw.AdvanceSeconds(GetParam().SecondsBeforeAd);
  const std::vector<HBPlugin::Item> granted = bar_->OnFinishAds();
  ASSERT_EQ(granted.size(), 2u);
  EXPECT_EQ(granted[0].UID, "RATING");
  EXPECT_EQ(granted[0].Amount, 24);
  EXPECT_EQ(granted[1].UID, "SOFT");
  EXPECT_EQ(granted[1].Amount, 30);
  EXPECT_TRUE(bar_->OnFinishAds().empty()) << "once";
  rig_.tw.AdvanceSeconds(3.0);
  ASSERT_TRUE(bar_->IsComplete());
  EXPECT_EQ(Held("RATING"), 24);
  EXPECT_EQ(Held("SOFT"), 30);
  EXPECT_EQ(Label("Rating"), "48") << "twice what the battle gave, which the inventory now holds twice over";
  EXPECT_EQ(Label("Wealth"), "60");
  EXPECT_EQ(Label("DoubledWealth"), "+60");
}

// The bar stops at about 2.2 s, so 3.0 falls after it and 1.5 inside the fill, while 0.0 leaves
// just the single frame that Open runs.
INSTANTIATE_TEST_SUITE_P(Reward, SliderDouble,
                         testing::Values(DoubleCase{"after_the_bar_stopped", 3.0},
                                         DoubleCase{"while_the_bar_fills", 1.5},
                                         DoubleCase{"before_the_bar_starts", 0.0}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

}  // namespace
