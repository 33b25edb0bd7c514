#pragma once
// The quick match: last mech standing against a stream of opponents built on the player's own
// mech, whose fullness, rarity and level follow the player's average quick-match performance. A
// kill by the player also counts towards "QMTotalKills". The revive rule, reward, end and way
// home are the base game mode's.

#include "game/combat/modes/CombatGameMode.h"

namespace QV {

class QuickMatchCombatSettingsSO;

class QuickMatchGameMode : public CombatGameMode {
 public:
  ECombatMode Mode() const override { return ECombatMode::QUICK_MATCH; }
  void AdjustLevelForAI(CombatPawnController& Controller) override;
  void OnCombatHeroDead_Routine(CombatPawnController& Controller, int KillerUID) override;
  CombatStartData GenerateStartData() override;

  /// The profile's average performance (cleaned) times the settings' fill chance, to even.
  int GetFillEmptySlotChance() const;
  float GetBetterRarityChance() const;

 private:
  const QuickMatchCombatSettingsSO* QMSettings() const;
};

}  // namespace QV
