#pragma once
// The outcome of one match as the battle hands it to the profile, the tasks and the screens:
// the mode, the result, the human player's statistics and the reward.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/items/Item.h"
#include "game/core/config/ECombatMode.h"

namespace QV {

/// One participant's statistics of a battle.
struct CombatPlayerStatistics {
  int PlayerUID = 0;
  int Kills = 0;
  /// 99 until set.
  int Place = 99;
  int Revives = 0;
  /// 0 to 1.
  float Perfomance = 0.0f;
  /// Achievement ids in the order earned; absent until the first.
  std::optional<std::vector<std::string>> Achievements;
};

struct CombatResult {
  enum class EResult : int { NONE = 0, WIN = 1, LOSE = 2, DRAW = 3 };

  ECombatMode Mode = ECombatMode::QUICK_MATCH;
  ECombatSubMode SubMode = ECombatSubMode::NONE;
  EResult Result = EResult::NONE;
  CombatPlayerStatistics PlayerStats;
  std::vector<HBPlugin::Item> Reward;
};

}  // namespace QV
