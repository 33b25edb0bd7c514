// The battle's place-and-kills performance formula.
#include "game/combat/state/CombatPerfomance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

QV::CombatPlayerStatistics Stats(int place, int kills) {
  QV::CombatPlayerStatistics stats;
  stats.Place = place;
  stats.Kills = kills;
  return stats;
}

TEST(CombatPerfomanceTest, PlaceAndKillsAgainstThePlayerCount) {
  struct Case {
    const char* Label;
    int Players;
    int Place;
    int Kills;
    float Expected;
  };
  // The expected values follow 0.7 * (players - place + 1) / players + 0.3 * kills / 2 for ten
  // players, held to 0..1. Fifth without kills gives 0.7 * 6 / 10 = 0.42; last with one kill gives
  // 0.07 + 0.15. Place 100 makes the first term -6.23, which three kills (0.45) cannot lift above
  // 0. The smallest int is written as -2147483647 - 1 because 2147483648 does not fit an int.
  const Case cases[] = {
      {"winner with two kills", 10, 1, 2, 1.0f},
      {"fifth without kills", 10, 5, 0, 0.42f},
      {"left through the settings", 10, 100, 0, 0.0f},
      {"left through the settings with kills", 10, 100, 3, 0.0f},
      {"winner with many kills is held at 1", 10, 1, 40, 1.0f},
      {"last with one kill", 10, 10, 1, 0.07f + 0.15f},
      {"no statistics yet", 10, 99, 0, 0.0f},
      {"no players", 0, 1, 2, 0.0f},
      {"negative player count", -4, 1, 2, 0.0f},
      {"extreme counts stay finite", 2147483647, -2147483647 - 1, 2147483647, 1.0f},
      {"negative kills", 10, 1, -2147483647 - 1, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    const float value = QV::CombatPerfomance::Base(Stats(c.Place, c.Kills), c.Players);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_NEAR(value, c.Expected, 1e-6f);
  }
}

}  // namespace
