#pragma once
// The settings of a boss fight, in the boss duel and in the arcade's boss stages: the base
// settings plus the boss's opponents and its enhancement as it loses health.

#include <string>
#include <vector>

#include "game/core/config/CombatSettingsSO.h"
#include "game/core/config/Vector2.h"
#include "game/core/config/Vector2Int.h"

namespace QV {

class BossDuelCombatSettingsSO : public CombatSettingsSO {
 public:
  /// Range of the opponents' levels.
  Vector2Int AILevelInterval;
  /// Range of the opponents' part levels.
  Vector2 AIMechPartLevels;
  /// How much bigger the boss is than the player's mech (limited to 1.5 to 3.5; 0 or less leaves
  /// its size).
  float BossScaleCoef = 0.0f;
  /// Percent chance that an opponent's part is one rarity better than its template's.
  float AIBetterRarityPartChance = 0.0f;
  /// Percent chance that an opponent's empty backpack or gun place is filled.
  int AIFillEmptySlotsChance = 0;
  /// The active skills the boss draws its skills from.
  std::vector<std::string> AvailableActiveSkills;
  /// Applied to the player / to the boss when the boss activates.
  std::vector<FEffect> ApplyOnBossActivated_Player;
  std::vector<FEffect> ApplyOnBossActivated_Boss;
  /// Share of the boss's maximum health whose loss triggers one enhancement step.
  float EnchanceHPPercentStep_BOSS = 0.1f;
  /// Applied to the boss at each enhancement step.
  std::vector<FEffect> EnchanceEffects_BOSS;

  const char* ClassName() const override { return "BossDuelCombatSettingsSO"; }

  /// The base checks, the boss effects, and a step share that is not in (0, 1].
  void Validate() const override;

  template <class V>
  void Fields(V& v) {
    CombatSettingsSO::Fields(v);
    v("AILevelInterval", AILevelInterval);
    v("AIMechPartLevels", AIMechPartLevels);
    v("BossScaleCoef", BossScaleCoef);
    v("AIBetterRarityPartChance", AIBetterRarityPartChance);
    v("AIFillEmptySlotsChance", AIFillEmptySlotsChance);
    v("AvailableActiveSkills", AvailableActiveSkills);
    v("ApplyOnBossActivated_Player", ApplyOnBossActivated_Player);
    v("ApplyOnBossActivated_Boss", ApplyOnBossActivated_Boss);
    v("EnchanceHPPercentStep_BOSS", EnchanceHPPercentStep_BOSS);
    v("EnchanceEffects_BOSS", EnchanceEffects_BOSS);
  }
};

}  // namespace QV
