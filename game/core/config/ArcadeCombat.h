#pragma once
// One arcade stage: one battle, its opponents and its settings.

#include "game/core/config/AssetRef.h"
#include "game/core/config/CombatSettingsSO.h"
#include "game/core/config/ECombatMode.h"
#include "game/core/config/Vector2Int.h"
#include "game/core/mech/FMech.h"

namespace QV {

struct ArcadeCombat {
  /// Mechs fighting at the same time (x) and in the whole stage (y); used in place of the
  /// settings' ActiveMaxPlayers.
  Vector2Int Players;
  /// Opponents' level as a multiple of the player's level.
  float AILevelCoef = 1.0f;
  /// The template every opponent of the stage is built from.
  Davud::FMech AIPrototype;
  /// Level of the opponents' parts.
  int MechPartLvl = 1;
  /// NONE for an ordinary stage, BOSS for a boss stage.
  ECombatSubMode SubMode = ECombatSubMode::NONE;
  /// The stage's settings: usually arcade settings, boss-duel settings for a boss stage.
  AssetRef<::QV::CombatSettingsSO> CombatSettingsSO;

  template <class V>
  void Fields(V& v) {
    v("Players", Players);
    v("AILevelCoef", AILevelCoef);
    v("AIPrototype", AIPrototype);
    v("MechPartLvl", MechPartLvl);
    v("SubMode", SubMode);
    v("CombatSettingsSO", CombatSettingsSO);
  }
};

}  // namespace QV
