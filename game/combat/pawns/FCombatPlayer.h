#pragma once
// One participant of a battle as the battle set-up describes it: who it is, its team and its mech.

#include <string>

#include "game/core/mech/FMech.h"

namespace QV {

struct FCombatPlayer {
  /// 0 for the human player; opponents count up from 1.
  int UID = 0;
  int TeamID = 0;
  std::string HeroName;
  Davud::FMech MechData;
};

}  // namespace QV
