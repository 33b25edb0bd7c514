#pragma once
// The settings of one quick-match difficulty: the base settings plus how the opponents are made.

#include "game/core/config/CombatSettingsSO.h"
#include "game/core/config/Vector2.h"

namespace QV {

class QuickMatchCombatSettingsSO : public CombatSettingsSO {
 public:
  /// Opponents' level against the player's average performance: the scale at performance 0 (x)
  /// and at performance 1 (y).
  Vector2 AILevelScaleByPerfomance;
  /// Range of the opponents' part levels.
  Vector2 AIMechPartLevels;
  /// Percent chance that an opponent's part is one rarity better than its template's.
  float AIBetterRarityPartChance = 0.0f;
  /// Percent chance that an opponent's empty backpack or gun place is filled.
  int AIFillEmptySlotsChance = 0;

  const char* ClassName() const override { return "QuickMatchCombatSettingsSO"; }

  template <class V>
  void Fields(V& v) {
    CombatSettingsSO::Fields(v);
    v("AILevelScaleByPerfomance", AILevelScaleByPerfomance);
    v("AIMechPartLevels", AIMechPartLevels);
    v("AIBetterRarityPartChance", AIBetterRarityPartChance);
    v("AIFillEmptySlotsChance", AIFillEmptySlotsChance);
  }
};

}  // namespace QV
