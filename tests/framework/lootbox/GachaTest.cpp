/*
 * Checks weighted draws from reward tables, the list of what a table can give, and the reading of
 * the table asset from JSON. Make puts the tables into a config asset, enables it and initialises
 * a new gacha component with it; the cases then open boxes and compare the rewards and the logged
 * errors. The random generator is global and seeded before each case, so the counts repeat from
 * run to run. From OpenBox, an absent result means that there is no such table, while an empty
 * list means that the table gave nothing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/json/Json.h"
#include "engine/math/Random.h"
#include "framework/lootbox/Gacha.h"
#include "framework/lootbox/GachaBox.h"
#include "framework/lootbox/GachaConfigSO.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::BoxData;
using HBPlugin::Gacha;
using HBPlugin::GachaBox;
using HBPlugin::GachaConfigSO;
using HBPlugin::GachaItem;
using HBPlugin::Item;

// The bounds lo and hi become the item's Amount and MaxAmount, and both can be drawn. The weight
// belongs to the entry and not to the item.
GachaItem Entry(const std::string& uid, int weight, int lo, int hi, const std::string& type = "Resource") {
  return GachaItem(Item(type, uid, lo, hi), weight);
}

BoxData Table(const std::string& uid, std::vector<GachaItem> entries) { return BoxData{uid, std::move(entries)}; }

class GachaTest : public testing::Test {
 protected:
  void SetUp() override { engine::Random::InitState(1234); }

  // Each call replaces the tables in the one config of the fixture, so a case that calls it in a
  // loop has to go on with the gacha returned last.
  Gacha& Make(std::vector<BoxData> boxes, std::vector<HBPlugin::GachaMultiBox> multi = {}) {
    config.Boxes = std::move(boxes);
    config.MultiBoxes = std::move(multi);
    config.OnEnable();
    Gacha* gacha = engine::GameObject::Create("Gacha")->AddComponent<Gacha>();
    // The gacha is given the address of the fixture's config, which therefore has to live as long
    // as the gacha is used.
    gacha->Init(&config);
    return *gacha;
  }

  qvtest::TestWorld tw;
  GachaConfigSO config;
};

// The worked example of three entries with cumulative bounds 10, 40 and 100.
TEST_F(GachaTest, DrawsStayInsideTheChosenEntrysRangeAndFollowTheWeights) {
  Gacha& gacha = Make({Table("MIX", {Entry("A", 10, 1, 1), Entry("B", 30, 5, 10), Entry("C", 60, 100, 200)})});
  constexpr int kDraws = 6000;
  const auto rewards = gacha.OpenBox("MIX", kDraws);
  ASSERT_TRUE(rewards.has_value());
  ASSERT_EQ(rewards->size(), static_cast<size_t>(kDraws)) << "identical rewards are not merged";

  std::map<std::string, int> counts;
  std::set<int> amountsOfB;
  for (const Item& reward : *rewards) {
    ++counts[reward.UID];
    EXPECT_EQ(reward.Type, "Resource");
    EXPECT_EQ(reward.MaxAmount, 0) << "a drawn reward carries no upper bound";
    if (reward.UID == "A") {
      EXPECT_EQ(reward.Amount, 1);
    }
    if (reward.UID == "B") {
      EXPECT_GE(reward.Amount, 5);
      EXPECT_LE(reward.Amount, 10);
      amountsOfB.insert(reward.Amount);
    }
    if (reward.UID == "C") {
      EXPECT_GE(reward.Amount, 100);
      EXPECT_LE(reward.Amount, 200);
    }
  }
  // B is drawn about 1800 times over six amounts, roughly 300 times each, so a missing 5 or 10
  // would mean that a bound is left out.
  EXPECT_EQ(amountsOfB, (std::set<int>{5, 6, 7, 8, 9, 10})) << "both bounds of a range are reachable";
  // Expected 600 / 1800 / 3600; the seed is fixed, the margins only guard against a wrong walk.
  EXPECT_NEAR(counts["A"], 600, 120);
  EXPECT_NEAR(counts["B"], 1800, 200);
  EXPECT_NEAR(counts["C"], 3600, 250);
}

TEST_F(GachaTest, ManySeedsNeverLeaveTheBoundsOrPickAZeroWeightEntry) {
  // The entries without weight stand first and between the others, where the cumulative bounds are
  // 0, 1, 1 and 4. A walk that compares wrongly at a bound would hand one of them out. LOW also
  // covers a range below zero.
  Gacha& gacha = Make({Table(
      "T", {Entry("NEVER", 0, 1, 1), Entry("LOW", 1, -5, -3), Entry("NEVER2", 0, 9, 9), Entry("HIGH", 3, 7, 7)})});
  for (uint32_t seed = 0; seed < 300; ++seed) {
    engine::Random::InitState(seed);
    const auto rewards = gacha.OpenBox("T", 20);
    ASSERT_TRUE(rewards.has_value());
    for (const Item& reward : *rewards) {
      ASSERT_TRUE(reward.UID == "LOW" || reward.UID == "HIGH") << "seed " << seed << " gave " << reward.ToString();
      if (reward.UID == "LOW") {
        EXPECT_GE(reward.Amount, -5);
        EXPECT_LE(reward.Amount, -3);
      } else {
        EXPECT_EQ(reward.Amount, 7);
      }
    }
  }
}

TEST_F(GachaTest, ASingleEntryOfAnyPositiveWeightIsAlwaysGiven) {
  // INT_MAX is the largest total that still fits 32 bits and has to be drawn normally; two such
  // weights together are covered by the TotalPast32Bits table.
  for (const int weight : {1, 7, INT_MAX}) {
    Gacha& gacha = Make({Table("ONE", {Entry("ONLY", weight, 3, 3)})});
    const auto rewards = gacha.OpenBox("ONE", 50);
    ASSERT_TRUE(rewards.has_value());
    ASSERT_EQ(rewards->size(), 50u) << "weight " << weight;
    for (const Item& reward : *rewards) EXPECT_EQ(reward, Item("Resource", "ONLY", 3, 0));
  }
}

// A negative weight is an authoring slip: its entry is never drawn and the others are drawn by
// their own weights, as if it were 0.
TEST_F(GachaTest, ANegativeWeightInAPositiveTotalIsSkippedAndTheOthersKeepTheirShares) {
  // With -5 counted as 0 the total is 20, and A and C get half each. Adding it as it stands would
  // give the bounds 10, 5 and 15, leaving C only 5 of 15, about 1333 of the 4000 draws instead of
  // 2000.
  Gacha& gacha = Make({Table("SLIP", {Entry("A", 10, 1, 1), Entry("NEG", -5, 9, 9), Entry("C", 10, 3, 3)})});
  // Reported once, while the tables are being set up and before any draw.
  EXPECT_EQ(tw.Log().Count("has the negative weight -5; it is never drawn", engine::LogLevel::Error), 1);
  EXPECT_TRUE(gacha.FindBox("SLIP")->CanDraw());
  constexpr int kDraws = 4000;
  const auto rewards = gacha.OpenBox("SLIP", kDraws);
  ASSERT_TRUE(rewards.has_value());
  ASSERT_EQ(rewards->size(), static_cast<size_t>(kDraws)) << "every draw gives a reward";
  std::map<std::string, int> counts;
  for (const Item& reward : *rewards) ++counts[reward.UID];
  EXPECT_EQ(counts.count("NEG"), 0u);
  EXPECT_NEAR(counts["A"], kDraws / 2, 200);
  EXPECT_NEAR(counts["C"], kDraws / 2, 200) << "the entry after the negative one keeps its whole weight";
  // This error belongs to tables that cannot be drawn by weight, so a single slip among usable
  // weights must not cause it.
  EXPECT_EQ(tw.Log().Count("Couldn't generate reward by weight!"), 0);
}

// Where no entry can be drawn by weight, every draw still hands out one configured entry.
struct NoWeightedDraw {
  // Also used as the name of the generated test, so it has to be unique and made of letters and
  // digits.
  const char* Name;
  std::vector<GachaItem> Entries;
};
// GoogleTest finds this function by the argument's type and prints the name; otherwise a failure
// would show the raw bytes of the struct.
void PrintTo(const NoWeightedDraw& c, std::ostream* os) { *os << c.Name; }

// Joins the fixture with a parameter, so each table runs as a test of its own with a fresh world
// and seed.
class GachaNoWeightedDrawTest : public GachaTest, public testing::WithParamInterface<NoWeightedDraw> {};

TEST_P(GachaNoWeightedDrawTest, StillGivesAConfiguredEntryAndLogsEveryDraw) {
  Gacha& gacha = Make({Table("BAD", GetParam().Entries)});
  // CanDraw speaks only of drawing by weight; OpenBox still gives rewards below.
  EXPECT_FALSE(gacha.FindBox("BAD")->CanDraw());

  constexpr int kDraws = 200;
  const auto rewards = gacha.OpenBox("BAD", kDraws);
  ASSERT_TRUE(rewards.has_value());
  ASSERT_EQ(rewards->size(), static_cast<size_t>(kDraws)) << "a player opening a box always gets a reward";
  EXPECT_EQ(tw.Log().Count("Couldn't generate reward by weight!", engine::LogLevel::Error), kDraws);
  std::set<std::string> given;
  for (const Item& reward : *rewards) {
    given.insert(reward.UID);
    // The configured lower amount, as authored: A is 1..4, B is 2..6.
    EXPECT_EQ(reward, Item("Resource", reward.UID, reward.UID == "A" ? 1 : 2, 0)) << reward.ToString();
  }
  EXPECT_EQ(given, (std::set<std::string>{"A", "B"})) << "the entry is chosen at random among all";
  // The list is built from the entries without regard to their weights, so both appear although
  // neither can be drawn by weight.
  const auto possible = gacha.GetPossibleReward("BAD");
  ASSERT_TRUE(possible.has_value());
  EXPECT_EQ(possible->size(), 2u) << "what the table can give is listed";
}

// The tables differ only in their weights, because the test expects A with 1..4 and B with 2..6 in
// each. Twice INT_MAX is 4294967294, beyond the 32-bit limit of 2147483647, and such a total is
// treated like one without weight.
INSTANTIATE_TEST_SUITE_P(
    Tables, GachaNoWeightedDrawTest,
    testing::Values(NoWeightedDraw{"AllZero", {Entry("A", 0, 1, 4), Entry("B", 0, 2, 6)}},
                    NoWeightedDraw{"AllNegative", {Entry("A", -10, 1, 4), Entry("B", -3, 2, 6)}},
                    NoWeightedDraw{"ZeroAndNegative", {Entry("A", 0, 1, 4), Entry("B", -1, 2, 6)}},
                    NoWeightedDraw{"TotalPast32Bits", {Entry("A", INT_MAX, 1, 4), Entry("B", INT_MAX, 2, 6)}}),
    [](const testing::TestParamInfo<NoWeightedDraw>& param) { return param.param.Name; });

TEST_F(GachaTest, ATableOfEntriesWithoutItemsGivesNothingEvenWithoutWeights) {
  // A default entry has no item, so even the random choice among all entries finds nothing to
  // give.
  GachaItem noItem;
  noItem.Weight = 0;
  Gacha& gacha = Make({Table("HOLLOW", {noItem, noItem})});
  EXPECT_TRUE(gacha.OpenBox("HOLLOW", 2)->empty());
  // Two draws, one error each.
  EXPECT_EQ(tw.Log().Count("no entry has an item", engine::LogLevel::Error), 2);
}

TEST_F(GachaTest, EmptyTablesAndMissingUidsAreToldApart) {
  Gacha& gacha = Make({Table("EMPTY", {}), Table("FULL", {Entry("A", 1, 1, 1)})});
  EXPECT_FALSE(gacha.OpenBox("NOPE", 3).has_value()) << "a missing table is null";
  EXPECT_FALSE(gacha.GetPossibleReward("NOPE").has_value());
  EXPECT_FALSE(gacha.OpenBox("full", 1).has_value()) << "table lookups are case-sensitive";

  const auto none = gacha.OpenBox("FULL", 0);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty()) << "zero draws is an empty list, not null";
  // A negative number of draws counts as zero and not as an error.
  const auto negative = gacha.OpenBox("FULL", -4);
  ASSERT_TRUE(negative.has_value());
  EXPECT_TRUE(negative->empty());

  // The table exists, so the result is present but empty even though two draws were asked for.
  const auto empty = gacha.OpenBox("EMPTY", 2);
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  EXPECT_EQ(tw.Log().Count("Rewards are null!", engine::LogLevel::Error), 2) << "one line per draw";
  // Here an empty table is answered like a missing one, unlike in OpenBox.
  EXPECT_FALSE(gacha.GetPossibleReward("EMPTY").has_value());
}

TEST_F(GachaTest, OfTwoTablesWithOneUidOnlyTheFirstIsUsed) {
  // Each table gives a UID of its own, so the reward tells which of the two was opened.
  Gacha& gacha = Make({Table("DUP", {Entry("FIRST", 1, 1, 1)}), Table("DUP", {Entry("SECOND", 1, 1, 1)})});
  const auto rewards = gacha.OpenBox("DUP", 30);
  ASSERT_TRUE(rewards.has_value());
  for (const Item& reward : *rewards) EXPECT_EQ(reward.UID, "FIRST");
  ASSERT_NE(config.Get("DUP"), nullptr);
  EXPECT_EQ(config.Get("DUP")->RewardsList.front().Item->UID, "FIRST");
}

TEST_F(GachaTest, PossibleRewardsMergeEntriesOfOneKindIntoTheWidestRange) {
  GachaItem noItem;
  noItem.Weight = 5;
  // Entries are merged when both type and UID agree, so SOFT of type Stats stays apart from SOFT
  // of type Resource. The ranges 10..20 and 50..80 are shown as 10..80, although 21..49 is never
  // drawn. The entry without an item is left out, and the result keeps the order of first
  // appearance.
  Gacha& gacha = Make({Table("SHOW", {Entry("SOFT", 10, 10, 20), noItem, Entry("HARD", 1, 2, 3),
                                      Entry("SOFT", 10, 50, 80), Entry("SOFT", 1, 30, 40, "Stats")})});
  const auto possible = gacha.GetPossibleReward("SHOW");
  ASSERT_TRUE(possible.has_value());
  EXPECT_EQ(*possible, (std::vector<Item>{Item("Resource", "SOFT", 10, 80), Item("Resource", "HARD", 2, 3),
                                          Item("Stats", "SOFT", 30, 40)}));
  // Merging has to work on copies. Writing the 80 into the first entry would change the amounts of
  // later draws.
  EXPECT_EQ(config.Boxes[0].RewardsList[0].Item->MaxAmount, 20) << "the asset's entries stay as authored";
}

// Whatever order the entries of one reward come in, the list shows the lowest lower bound and
// the highest upper bound among them.
TEST_F(GachaTest, PossibleRewardsWidenTheRangeOnBothEnds) {
  // In the last case the list starts with 20..30, the entry 5..25 lowers it to 5..30, and 25..90
  // raises it to 5..90. Looking at one end only, or taking the last entry, would fail at least one
  // of these orders.
  const struct {
    const char* Name;
    std::vector<std::pair<int, int>> Ranges;
    Item Expected;
  } cases[] = {
      {"a later entry reaches higher", {{10, 20}, {50, 80}}, Item("Resource", "SOFT", 10, 80)},
      {"a later entry reaches lower", {{50, 80}, {10, 20}}, Item("Resource", "SOFT", 10, 80)},
      {"a later entry inside the first", {{10, 80}, {20, 30}}, Item("Resource", "SOFT", 10, 80)},
      {"a later entry around the first", {{20, 30}, {5, 90}}, Item("Resource", "SOFT", 5, 90)},
      {"each end from another entry", {{20, 30}, {5, 25}, {25, 90}}, Item("Resource", "SOFT", 5, 90)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<GachaItem> entries;
    for (const auto& [lo, hi] : c.Ranges) entries.push_back(Entry("SOFT", 1, lo, hi));
    Gacha& gacha = Make({Table("RANGE", entries)});
    const auto possible = gacha.GetPossibleReward("RANGE");
    ASSERT_TRUE(possible.has_value());
    EXPECT_EQ(*possible, std::vector<Item>{c.Expected});
  }
}

TEST_F(GachaTest, AnEntryWithoutAnItemGivesNothingWhenDrawn) {
  GachaItem noItem;
  // With a positive weight the entry is chosen normally and only then found to have no item, so
  // the message differs from the one for a table without any item.
  noItem.Weight = 1;
  Gacha& gacha = Make({Table("HOLE", {noItem})});
  EXPECT_TRUE(gacha.OpenBox("HOLE", 3)->empty());
  EXPECT_EQ(tw.Log().Count("has no item", engine::LogLevel::Error), 3);
}

TEST_F(GachaTest, MultiBoxDrawCountsExcludeTheUpperBound) {
  // In a multi-box, an item's UID names a table and its two amounts give the number of draws from
  // it, with the upper one left out: 1..3 draws once or twice. MISSING names no table; it adds
  // nothing and must not stop TWO, which follows it.
  HBPlugin::GachaMultiBox multi{"BUNDLE", {Item("", "ONE", 1, 3), Item("", "MISSING", 1, 1), Item("", "TWO", 2, 2)}};
  Gacha& gacha = Make({Table("ONE", {Entry("A", 1, 1, 1)}), Table("TWO", {Entry("B", 1, 1, 1)})}, {multi});
  std::set<int> countsOfA;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    engine::Random::InitState(seed);
    const std::vector<Item> rewards = gacha.OpenMultiBox("BUNDLE");
    int a = 0;
    int b = 0;
    // Whatever is not A is counted as b, so a stray reward would break the check for exactly two.
    for (const Item& reward : rewards) (reward.UID == "A" ? a : b) += 1;
    countsOfA.insert(a);
    EXPECT_EQ(b, 2) << "equal bounds draw exactly that many";
    ASSERT_EQ(rewards.size(), static_cast<size_t>(a + b));
  }
  EXPECT_EQ(countsOfA, (std::set<int>{1, 2}));
  // OpenMultiBox returns a plain list, so an unknown UID cannot be told from a bundle that gave
  // nothing; GetMultiBox answers that with null.
  EXPECT_TRUE(gacha.OpenMultiBox("NOPE").empty());
  EXPECT_TRUE(gacha.OpenMultiBox("").empty());
  EXPECT_EQ(gacha.GetMultiBox(""), nullptr);
  // The pointer leads into the gacha's own list and not to a copy.
  EXPECT_EQ(gacha.GetMultiBox("BUNDLE"), &gacha.MultiBoxes[0]);
}

TEST_F(GachaTest, InclusiveDrawsReachBothEndsEvenAtTheLimitsOf32Bits) {
  struct Case {
    int32_t Min;
    int32_t Max;
  };
  // The first range ends at INT_MAX, where forming an exclusive upper bound by adding 1 in 32 bits
  // would overflow. No range has more than three values, so 200 draws are ample to meet both ends.
  for (const Case c : {Case{INT_MAX - 1, INT_MAX}, Case{INT_MIN, INT_MIN + 1}, Case{-1, 1}, Case{8, 8}}) {
    std::set<int32_t> seen;
    for (int i = 0; i < 200; ++i) {
      const int32_t value = HBPlugin::RandomInclusive(c.Min, c.Max);
      ASSERT_GE(value, c.Min);
      ASSERT_LE(value, c.Max);
      seen.insert(value);
    }
    EXPECT_TRUE(seen.count(c.Min) == 1 && seen.count(c.Max) == 1) << c.Min << ".." << c.Max;
  }
  EXPECT_EQ(HBPlugin::RandomInclusive(5, 2), 5) << "a reversed range gives its lower bound";
  // This range holds 4294967296 values, one more than a 32-bit unsigned number can express. The
  // result is not compared, since each int lies inside the range.
  HBPlugin::RandomInclusive(INT_MIN, INT_MAX);  // the full range must not overflow
}

TEST_F(GachaTest, AssetWithoutTablesReportsItselfAndFindsNothing) {
  GachaConfigSO empty;
  empty.OnEnable();
  EXPECT_EQ(tw.Log().Count("GACHA boxes config is empty!", engine::LogLevel::Error), 1);
  EXPECT_EQ(empty.Get("ANY"), nullptr);

  Gacha* gacha = engine::GameObject::Create("G")->AddComponent<Gacha>();
  // Init accepts a null asset: it logs one error and leaves the component without boxes.
  gacha->Init(nullptr);
  EXPECT_TRUE(gacha->GachaBoxes.empty());
  EXPECT_EQ(tw.Log().Count("no reward-table asset", engine::LogLevel::Error), 1);
}

TEST_F(GachaTest, AssetReadsFromJsonAndRefusesWhatIsNotAnObject) {
  // The weight is given as text instead of a number, while the rest of the entry is usable.
  const auto parsed = engine::ParseJson(R"({"MultiBoxes":[],"Boxes":[{"BoxUID":"X","RewardsList":[
      {"Item":{"Type":"Resource","UID":"SOFT","Amount":1,"MaxAmount":2},"Weight":"heavy"}]}]})");
  ASSERT_TRUE(parsed.ok);
  GachaConfigSO read;
  std::string error;
  ASSERT_TRUE(GachaConfigSO::FromJson(parsed.value, read, error));
  // The table can be looked up right after reading, without the test calling OnEnable.
  ASSERT_NE(read.Get("X"), nullptr);
  EXPECT_EQ(read.Get("X")->RewardsList[0].Weight, 0) << "an unusable field keeps its default";
  // The warning names the full path of the field, so an author can find the entry in the asset.
  EXPECT_EQ(tw.Log().Count("Boxes[0].RewardsList[0].Weight", engine::LogLevel::Warning), 1);

  GachaConfigSO refused;
  // The top level has to be an object. An array is refused as a whole with a reason in error,
  // whereas a bad field inside only falls back to its default.
  EXPECT_FALSE(GachaConfigSO::FromJson(engine::Json::array(), refused, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
