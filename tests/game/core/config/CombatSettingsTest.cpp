// Combat settings: the shuffle bag of battle scenes and the reward of a finished match.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "game/core/config/CombatSettingsAsset.h"
#include "game/core/config/CombatSettingsSO.h"
#include "game/core/config/QuickMatchCombatSettingsSO.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::Item;
using QV::CombatSettingsSO;

class SceneBagTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
};

TEST_F(SceneBagTest, EveryNameIsDrawnOnceBeforeAnyRepeats) {
  CombatSettingsSO settings;
  settings.SceneNames = {"Arena_01", "Arena_02", "Arena_03"};
  for (const uint32_t seed : {1u, 2u, 3u, 77u, 12345u}) {
    // Fixed seeds make a failing draw order repeatable, and several of them keep one lucky order
    // from passing the test.
    engine::Random::InitState(seed);
    settings.AvailableScenes.clear();
    for (int pass = 0; pass < 3; ++pass) {
      // The order of the draws is random, so the names are compared as an unordered collection
      // that still counts repeats. Three draws empty the bag exactly, so each pass begins with a
      // refill.
      std::multiset<std::string> drawn;
      for (int i = 0; i < 3; ++i) drawn.insert(settings.GetSceneName());
      EXPECT_EQ(drawn, (std::multiset<std::string>{"Arena_01", "Arena_02", "Arena_03"}))
          << "seed " << seed << ", pass " << pass;
    }
  }
  EXPECT_EQ(settings.SceneNames.size(), 3u) << "drawing never takes names out of the configured list";
}

TEST_F(SceneBagTest, TheBagStartsFromItsStoredListAndRefillsOnlyWhenEmpty) {
  CombatSettingsSO settings;
  settings.SceneNames = {"Arena_01", "Arena_02"};
  // With a single name in the bag the first draw is certain, whatever the random state.
  settings.AvailableScenes = {"Arena_02"};
  EXPECT_EQ(settings.GetSceneName(), "Arena_02");
  EXPECT_TRUE(settings.AvailableScenes.empty());
  // The bag is empty now, so this draw refills it with both names and takes one, leaving one
  // behind. Arena_02 may come up twice in a row across a refill.
  const std::string next = settings.GetSceneName();
  EXPECT_TRUE(next == "Arena_01" || next == "Arena_02");
  EXPECT_EQ(settings.AvailableScenes.size(), 1u);
}

TEST_F(SceneBagTest, AnEmptySceneListGivesNoSceneAndAnErrorInsteadOfReadingPastTheBag) {
  CombatSettingsSO settings;
  settings.Name = "config/modes/Broken";
  // With nothing to refill from, each call returns an empty name and logs its own error, hence
  // three errors. The settings name in the message tells which asset is at fault.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(settings.GetSceneName(), "");
  EXPECT_EQ(tw.Log().Count("config/modes/Broken", engine::LogLevel::Error), 3);
  EXPECT_TRUE(settings.AvailableScenes.empty());
}

// ---- the match reward

std::shared_ptr<const HBPlugin::ProgressConfigSO> PerformanceTrack() {
  auto track = std::make_shared<HBPlugin::ProgressConfigSO>();
  // Each level pairs a threshold with an optional item, and performance is measured against it in
  // hundredths. 0.49 stays below 50 and earns nothing, 0.5 earns the CommonBox, and 1.0 passes 90
  // and earns the RareBox alone, not both boxes.
  track->Levels = {{0, std::nullopt}, {50, Item("LootBox", "CommonBox", 1)}, {90, Item("LootBox", "RareBox", 1)}};
  return track;
}

CombatSettingsSO RewardSettings() {
  CombatSettingsSO settings;
  // The last two numbers of an item are Amount and MaxAmount, the payout at no performance and at
  // full performance. The blank item in the middle must be skipped, so it appears in none of the
  // expected lists.
  settings.CombatReward = {Item("Resource", "SOFT", 40, 120), Item("Resource", "HARD", 0, 2),
                           Item("Resource", "RATING", 4, 16), Item(), Item("PartGun", "G_RATTLER", 1, 5)};
  settings.BonusItemRewardPercent = 0.1f;
  return settings;
}

struct RewardCase {
  // Serves three purposes: the test's name, its printed form and the failure message. It should
  // therefore differ between rows.
  const char* What;
  float Perfomance;
  int Achievements;
  bool WithTrack;
  std::vector<Item> Expected;
};
// GoogleTest finds this function by argument lookup and prints the description instead of the raw
// bytes of the struct.
void PrintTo(const RewardCase& c, std::ostream* os) { *os << c.What; }

class MatchRewardTest : public testing::TestWithParam<RewardCase> {};

TEST_P(MatchRewardTest, GivesTheTrackRewardAndScalesEveryItemByPerformance) {
  const RewardCase& c = GetParam();
  CombatSettingsSO settings = RewardSettings();
  if (c.WithTrack) settings.PerfomanceReward = QV::AssetRef<const HBPlugin::ProgressConfigSO>(PerformanceTrack());
  // Whole lists are compared, so order counts: the track's item comes first, then the configured
  // items in their own order. At 0.49, RATING gives 4 + 12 x 0.49 = 9.88, rounded to 10, and the
  // gun gives 1 + 4 x 0.49 = 2.96, rounded to 3. SOFT and HARD are held back below the threshold,
  // while RATING is paid although it has the same item type.
  EXPECT_EQ(settings.GetReward(c.Perfomance, c.Achievements), c.Expected) << c.What;
}

// The bonus per achievement is max(1, ceil(0.1 x MaxAmount)): 12 for SOFT, 1 for HARD, 2 for
// RATING, 1 for the gun; it is added to Amount and written to MaxAmount.
INSTANTIATE_TEST_SUITE_P(
    Table, MatchRewardTest,
    testing::Values(
        RewardCase{"no performance: no currency, the rest at Amount, no track reward",
                   0.0f,
                   0,
                   true,
                   {Item("Resource", "RATING", 4, 0), Item("PartGun", "G_RATTLER", 1, 0)}},
        RewardCase{"0.49 is below the default 0.5: still no currency",
                   0.49f,
                   0,
                   true,
                   {Item("Resource", "RATING", 10, 0), Item("PartGun", "G_RATTLER", 3, 0)}},
        RewardCase{"0.5 reaches the currency and the track's 50",
                   0.5f,
                   0,
                   true,
                   {Item("LootBox", "CommonBox", 1, 0), Item("Resource", "SOFT", 80, 0), Item("Resource", "HARD", 1, 0),
                    Item("Resource", "RATING", 10, 0), Item("PartGun", "G_RATTLER", 3, 0)}},
        RewardCase{"full performance gives every MaxAmount",
                   1.0f,
                   0,
                   true,
                   {Item("LootBox", "RareBox", 1, 0), Item("Resource", "SOFT", 120, 0), Item("Resource", "HARD", 2, 0),
                    Item("Resource", "RATING", 16, 0), Item("PartGun", "G_RATTLER", 5, 0)}},
        RewardCase{"above 1 is held at full",
                   3.5f,
                   0,
                   false,
                   {Item("Resource", "SOFT", 120, 0), Item("Resource", "HARD", 2, 0), Item("Resource", "RATING", 16, 0),
                    Item("PartGun", "G_RATTLER", 5, 0)}},
        RewardCase{"0.25: halves round to even (4 + 12 x 0.25 = 7, 1 + 4 x 0.25 = 2)",
                   0.25f,
                   0,
                   false,
                   {Item("Resource", "RATING", 7, 0), Item("PartGun", "G_RATTLER", 2, 0)}},
        RewardCase{"two achievements add their bonus to Amount and keep it in MaxAmount",
                   1.0f,
                   2,
                   false,
                   {Item("Resource", "SOFT", 144, 24), Item("Resource", "HARD", 4, 2),
                    Item("Resource", "RATING", 20, 4), Item("PartGun", "G_RATTLER", 7, 2)}},
        RewardCase{"NaN performance counts as none",
                   std::numeric_limits<float>::quiet_NaN(),
                   0,
                   true,
                   {Item("Resource", "RATING", 4, 0), Item("PartGun", "G_RATTLER", 1, 0)}}),
    [](const testing::TestParamInfo<RewardCase>& param) { return qvtest::CaseName(param.param.What); });

TEST(MatchRewardEdgeTest, TheWorkedBonusExampleAndSaturatedSums) {
  CombatSettingsSO settings;
  settings.BonusItemRewardPercent = 0.1f;
  std::vector<Item> list;
  // The arguments after the item are the amount already worked out and the number of achievements.
  // The bonus of 2 is added to that amount, 3 + 2 = 5, and is also kept by itself in MaxAmount.
  // The item is appended to the list.
  settings.AddItem(Item("Resource", "RATING", 0, 5), 3, 2, list);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], Item("Resource", "RATING", 5, 2)) << "2 x max(1, ceil(0.5)) = 2";

  // Amounts at the edges of 32 bits never wrap, whatever the performance or achievements.
  settings.CombatReward = {Item("Resource", "RATING", INT32_MIN, INT32_MAX)};
  // The span between the two amounts is itself too wide for 32 bits, and the huge percentage and
  // achievement count push the bonus far past the limit. Full performance already gives INT32_MAX,
  // so any bonus on top has to saturate.
  settings.BonusItemRewardPercent = 1e30f;
  const std::vector<Item> reward = settings.GetReward(1.0f, INT_MAX);
  ASSERT_EQ(reward.size(), 1u);
  EXPECT_EQ(reward[0].Amount, INT32_MAX);
  EXPECT_EQ(reward[0].MaxAmount, INT32_MAX);
}

// The bonus per achievement rounds every fraction up, those below one half too (1.2 gives 2,
// where rounding to the nearest would give 1); an exact whole number stays as it is.
TEST(MatchRewardEdgeTest, TheBonusPerAchievementRoundsEveryFractionUp) {
  // The rows that must land on a whole number use 0.25, which a float holds exactly, so 0.25 x 4
  // is exactly 1 and is not nudged up. 0.1 has no exact float form and is used where the product
  // is well away from a whole number.
  const struct {
    float Percent;
    int MaxAmount;
    int Bonus;
  } cases[] = {
      {0.1f, 12, 2},   // 1.2
      {0.25f, 5, 2},   // 1.25
      {0.25f, 9, 3},   // 2.25
      {0.25f, 6, 2},   // 1.5
      {0.25f, 4, 1},   // 1 exactly
      {0.25f, 12, 3},  // 3 exactly
      {0.1f, 2, 1},    // 0.2, raised to the minimum of 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Percent << " x " << c.MaxAmount);
    CombatSettingsSO settings;
    settings.BonusItemRewardPercent = c.Percent;
    std::vector<Item> list;
    settings.AddItem(Item("Resource", "SOFT", 0, c.MaxAmount), 10, 3, list);
    ASSERT_EQ(list.size(), 1u);
    // Starts from 10 with three achievements. In the first row the bonus is 2 each, so the amount
    // is 10 + 6 = 16 and MaxAmount holds 6.
    EXPECT_EQ(list[0], Item("Resource", "SOFT", 10 + 3 * c.Bonus, 3 * c.Bonus));
  }
}

TEST(MatchRewardEdgeTest, ARaisedThresholdKeepsCurrenciesBackLonger) {
  CombatSettingsSO settings = RewardSettings();
  settings.MinPerfomanceForResourceReward = 0.8f;
  // 0.79 would pass the default threshold of 0.5, so it is the raised one that keeps SOFT out.
  for (const Item& item : settings.GetReward(0.79f, 0)) EXPECT_NE(item.UID, "SOFT");
  settings.MinPerfomanceForResourceReward = 0.0f;
  // Reaching the threshold is enough, so 0 passes a threshold of 0 and SOFT is paid at its Amount
  // of 40. These settings have no track, which puts SOFT at the front of the list.
  EXPECT_EQ(settings.GetReward(0.0f, 0).front(), Item("Resource", "SOFT", 40, 0));
}

// ---- the settings file

TEST(CombatSettingsAssetTest, TheClassFieldChoosesTheSettingsKind) {
  // Folds the result into one pointer, null when the text was rejected, with the reason left in
  // the error string.
  const auto read = [](const char* text, std::string& error) {
    QV::CombatSettingsAsset asset;
    const bool ok = QV::CombatSettingsAsset::FromJson(engine::ParseJson(text).value, asset, error);
    return ok ? asset.Settings : nullptr;
  };
  std::string error;
  const auto quick = read(R"({"Class": "QuickMatchCombatSettingsSO", "AIFillEmptySlotsChance": 40})", error);
  ASSERT_NE(quick, nullptr) << error;
  // The cast succeeds only if an object of the derived kind was really built. Checking a field of
  // the base class could not show that. The cast pointer is borrowed, so quick has to stay alive
  // while it is used.
  const auto* typed = dynamic_cast<const QV::QuickMatchCombatSettingsSO*>(quick.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->AIFillEmptySlotsChance, 40);
  EXPECT_EQ(typed->MinHintTime, 5.0f) << "the code defaults stand for absent fields";
  EXPECT_EQ(typed->MinPerfomanceForResourceReward, 0.5f);

  // Without a Class field the plain base settings are created, so the field is optional.
  const auto plain = read(R"({"MatchTimeSec": 90})", error);
  ASSERT_NE(plain, nullptr);
  EXPECT_STREQ(plain->ClassName(), "CombatSettingsSO");

  // An unknown class name is refused and does not quietly become the base kind, which would drop
  // the settings particular to the intended one.
  EXPECT_EQ(read(R"({"Class": "MegaSettings"})", error), nullptr);
  EXPECT_NE(error.find("field 'Class'"), std::string::npos) << error;
  // A single name in place of a list is an error and is not taken as a list of one. The error
  // string is reused between these reads, so each check looks for a different field name that an
  // older message would not contain.
  EXPECT_EQ(read(R"({"Class": "ArcadeCombatSettingsSO", "SceneNames": "Arena_01"})", error), nullptr);
  EXPECT_NE(error.find("SceneNames"), std::string::npos) << error;
  EXPECT_EQ(read(R"({"Class": "ArcadeCombatSettingsSO", "PerfomanceReward": 12})", error), nullptr);
  EXPECT_NE(error.find("PerfomanceReward"), std::string::npos) << error;
}

}  // namespace
