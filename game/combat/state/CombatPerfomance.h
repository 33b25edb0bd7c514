#pragma once
// The battle's performance formula: how well the human player did, 0 to 1.

#include "game/core/profile/CombatResult.h"

namespace QV {

class CombatPerfomance {
 public:
  /// Place and kills against `MaxPlayers` (the battle's player count over its whole length):
  /// 0.7 x (MaxPlayers - Place + 1) / MaxPlayers + 0.3 x Kills / (0.2 x MaxPlayers), in floats,
  /// limited to 0 ... 1. No players (MaxPlayers <= 0) gives 0.
  static float Base(const CombatPlayerStatistics& Stats, int MaxPlayers);
  /// `Value` when finite, else 0 (with a warning naming `What`), so no formula's slip reaches
  /// the saved average.
  static float Finite(float Value, const char* What);
};

}  // namespace QV
