#pragma once
// What battle set-up receives: how many fight and who, the human player first.

#include <vector>

#include "game/combat/state/FCombatPlayer.h"
#include "game/core/config/Vector2Int.h"

namespace QV {

struct CombatStartData {
  /// x: participants present at the start; y: participants over the whole battle.
  Vector2Int ActiveMaxPlayers;
  /// The human player first, then the opponents.
  std::vector<FCombatPlayer> Players;
};

}  // namespace QV
