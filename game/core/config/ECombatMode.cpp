/*
 * Turns the battle kinds into fixed text through switches without a default, so a compiler can
 * warn when a new enumerator lacks its name.
 */
#include "game/core/config/ECombatMode.h"

namespace QV {

const char* CombatModeName(ECombatMode Mode) {
  switch (Mode) {
    case ECombatMode::QUICK_MATCH: return "QUICK_MATCH";
    case ECombatMode::ARCADE: return "ARCADE";
    case ECombatMode::BOSS_DUEL: return "BOSS_DUEL";
    case ECombatMode::TBA: return "TBA";
  }
  // Reached by a stored integer such as 7.
  return "UNKNOWN";
}

const char* CombatSubModeName(ECombatSubMode SubMode) {
  switch (SubMode) {
    case ECombatSubMode::NONE: return "NONE";
    case ECombatSubMode::BOSS: return "BOSS";
    case ECombatSubMode::TBA: return "TBA";
  }
  return "UNKNOWN";
}

}  // namespace QV
