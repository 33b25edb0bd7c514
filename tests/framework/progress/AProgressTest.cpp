/*
 * Covers a track of levels, each with a required total and an optional reward. A table is built,
 * Init places the track on it, and ReportProgress adds an amount, climbs as many levels as the
 * total allows and raises one event with the interval, level change and rewards. The listener in
 * the fixture copies those events for comparison. Other tests cover threshold lookup, claiming,
 * saving under keys derived from the table's key, and reading a table from JSON.
 */
#include "framework/progress/AProgress.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "framework/persistence/Persistence.h"
#include "framework/progress/ProgressConfigSO.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::AProgress;
using HBPlugin::Item;
using HBPlugin::ProgressConfigSO;

// Appears as the upper end of an interval when there is no higher level to reach.
constexpr int32_t kNone = AProgress::kNoNextLevel;

/// Levels at the given totals; a reward "R<index>" on every level not listed in `withoutReward`.
std::shared_ptr<ProgressConfigSO> Table(std::vector<int32_t> required, std::vector<int> withoutReward = {},
                                        std::string key = "Road") {
  auto config = std::make_shared<ProgressConfigSO>();
  config->Key = std::move(key);
  config->ProgressItem = Item("Resource", "TASK_POINTS", 0, 0);
  for (size_t i = 0; i < required.size(); ++i) {
    AProgress::Level level;
    level.Required = required[i];
    // A listed level keeps its reward unset. The others get an amount of ten times their index, so
    // level 2 gives "R2" with 20.
    if (std::find(withoutReward.begin(), withoutReward.end(), static_cast<int>(i)) == withoutReward.end()) {
      level.Reward = Item("Resource", "R" + std::to_string(i), static_cast<int32_t>(i) * 10, 0);
    }
    config->Levels.push_back(level);
  }
  return config;
}

// A missing list and an empty one both become an empty vector, so tests that care about the
// difference check has_value as well.
std::vector<std::string> Uids(const std::optional<std::vector<Item>>& items) {
  std::vector<std::string> uids;
  if (items) {
    for (const Item& item : *items) uids.push_back(item.UID);
  }
  return uids;
}

// Copy of one event's arguments, kept because the originals arrive as references.
struct Report {
  Item Interval;
  int32_t Amount = 0;
  int32_t Level = 0;
  int32_t Delta = 0;
  std::optional<std::vector<Item>> Reward;
};

class AProgressTest : public ::testing::Test {
 protected:
  void Listen(AProgress& track) {
    track.EventOnProgressChange.Add(this, "record",
                                    [this](const Item& interval, int32_t amount, int32_t level, int32_t delta,
                                           const std::optional<std::vector<Item>>& reward) {
                                      reports.push_back({interval, amount, level, delta, reward});
                                    });
  }

  qvtest::TestWorld world;
  std::vector<Report> reports;
};

TEST_F(AProgressTest, TextbookTrack) {
  AProgress track(Table({0, 10, 30}));
  track.Init(0);
  EXPECT_EQ(track.CurrentLevel, 0);
  EXPECT_EQ(track.CurrentInterval, Item("Resource", "TASK_POINTS", 0, 10));
  Listen(track);

  // Going from 0 to 35 passes the thresholds 10 and 30, so the result is 2 and both rewards arrive
  // in one event. Level 2 is the last, which leaves its interval without an upper end.
  EXPECT_EQ(track.ReportProgress(35), 2);
  EXPECT_EQ(track.CurrentLevel, 2);
  EXPECT_EQ(track.CurrentInterval.Amount, 30);
  EXPECT_EQ(track.CurrentInterval.MaxAmount, kNone);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(Uids(reports[0].Reward), (std::vector<std::string>{"R1", "R2"}));
  EXPECT_EQ(reports[0].Amount, 35);
  EXPECT_EQ(reports[0].Level, 2);
  EXPECT_EQ(reports[0].Delta, 2);
  EXPECT_EQ(reports[0].Interval, track.CurrentInterval);
}

struct ReportCase {
  const char* Name;
  int32_t Start;
  int32_t Delta;
  int32_t Result;
  int32_t Amount;
  int32_t Level;
  int32_t IntervalLow;
  int32_t IntervalHigh;
  /// Empty with NoList: no reward list at all.
  std::vector<std::string> Rewards;
  bool NoList;
};
// Makes a failing case print its name instead of the bytes of the struct.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.Name; }

// Levels at 0, 10, 30, 60, 100; level 3 has no reward.
const ReportCase kReportCases[] = {
    {"OneLevel", 0, 10, 1, 10, 1, 10, 30, {"R1"}, false},
    {"TwoLevelsAtOnce", 0, 35, 2, 35, 2, 30, 60, {"R1", "R2"}, false},
    {"AllLevelsSkippingOneWithoutReward", 0, 100, 4, 100, 4, 100, kNone, {"R1", "R2", "R4"}, false},
    {"FarBeyondTheLast", 0, 5000, 4, 5000, 4, 100, kNone, {"R1", "R2", "R4"}, false},
    {"FromTheMiddle", 35, 70, 2, 105, 4, 100, kNone, {"R4"}, false},
    {"ThroughALevelWithoutReward", 35, 30, 1, 65, 3, 60, 100, {}, false},
    {"ZeroRedraws", 12, 0, 0, 12, 1, 10, 30, {}, true},
    {"WithinTheLevel", 12, 5, 0, 17, 1, 10, 30, {}, true},
    {"FallBelowTheThreshold", 12, -5, -1, 7, 1, 10, 30, {}, true},
    {"FallBelowTheFirstLevel", 0, -10, -1, -10, 0, 0, 10, {}, true},
    {"SumHeldAtTheLimit", 50, INT_MAX, 2, INT_MAX, 4, 100, kNone, {"R4"}, false},
    {"DifferenceHeldAtTheLimit", 0, INT_MIN, -1, INT_MIN, 0, 0, 10, {}, true},
};

class AProgressReportTest : public AProgressTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(AProgressReportTest, LevelsIntervalAndRewards) {
  const ReportCase& c = GetParam();
  AProgress track(Table({0, 10, 30, 60, 100}, {3}));
  track.Init(c.Start);
  Listen(track);

  // A gain returns the number of levels climbed: from 35, adding 70 gives 105 and moves from level
  // 2 to 4. A fall below the current threshold returns -1 but keeps level and interval, so 12 - 5
  // = 7 stays on level 1 with 10 to 30. Sums stop at the int32 limits: 50 plus INT_MAX stays at
  // INT_MAX instead of wrapping to a negative total.
  EXPECT_EQ(track.ReportProgress(c.Delta), c.Result);
  EXPECT_EQ(track.CurrentAmount, c.Amount);
  EXPECT_EQ(track.CurrentLevel, c.Level);
  EXPECT_EQ(track.CurrentInterval.Amount, c.IntervalLow);
  EXPECT_EQ(track.CurrentInterval.MaxAmount, c.IntervalHigh);
  EXPECT_EQ(track.CurrentInterval.UID, "TASK_POINTS");
  ASSERT_EQ(reports.size(), 1u);  // raised on every report, a zero one included
  EXPECT_EQ(reports[0].Delta, c.Result);
  // No level gained means no list at all. Climbing onto level 3, which has no reward, gives a list
  // that is present but empty.
  EXPECT_EQ(reports[0].Reward.has_value(), !c.NoList);
  EXPECT_EQ(Uids(reports[0].Reward), c.Rewards);
}

// The framework requires unique names made of letters and digits, so a new case needs a name of
// that form.
INSTANTIATE_TEST_SUITE_P(Cases, AProgressReportTest, ::testing::ValuesIn(kReportCases),
                         [](const auto& param) { return std::string(param.param.Name); });

TEST_F(AProgressTest, SeveralReportsClimbLevelByLevel) {
  AProgress track(Table({0, 10, 30, 60, 100}, {3}));
  track.Init(0);
  Listen(track);
  std::vector<int32_t> results;
  // The running totals are 4, 10, 29, 30, 75, 75 and 175. Levels change at 10, 30, 75 and 175, and
  // each reward is handed out once although the rise is spread over several reports.
  for (int32_t delta : {4, 6, 19, 1, 45, 0, 100}) results.push_back(track.ReportProgress(delta));
  EXPECT_EQ(results, (std::vector<int32_t>{0, 1, 0, 1, 1, 0, 1}));
  std::vector<std::string> handedOut;
  for (const Report& r : reports) {
    for (const std::string& uid : Uids(r.Reward)) handedOut.push_back(uid);
  }
  EXPECT_EQ(handedOut, (std::vector<std::string>{"R1", "R2", "R4"}));
  EXPECT_EQ(track.CurrentAmount, 175);
}

TEST_F(AProgressTest, LevelLookup) {
  struct Case {
    std::vector<int32_t> Required;
    int32_t Amount;
    int32_t Level;
    int32_t Current;
    int32_t Next;
  };
  // Below the first threshold the level is -1, the lower end is 0 and the upper end is the first
  // threshold, so {5, 10} at 3 gives 0 and 5. Where two levels share a threshold the later one
  // wins: {0, 10, 10, 20} at 10 gives level 2.
  const Case cases[] = {
      {{0, 10, 30}, 0, 0, 0, 10},      {{0, 10, 30}, 9, 0, 0, 10},  {{0, 10, 30}, 10, 1, 10, 30},
      {{0, 10, 30}, 30, 2, 30, kNone}, {{0, 10, 30}, -1, -1, 0, 0}, {{5, 10}, 3, -1, 0, 5},
      {{}, 50, -1, 0, kNone},          {{7}, 7, 0, 7, kNone},       {{0, 10, 10, 20}, 10, 2, 10, 20},
  };
  for (const Case& c : cases) {
    const auto config = Table(c.Required);
    // No case expects -7, so a lookup that left either output unwritten would be noticed.
    int32_t current = -7;
    int32_t next = -7;
    EXPECT_EQ(config->GetLevel(c.Amount, current, next), c.Level) << c.Amount;
    EXPECT_EQ(current, c.Current) << c.Amount;
    EXPECT_EQ(next, c.Next) << c.Amount;
  }
  const auto config = Table({0, 10, 30});
  EXPECT_EQ(config->GetExpValesForLevel(0), std::make_pair(0, 10));
  EXPECT_EQ(config->GetExpValesForLevel(1), std::make_pair(10, 30));
  // Level 2 is the last and has no upper threshold, so it has no pair of values either. INT_MAX is
  // there because computing level + 1 before a range check would overflow.
  for (int32_t level : {-1, 2, 3, INT_MAX, INT_MIN}) EXPECT_FALSE(config->GetExpValesForLevel(level)) << level;
  EXPECT_EQ(config->GetReward(1)->UID, "R1");
  for (int32_t level : {-1, 3, INT_MAX}) EXPECT_EQ(config->GetReward(level), nullptr) << level;
}

TEST_F(AProgressTest, InitOutsideTheContractUsesTheLookupThresholds) {
  AProgress below(Table({5, 10, 30}));
  below.Init(2);
  EXPECT_EQ(below.CurrentLevel, -1);
  EXPECT_EQ(below.CurrentInterval.Amount, 0);
  EXPECT_EQ(below.CurrentInterval.MaxAmount, 5);
  // The total 2 + 3 = 5 meets the first threshold exactly, and moving from -1 to 0 counts as one
  // level.
  EXPECT_EQ(below.ReportProgress(3), 1);  // onto level 0
  EXPECT_EQ(below.CurrentLevel, 0);

  AProgress last(Table({0, 10, 30}));
  last.Init(40);
  EXPECT_EQ(last.CurrentLevel, 2);
  EXPECT_EQ(last.CurrentInterval.Amount, 30);
  EXPECT_EQ(last.CurrentInterval.MaxAmount, kNone);

  // A track without a table stays at level -1, and reports to it gain nothing.
  AProgress none;
  none.Init(5);
  EXPECT_EQ(none.CurrentLevel, -1);
  EXPECT_EQ(none.ReportProgress(5), 0);
}

TEST_F(AProgressTest, ClaimsAndUnclaimedRewards) {
  AProgress track(Table({0, 10, 30, 60, 100}, {3}));
  track.Init(0);
  // ClaimedReward is the highest index claimed so far, and -1 means none, so the reward of level 0
  // is still open.
  track.ClaimedReward = -1;
  EXPECT_EQ(Uids(track.GetUnclaimedRewards()), (std::vector<std::string>{"R0"}));
  track.ReportProgress(100);
  track.ClaimReward(0);
  EXPECT_EQ(Uids(track.GetUnclaimedRewards()), (std::vector<std::string>{"R1", "R2", "R4"}));
  track.ClaimReward(5);
  // Claiming a lower index after a higher one does not move the mark back, or rewards already
  // taken would open up again.
  track.ClaimReward(3);
  EXPECT_EQ(track.ClaimedReward, 5);
  EXPECT_FALSE(track.GetUnclaimedRewards().has_value());
  // Level 4 is both the current level and the last claimed one, so nothing remains and the result
  // is an absent list, not an empty one.
  track.ClaimedReward = 4;
  EXPECT_FALSE(track.GetUnclaimedRewards().has_value());
  track.ClaimedReward = INT_MIN;  // a stray saved index: every level counts, once
  EXPECT_EQ(Uids(track.GetUnclaimedRewards()), (std::vector<std::string>{"R0", "R1", "R2", "R4"}));
  EXPECT_EQ(track.GetReward(2)->UID, "R2");
  EXPECT_EQ(track.GetReward(3), nullptr);
}

TEST_F(AProgressTest, SetLevel) {
  AProgress track(Table({0, 10, 30}));
  track.Init(3);
  track.SetLevel(1);
  EXPECT_EQ(track.CurrentLevel, 1);
  EXPECT_EQ(track.CurrentInterval.Amount, 10);
  EXPECT_EQ(track.CurrentInterval.MaxAmount, 30);
  // Setting a level moves the interval but leaves the amount alone, even though 3 lies below the
  // new lower end of 10.
  EXPECT_EQ(track.CurrentAmount, 3);
  // None of these levels has an interval: 2 is the last, and -1 and 9 are outside the table. The
  // level is stored anyway, the interval of level 1 stays, and one error is logged.
  for (int32_t level : {2, -1, 9}) {
    world.Log().Clear();
    track.SetLevel(level);
    EXPECT_EQ(track.CurrentLevel, level);
    EXPECT_EQ(track.CurrentInterval.Amount, 10);
    EXPECT_EQ(track.CurrentInterval.MaxAmount, 30);
    EXPECT_EQ(world.Log().Count("Something went wrong here!", engine::LogLevel::Error), 1) << level;
  }
}

TEST_F(AProgressTest, SaveAndLoadTheThreeNumbers) {
  auto config = Table({0, 10, 30, 60});
  {
    // The scope ends this track before the second one loads, so the second can get its values only
    // from what was saved.
    AProgress track(config);
    track.Init(0);
    // Nothing has been saved yet, so loading leaves the starting values in place.
    track.Load();
    EXPECT_EQ(track.CurrentAmount, 0);
    EXPECT_EQ(track.CurrentLevel, 0);
    EXPECT_EQ(track.ClaimedReward, -1);
    track.ReportProgress(35);
    track.ClaimReward(1);
    track.Save();
  }
  EXPECT_TRUE(engine::Prefs::HasKey("Road_Progress_cr"));
  EXPECT_TRUE(engine::Prefs::HasKey("Road_Level_cr"));
  EXPECT_TRUE(engine::Prefs::HasKey("Road_RwdIndex_cr"));
  // The caller passes the key without the "_cr" ending seen in the stored names.
  EXPECT_EQ(HBPlugin::Persistence::GetEncrypted<int32_t>("Road_Level", -5), 2);

  AProgress again(config);
  again.Init(0);
  again.Load();
  EXPECT_EQ(again.CurrentAmount, 35);
  EXPECT_EQ(again.CurrentLevel, 2);
  EXPECT_EQ(again.ClaimedReward, 1);
  EXPECT_EQ(again.CurrentInterval.Amount, 30);
  EXPECT_EQ(again.CurrentInterval.MaxAmount, 60);
  EXPECT_TRUE(world.Log().Entries().empty());
}

TEST_F(AProgressTest, LoadOntoALevelWithoutANextOne) {
  HBPlugin::Persistence::SaveEncrypted("Road_Progress", int32_t{70});
  // Level 3 is the last of the four, so no interval can be found for it. The three numbers are
  // still taken over, while the interval stays at 0 to 10 as set by Init(0).
  HBPlugin::Persistence::SaveEncrypted("Road_Level", int32_t{3});
  HBPlugin::Persistence::SaveEncrypted("Road_RwdIndex", int32_t{2});
  AProgress track(Table({0, 10, 30, 60}));
  track.Init(0);
  track.Load();
  EXPECT_EQ(track.CurrentAmount, 70);
  EXPECT_EQ(track.CurrentLevel, 3);
  EXPECT_EQ(track.ClaimedReward, 2);
  EXPECT_EQ(track.CurrentInterval.Amount, 0);
  EXPECT_EQ(track.CurrentInterval.MaxAmount, 10);
  EXPECT_TRUE(
      world.Log().Contains("Unable to initialize AProgress from save data!  Amount: 70  Level: 3  ClaimedReward: 2"));
}

TEST_F(AProgressTest, TrackWithoutAKeyOnlyLogs) {
  AProgress track(Table({0, 10}, {}, ""));
  track.Init(0);
  track.ReportProgress(5);
  track.Save();
  track.Load();
  EXPECT_EQ(track.CurrentAmount, 5);
  // One error comes from Save and one from Load. Nothing is stored, and the amount in memory
  // survives the failed load.
  EXPECT_EQ(world.Log().Count("Empty save keys! Check progress config!", engine::LogLevel::Error), 2);
  EXPECT_TRUE(engine::Prefs::Get()->Keys().empty());
}

TEST_F(AProgressTest, ConfigReadFromJson) {
  const auto json = nlohmann::ordered_json::parse(R"({"Key":"League1","ProgressItem":{"Type":"Resource","UID":"RATING",
      "Amount":0,"MaxAmount":0},"Levels":[{"Required":0,"Reward":null},{"Required":50,"Reward":{"Type":"Resource",
      "UID":"SOFT","Amount":100,"MaxAmount":0}},{"Required":40}]})");
  ProgressConfigSO config;
  std::string error;
  ASSERT_TRUE(ProgressConfigSO::FromJson(json, config, error));
  EXPECT_EQ(config.Key, "League1");
  ASSERT_EQ(config.Levels.size(), 3u);
  EXPECT_EQ(config.GetReward(0), nullptr);
  EXPECT_EQ(config.GetReward(1)->Amount, 100);
  // The third threshold, 40, is below the second, 50. That is logged but does not reject the
  // table, which keeps all three levels.
  EXPECT_TRUE(world.Log().Contains("Levels[2].Required is below"));
  EXPECT_FALSE(ProgressConfigSO::FromJson(nlohmann::ordered_json("text"), config, error));
}

TEST_F(AProgressTest, NormalizedProgressOfTheInterval) {
  AProgress track(Table({0, 10, 30}));
  track.Init(15);
  // The interval runs from 10 to 30, so 15 gives (15 - 10) / (30 - 10) = 0.25.
  EXPECT_FLOAT_EQ(track.NormalizedProgress(), 0.25f);
  track.ReportProgress(-10);
  // The amount drops to 5 while the interval stays at 10 to 30. The ratio would be -0.25 and is
  // held at 0.
  EXPECT_FLOAT_EQ(track.NormalizedProgress(), 0.0f);
}

}  // namespace
