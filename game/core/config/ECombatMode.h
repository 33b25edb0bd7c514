#pragma once
// The kinds of battle and their sub-kinds, shared by the registry, the battle and the lobby.
// Stored and sent as their integer values.

namespace QV {

enum class ECombatMode : int { QUICK_MATCH = 0, ARCADE = 1, BOSS_DUEL = 2, TBA = 3 };

enum class ECombatSubMode : int { NONE = 0, BOSS = 1, TBA = 2 };

/// "QUICK_MATCH", "ARCADE", "BOSS_DUEL", "TBA"; "UNKNOWN" outside the enumeration.
const char* CombatModeName(ECombatMode Mode);
/// "NONE", "BOSS", "TBA"; "UNKNOWN" outside the enumeration.
const char* CombatSubModeName(ECombatSubMode SubMode);

}  // namespace QV
