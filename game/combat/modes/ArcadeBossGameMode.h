#pragma once
// The arcade's boss stage: an arcade stage (its opponents, the carried state in and out, the win
// moving the position on, "ArcadeBest", the way home) with the boss fight of the boss duel on top.
// The boss is built on the player's own mech from the stage's boss settings and joins the stage's
// ordinary opponents under a player UID none of them has, so the boss fight finds it by its role
// and its statistics, kills and damage stay its own.

#include <memory>

#include "game/combat/boss/BossFight.h"
#include "game/combat/modes/ArcadeGameMode.h"

namespace QV {

class BossDuelCombatSettingsSO;

class ArcadeBossGameMode : public ArcadeGameMode {
 public:
  ArcadeBossGameMode();

  BossFight& Fight() { return *fight_; }
  const BossFight& Fight() const { return *fight_; }

  engine::VirtualCamera* MainCombatCam() const override;
  float CalculatePerfomance(const CombatPlayerStatistics& Stats, int MaxPlayers) override;
  /// The arcade's end (position, supply point, "ArcadeBest"), then the boss fight's clean-up.
  void EndPlay(const CombatResult& Result) override;
  /// The base step and the carried state, then the boss camera and the boss's skills.
  void CombatPreInit() override;
  /// The base step and the carried choices, then the boss set-up and the intro.
  void CombatPostInit() override;
  /// Every opponent, the boss included: a uniform level from the boss settings' interval, raise only.
  void AdjustLevelForAI(CombatPawnController& Controller) override;
  /// The stage's participants, then the boss (see BossUIDFor).
  CombatStartData GenerateStartData() override;

  /// The boss's UID for a start data: one above the highest UID in it, so no other pawn has it.
  static int BossUIDFor(const CombatStartData& Data);

 private:
  const BossDuelCombatSettingsSO* BossSettings() const;
  std::unique_ptr<BossFight> fight_;
};

}  // namespace QV
