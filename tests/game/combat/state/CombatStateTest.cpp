// Who is still in the battle, places after deaths, the end test and the player's statistics.
#include "game/combat/state/CombatState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace {

using QV::CombatHero;
using QV::CombatState;
using EResult = QV::CombatResult::EResult;

/// `alive` heroes with UIDs 0 .. alive-1 (the player first when `withPlayer`), then `dead` more.
std::vector<CombatHero> Heroes(int alive, int dead, bool withPlayer = true) {
  std::vector<CombatHero> out;
  for (int i = 0; i < alive + dead; ++i) {
    out.push_back({i, withPlayer && i == 0, true, i < alive});
  }
  return out;
}

CombatState StateWith(QV::Vector2Int players, std::vector<CombatHero> heroes) {
  CombatState state;
  state.ActiveMaxPlayers = players;
  state.OnCombatInitComplete(std::move(heroes));
  state.CStatistics.Clock = [] { return 0.0; };
  state.CStatistics.UserStat = [](std::string_view, int) {};
  return state;
}

TEST(CombatStateTest, PlayersToComeAndRemaining) {
  struct Case {
    const char* Label;
    QV::Vector2Int Players;
    int Live;
    int ToSpawn;
    int Remained;
  };
  const Case cases[] = {
      {"8 of 10 present, 5 live", {8, 10}, 5, 2, 7},
      {"more present than in all", {10, 8}, 3, 0, 3},
      {"all present", {10, 10}, 10, 0, 10},
      {"negative present limited to all", {-5, 10}, 1, 10, 11},
      {"no players at all", {0, 0}, 0, 0, 0},
      {"negative total", {-3, -1}, 2, 0, 2},
      {"extremes do not overflow", {-2147483647 - 1, 2147483647}, 1, 2147483647, 2147483647},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    const CombatState state = StateWith(c.Players, Heroes(c.Live, 2));
    EXPECT_EQ(state.ToSpawnAmount(), c.ToSpawn);
    EXPECT_EQ(state.RemainedPlayersCount(), c.Remained);
    EXPECT_EQ(static_cast<int>(state.GetLiveHeroes().size()), c.Live);
  }
}

TEST(CombatStateTest, LookupsFollowSetUpOrderAndPawns) {
  std::vector<CombatHero> heroes = {{0, true, true, true},
                                    {1, false, false, false},
                                    {2, false, true, false},
                                    {2, false, true, true},
                                    {3, false, true, true}};
  CombatState state = StateWith({5, 5}, heroes);
  EXPECT_EQ(state.GetLiveHeroes(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(state.AIControllers(), (std::vector<std::size_t>{1, 2, 3, 4}));
  ASSERT_NE(state.GetPlayerHero(), nullptr);
  EXPECT_EQ(state.GetPlayerHero()->UID, 0);
  // A controller without a pawn is not found by its UID; the first pawn of a UID wins.
  EXPECT_EQ(state.GetHero(1), nullptr);
  EXPECT_EQ(state.GetController(1), nullptr);
  ASSERT_NE(state.GetHero(2), nullptr);
  EXPECT_EQ(state.GetHero(2), &state.AllControllers()[2]);
  EXPECT_EQ(state.GetHero(42), nullptr);

  EXPECT_TRUE(state.SetHeroAlive(3, false));
  EXPECT_FALSE(state.SetHeroAlive(1, true));
  EXPECT_TRUE(state.RemovePawn(0));
  EXPECT_EQ(state.GetPlayerHero(), nullptr);
  // Only the second pawn of UID 2 is still alive; its first pawn (dead) is the one found by UID.
  EXPECT_EQ(state.GetLiveHeroes(), (std::vector<int>{2}));
  EXPECT_FALSE(state.GetHero(2)->bAlive);
}

TEST(CombatStateTest, PlacesAfterADeath) {
  struct Case {
    const char* Label;
    QV::Vector2Int Players;
    std::vector<CombatHero> Heroes;
    int Dead;
    int Expected;
  };
  const Case cases[] = {
      // The player and three opponents live, two are still to come: 6 remain, place 7 for all.
      {"four live, two to come",
       {8, 10},
       {{0, true, true, true},
        {1, false, true, true},
        {2, false, true, true},
        {3, false, true, true},
        {4, false, true, false}},
       4,
       7},
      {"the player last alive", {2, 2}, {{0, true, true, true}, {1, false, true, false}}, 1, 1},
      {"the player dead, one opponent left", {2, 2}, {{0, true, true, false}, {1, false, true, true}}, 0, 2},
      {"no player pawn, one opponent left",
       {3, 3},
       {{0, true, false, false}, {1, false, true, true}, {2, false, true, false}},
       2,
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    CombatState state = StateWith(c.Players, c.Heroes);
    state.OnHeroDead(c.Dead);
    const QV::CombatPlayerStatistics* dead = state.CStatistics.Find(c.Dead);
    ASSERT_NE(dead, nullptr);
    EXPECT_EQ(dead->Place, c.Expected);
    for (const CombatHero& hero : c.Heroes) {
      if (!hero.bHasPawn || !hero.bAlive) continue;
      const QV::CombatPlayerStatistics* survivor = state.CStatistics.Find(hero.UID);
      ASSERT_NE(survivor, nullptr) << hero.UID;
      EXPECT_EQ(survivor->Place, c.Expected) << hero.UID;
    }
  }
}

struct EndCase {
  const char* Label;
  bool Running;
  bool ReviveOffer;
  bool PlayerAlive;
  bool PlayerPawn;
  int OpponentsAlive;
  int ToCome;
  EResult Expected;
};

class CombatEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(CombatEndTest, EndTest) {
  const EndCase& c = GetParam();
  std::vector<CombatHero> heroes = {{0, true, c.PlayerPawn, c.PlayerAlive}};
  for (int i = 1; i <= c.OpponentsAlive; ++i) heroes.push_back({i, false, true, true});
  heroes.push_back({c.OpponentsAlive + 1, false, true, false});
  const int present = static_cast<int>(heroes.size());
  CombatState state = StateWith({present, present + c.ToCome}, heroes);
  state.bRunning = c.Running;
  state.bPlayerReviveIsInProgress = c.ReviveOffer;
  EXPECT_EQ(state.IsCombatEnd(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    CombatStateTest, CombatEndTest,
    ::testing::Values(EndCase{"player dead ten opponents left", true, false, false, true, 10, 0, EResult::LOSE},
                      EndCase{"player dead while revive offer pending", true, true, false, true, 10, 0, EResult::NONE},
                      EndCase{"player alive with opponents left", true, false, true, true, 3, 0, EResult::NONE},
                      EndCase{"player alive with players to come", true, false, true, true, 0, 1, EResult::NONE},
                      EndCase{"player alone and nobody to come", true, false, true, true, 0, 0, EResult::WIN},
                      EndCase{"not running", false, false, false, true, 0, 0, EResult::NONE},
                      EndCase{"no player pawn loses", true, false, true, false, 2, 0, EResult::LOSE},
                      EndCase{"win waits for a pending offer", true, true, true, true, 0, 0, EResult::NONE}),
    [](const ::testing::TestParamInfo<EndCase>& param) { return qvtest::CaseName(param.param.Label); });

TEST(CombatStateTest, PlayerStatisticsCarryTheirPerfomance) {
  qvtest::TestWorld tw;
  // Before any statistic of the player: place 99, no kills, nothing stored.
  CombatState state = StateWith({10, 10}, Heroes(10, 0));
  const QV::CombatPlayerStatistics fresh = state.GetPlayerStatistics();
  EXPECT_EQ(fresh.PlayerUID, 0);
  EXPECT_EQ(fresh.Place, 99);
  EXPECT_EQ(fresh.Kills, 0);
  EXPECT_FLOAT_EQ(fresh.Perfomance, 0.0f);
  EXPECT_EQ(state.CStatistics.Find(0), nullptr);

  state.CStatistics.OnKill(0, 3);
  state.CStatistics.OnKill(0, 4);
  state.CStatistics.UpdatePlace(0, 0);
  const QV::CombatPlayerStatistics stats = state.GetPlayerStatistics();
  EXPECT_FLOAT_EQ(stats.Perfomance, 1.0f);
  EXPECT_FLOAT_EQ(state.CStatistics.Find(0)->Perfomance, 1.0f);
  ASSERT_TRUE(stats.Achievements.has_value());
  EXPECT_EQ(*stats.Achievements, (std::vector<std::string>{"FirstBlood", "Doublekill"}));

  // Another mode's formula is used as given, but a non-number never reaches the record.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {nan, inf, -inf}) {
    const QV::CombatPlayerStatistics guarded =
        state.GetPlayerStatistics([bad](const QV::CombatPlayerStatistics&, int) { return bad; });
    EXPECT_EQ(guarded.Perfomance, 0.0f);
    EXPECT_EQ(state.CStatistics.Find(0)->Perfomance, 0.0f);
  }
  EXPECT_TRUE(tw.Log().Contains("not a number"));
  const QV::CombatPlayerStatistics boss =
      state.GetPlayerStatistics([](const QV::CombatPlayerStatistics& s, int y) { return 0.1f * s.Kills + y; });
  EXPECT_FLOAT_EQ(boss.Perfomance, 10.2f);
}

TEST(CombatStateTest, InitialisationStartsFreshStatisticsAndKeepsTheClock) {
  CombatState state = StateWith({4, 4}, Heroes(4, 0));
  state.CStatistics.OnKill(1, 2);
  state.CStatistics.ElapsedTime = 12.0f;
  state.OnCombatInitComplete(Heroes(3, 0));
  EXPECT_TRUE(state.CStatistics.Data.empty());
  EXPECT_EQ(state.CStatistics.ElapsedTime, 0.0f);
  EXPECT_EQ(state.AllControllers().size(), 3u);
  // The battle's clock survives the reset, so this streak is measured on it (at 0 s).
  state.CStatistics.OnKill(1, 2);
  EXPECT_EQ(state.CStatistics.KStreakData.at(1).LastKillTime, 0.0);
  EXPECT_TRUE(state.CStatistics.FirstBloodGiven());
}

}  // namespace

namespace {

/// Drives the state as the game mode does: a death's kill bookkeeping, then, once it has played
/// out, either a reused opponent (one player fewer to come) or a settled place.
struct BattleScript {
  explicit BattleScript(CombatState& s) : state(s) {}

  void Death(int victim, int killer) {
    state.SetHeroAlive(victim, false);
    state.OnHeroKill(killer, victim);
    if (victim != 0 && state.ToSpawnAmount() > 0) {
      state.ActiveMaxPlayers.x += 1;
      state.SetHeroAlive(victim, true);
      return;
    }
    state.OnHeroDead(victim);
    if (victim != 0) state.RemovePawn(victim);
  }

  CombatState& state;
};

TEST(CombatStateTest, WholeBattleFromFirstBloodToTheLastMechStanding) {
  // Eight fight at once out of ten: the first two opponents to die come back as new ones.
  CombatState state = StateWith({8, 10}, Heroes(8, 0));
  state.bRunning = true;
  double now = 0.0;
  state.CStatistics.Clock = [&now] { return now; };
  BattleScript script(state);

  struct Step {
    int Victim;
    int Killer;
    int Remained;
    EResult End;
  };
  const Step steps[] = {
      {3, 0, 9, EResult::NONE},  // the player's first blood; opponent 3 is reused
      {4, 4, 8, EResult::NONE},  // opponent 4 dies in the zone and is reused: no kill
      {5, 0, 7, EResult::NONE},  // nothing left to come: places from here on
      {6, 2, 6, EResult::NONE}, {7, 2, 5, EResult::NONE}, {1, 0, 4, EResult::NONE},
      {2, 3, 3, EResult::NONE}, {3, 4, 2, EResult::NONE}, {4, 0, 1, EResult::WIN},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("opponent " + std::to_string(step.Victim) + " killed by " + std::to_string(step.Killer));
    now += 4.0;
    script.Death(step.Victim, step.Killer);
    EXPECT_EQ(state.RemainedPlayersCount(), step.Remained);
    EXPECT_EQ(state.IsCombatEnd(), step.End);
  }
  EXPECT_EQ(state.ToSpawnAmount(), 0);

  const QV::CombatPlayerStatistics player = state.GetPlayerStatistics();
  EXPECT_EQ(player.Place, 1);
  EXPECT_EQ(player.Kills, 4);
  EXPECT_FLOAT_EQ(player.Perfomance, 1.0f);
  ASSERT_TRUE(player.Achievements.has_value());
  // Kills at 4, 12 (8 s later: a streak of 2) and 24, 36 s (gaps of 12 s restart it).
  EXPECT_EQ(*player.Achievements, (std::vector<std::string>{"FirstBlood", "Doublekill"}));
  // The opponent that died first without a later life placed 8th of the ten.
  EXPECT_EQ(state.CStatistics.Find(5)->Place, 8);
  EXPECT_EQ(state.CStatistics.Find(4)->Kills, 1);
  // The last opponent's death leaves the player alone, so the open place is 1 for both; only
  // the player's place is ever read.
  EXPECT_EQ(state.CStatistics.Find(4)->Place, 1);
  EXPECT_EQ(state.CStatistics.Find(2)->Place, 4);
}

TEST(CombatStateTest, PlayerDeathLosesAtOnceUnlessAnOfferIsPending) {
  CombatState state = StateWith({10, 10}, Heroes(10, 0));
  state.bRunning = true;
  BattleScript script(state);
  script.Death(7, 0);
  script.Death(0, 3);
  // Eight opponents remain and the player is dead: places 9 and 10 taken, the player's 9th.
  EXPECT_EQ(state.CStatistics.Find(0)->Place, 9);
  EXPECT_EQ(state.CStatistics.Find(7)->Place, 10);
  state.bPlayerReviveIsInProgress = true;
  EXPECT_EQ(state.IsCombatEnd(), EResult::NONE);
  state.bPlayerReviveIsInProgress = false;
  EXPECT_EQ(state.IsCombatEnd(), EResult::LOSE);
  EXPECT_NEAR(state.GetPlayerStatistics().Perfomance, 0.7f * 2.0f / 10.0f + 0.3f * 1.0f / 2.0f, 1e-6f);
}

}  // namespace
