// The league table: rating ranges from each league's first to last requirement, first match wins,
// and misconfigured leagues are reported and left out.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/config/LeaguesConfigSO.h"
#include "support/TestWorld.h"

namespace {

using QV::LeaguesConfigSO;

// Builds a track in memory with no rewards, since only the requirements matter to the table: {0,
// 50, 100} gives a league from 0 up to 100. An empty list gives a track without levels.
std::shared_ptr<const HBPlugin::ProgressConfigSO> Track(const std::string& key, std::vector<int> requirements) {
  auto track = std::make_shared<HBPlugin::ProgressConfigSO>();
  track->Key = key;
  for (const int required : requirements) track->Levels.push_back({required, std::nullopt});
  return track;
}

// FillInLegueTable comes last because it builds the table from the leagues already added, and it
// is also where the reports are logged. A null track is passed on as an unresolved reference.
LeaguesConfigSO Leagues(std::vector<std::shared_ptr<const HBPlugin::ProgressConfigSO>> tracks) {
  LeaguesConfigSO config;
  for (auto& track : tracks) config.Leagues.emplace_back(track);
  config.FillInLegueTable();
  return config;
}

// Turns "no league" into a text, so that the rows can compare plain strings and a null is not
// dereferenced.
std::string LeagueOf(const LeaguesConfigSO& config, int rating) {
  const auto league = config.GetLeague(rating);
  return league ? league->Key : "none";
}

class LeaguesConfigTest : public testing::Test {
 protected:
  // Held for its log, in which the reports of the table are looked up.
  qvtest::TestWorld tw;
};

TEST_F(LeaguesConfigTest, ARatingBelongsToTheLeagueWhoseRangeHoldsItUpperBoundExcluded) {
  // 100 ends the first league and starts the second. With the upper bound excluded it belongs to
  // League_2 alone, and 300, the end of the last league, belongs to none.
  const LeaguesConfigSO config = Leagues({Track("League_1", {0, 50, 100}), Track("League_2", {100, 200, 300})});
  struct Case {
    int Rating;
    const char* League;
  };
  const Case cases[] = {{0, "League_1"}, {99, "League_1"}, {100, "League_2"},  {299, "League_2"},
                        {300, "none"},   {-1, "none"},     {INT32_MAX, "none"}};
  for (const Case& c : cases) EXPECT_EQ(LeagueOf(config, c.Rating), c.League) << c.Rating;
  // Ranges that share a bound are neither a gap nor an overlap, so nothing is logged.
  EXPECT_TRUE(tw.Log().Entries().empty());
  EXPECT_EQ(LeaguesConfigSO::GetLeagueBounds(config.Leagues[1].Get()), QV::Vector2Int(100, 300));
  EXPECT_EQ(LeaguesConfigSO::GetLeagueBounds(nullptr), QV::Vector2Int(0, 0));
}

TEST_F(LeaguesConfigTest, MisconfiguredLeaguesAreReportedAndLeftOut) {
  struct Case {
    const char* What;
    std::vector<std::shared_ptr<const HBPlugin::ProgressConfigSO>> Tracks;
    const char* Logged;
    engine::LogLevel Level;
    // Tells the two severities apart: a league reported as an error is missing from the table, one
    // reported as a warning stays in it.
    size_t TableSize;
    int Rating;
    const char* League;
  };
  // Bounds come from the first and last requirement only, so {0, 100} and {0, 50, 100} count as
  // equal. Rating 120 lies where 0-150 and 100-300 overlap, and in the hole between 100 and 150. A
  // single level at 40 runs from 40 to 40 with the end excluded, so not even 40 is in it.
  const Case cases[] = {
      {"a track without levels",
       {Track("League_1", {}), Track("League_2", {0, 100})},
       "Something wrong with League config! Please fix it!",
       engine::LogLevel::Error,
       1,
       50,
       "League_2"},
      {"an unresolved track",
       {nullptr, Track("League_2", {0, 100})},
       "Something wrong with League config! Please fix it!",
       engine::LogLevel::Error,
       1,
       50,
       "League_2"},
      {"two leagues with the same bounds: the first keeps them",
       {Track("League_1", {0, 100}), Track("League_2", {0, 50, 100})},
       "of an earlier league and is left out",
       engine::LogLevel::Error,
       1,
       50,
       "League_1"},
      {"overlapping ranges: the earlier wins where they meet",
       {Track("League_1", {0, 150}), Track("League_2", {100, 300})},
       "overlaps",
       engine::LogLevel::Warning,
       2,
       120,
       "League_1"},
      {"a gap between leagues",
       {Track("League_1", {0, 100}), Track("League_2", {150, 300})},
       "belong to no league",
       engine::LogLevel::Warning,
       2,
       120,
       "none"},
      {"a one-level league covers nothing",
       {Track("League_1", {40})},
       "covers no rating",
       engine::LogLevel::Warning,
       1,
       40,
       "none"},
  };
  for (const Case& c : cases) {
    // The rows share one world, so the log is emptied before the table is built, or Count would
    // include earlier rows.
    tw.Log().Clear();
    const LeaguesConfigSO config = Leagues(c.Tracks);
    EXPECT_EQ(tw.Log().Count(c.Logged, c.Level), 1) << c.What;
    EXPECT_EQ(config.LeagueTable.size(), c.TableSize) << c.What;
    EXPECT_EQ(LeagueOf(config, c.Rating), c.League) << c.What;
  }
}

TEST_F(LeaguesConfigTest, NoLeaguesMeansNoTable) {
  const LeaguesConfigSO config = Leagues({});
  EXPECT_EQ(tw.Log().Count("League config isn't filled up! Please fix it!", engine::LogLevel::Error), 1);
  EXPECT_FALSE(config.HasTable());
  EXPECT_EQ(LeagueOf(config, 0), "none");
  // Here FillInLegueTable was never called, and a lookup must still answer null.
  EXPECT_EQ(LeagueOf(LeaguesConfigSO(), 0), "none") << "a table never built";
}

}  // namespace
