// Kills, first blood, streaks and their achievements, the profile's streak statistics, places
// and revives of one battle's statistics.
#include "game/combat/state/CombatStatistics.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/TestWorld.h"

namespace {

using QV::CombatStatistics;
using Strings = std::vector<std::string>;

/// Statistics on a hand-moved clock, with the profile's statistics recorded instead of sent.
struct StatisticsFixture : ::testing::Test {
  StatisticsFixture() {
    stats.Clock = [this] { return now; };
    stats.UserStat = [this](std::string_view key, int delta) { userStats.emplace_back(std::string(key), delta); };
  }

  Strings AchievementsOf(int uid) const {
    const QV::CombatPlayerStatistics* record = stats.Find(uid);
    return record != nullptr && record->Achievements ? *record->Achievements : Strings{};
  }
  int KillsOf(int uid) const {
    const QV::CombatPlayerStatistics* record = stats.Find(uid);
    return record != nullptr ? record->Kills : 0;
  }

  qvtest::TestWorld tw;
  double now = 100.0;
  CombatStatistics stats;
  std::vector<std::pair<std::string, int>> userStats;
};

TEST_F(StatisticsFixture, StreakOfKillsThreeSecondsApartClimbsToUnstoppableAndRepeatsIt) {
  struct Step {
    double At;
    int Streak;
    Strings Achievements;
  };
  // Opponent 3 kills other opponents; the first kill is also the battle's first blood.
  const Step steps[] = {
      {100.0, 1, {"FirstBlood"}},
      {103.0, 2, {"FirstBlood", "Doublekill"}},
      {106.0, 3, {"FirstBlood", "Doublekill", "Triplekill"}},
      {109.0, 4, {"FirstBlood", "Doublekill", "Triplekill", "Multikill"}},
      {112.0, 5, {"FirstBlood", "Doublekill", "Triplekill", "Multikill", "Unstoppable"}},
      {115.0, 5, {"FirstBlood", "Doublekill", "Triplekill", "Multikill", "Unstoppable", "Unstoppable"}},
      // Exactly the longest gap ends the streak: it restarts at 1 with nothing added.
      {125.0, 1, {"FirstBlood", "Doublekill", "Triplekill", "Multikill", "Unstoppable", "Unstoppable"}},
      {134.9, 2, {"FirstBlood", "Doublekill", "Triplekill", "Multikill", "Unstoppable", "Unstoppable", "Doublekill"}},
      {160.0, 1, {"FirstBlood", "Doublekill", "Triplekill", "Multikill", "Unstoppable", "Unstoppable", "Doublekill"}},
  };
  int victim = 10;
  int kills = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE("kill at " + std::to_string(step.At));
    now = step.At;
    EXPECT_TRUE(stats.OnKill(3, victim++));
    ++kills;
    EXPECT_EQ(stats.GetKillStreak(3), step.Streak);
    EXPECT_EQ(AchievementsOf(3), step.Achievements);
    EXPECT_EQ(KillsOf(3), kills);
  }
  // Opponents' streaks never reach the profile.
  EXPECT_TRUE(userStats.empty());
}

TEST_F(StatisticsFixture, PlayerStreakOfTwoAndThreeCountsInTheProfileOnly) {
  const double times[] = {0.0, 2.0, 4.0, 6.0, 8.0, 30.0, 31.0};
  int victim = 1;
  for (double t : times) {
    now = t;
    stats.OnKill(0, victim++);
  }
  // Streaks 1, 2, 3, 4, 5, then 1 and 2 again.
  const std::vector<std::pair<std::string, int>> expected = {
      {"DoubleKills", 1}, {"TrippleKills", 1}, {"DoubleKills", 1}};
  EXPECT_EQ(userStats, expected);
}

TEST_F(StatisticsFixture, NoKillerMeansNoKillStreakOrFirstBlood) {
  struct Case {
    const char* Label;
    int Killer;
    int Victim;
    bool BadParameters;
  };
  const Case cases[] = {
      {"zone death names the victim", 4, 4, false},
      {"the player's own blast", 0, 0, false},
      {"negative instigator", -1, 4, true},
      {"far negative instigator", -2147483647 - 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    CombatStatistics fresh;
    fresh.Clock = [] { return 1.0; };
    fresh.UserStat = [this](std::string_view key, int delta) { userStats.emplace_back(std::string(key), delta); };
    tw.Log().Clear();
    EXPECT_FALSE(fresh.OnKill(c.Killer, c.Victim));
    EXPECT_TRUE(fresh.Data.empty());
    EXPECT_TRUE(fresh.KStreakData.empty());
    EXPECT_FALSE(fresh.FirstBloodGiven());
    EXPECT_EQ(tw.Log().Contains("Bad parameters! " + std::to_string(c.Killer)), c.BadParameters);
    // The next real kill is still the battle's first blood.
    EXPECT_TRUE(fresh.OnKill(7, 8));
    const QV::CombatPlayerStatistics* killer = fresh.Find(7);
    ASSERT_NE(killer, nullptr);
    ASSERT_TRUE(killer->Achievements.has_value());
    EXPECT_EQ(*killer->Achievements, Strings{"FirstBlood"});
  }
  EXPECT_TRUE(userStats.empty());
}

TEST_F(StatisticsFixture, FirstBloodOncePerBattle) {
  // The same killer's second kill arrives before any death has been settled, so the killer's
  // record is still the only one: it must not be first blood again.
  now = 0.0;
  stats.OnKill(2, 5);
  now = 20.0;
  stats.OnKill(2, 6);
  EXPECT_EQ(AchievementsOf(2), Strings{"FirstBlood"});

  // After a settled death, the first kill of someone else is no first blood either.
  CombatStatistics other;
  other.Clock = [] { return 0.0; };
  other.UpdatePlace(5, 9);
  other.OnKill(1, 6);
  const QV::CombatPlayerStatistics* record = other.Find(1);
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->Achievements.has_value());
  EXPECT_EQ(record->Kills, 1);
  EXPECT_FALSE(other.FirstBloodGiven());
}

TEST_F(StatisticsFixture, RecordsAreMadeOnFirstNeed) {
  stats.UpdatePlace(4, 6);
  stats.OnRevive(0);
  stats.OnRevive(0);
  stats.AddAchiev(9, "");
  stats.AddAchiev(5, "FirstBlood");
  stats.UpdatePlace(8, 2147483647);

  ASSERT_NE(stats.Find(4), nullptr);
  EXPECT_EQ(stats.Find(4)->Place, 7);
  EXPECT_EQ(stats.Find(4)->PlayerUID, 4);
  EXPECT_EQ(stats.Find(4)->Kills, 0);
  ASSERT_NE(stats.Find(0), nullptr);
  EXPECT_EQ(stats.Find(0)->Revives, 2);
  EXPECT_EQ(stats.Find(0)->Place, 99);
  EXPECT_FALSE(stats.Find(0)->Achievements.has_value());
  // An empty achievement id makes no record.
  EXPECT_EQ(stats.Find(9), nullptr);
  EXPECT_EQ(AchievementsOf(5), Strings{"FirstBlood"});
  EXPECT_EQ(stats.Find(8)->Place, 2147483647);
  EXPECT_EQ(stats.GetKillStreak(4), 0);
}

TEST_F(StatisticsFixture, StreaksFollowScaledGameTimeByDefault) {
  CombatStatistics gameTime;
  gameTime.UserStat = [](std::string_view, int) {};
  gameTime.OnKill(1, 2);
  tw.AdvanceSeconds(9.5);
  gameTime.OnKill(1, 3);
  EXPECT_EQ(gameTime.GetKillStreak(1), 2);
  tw.AdvanceSeconds(10.5);
  gameTime.OnKill(1, 4);
  EXPECT_EQ(gameTime.GetKillStreak(1), 1);
}

}  // namespace
