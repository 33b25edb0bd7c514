#pragma once
// The boss duel: the player, starting at level 10, against a boss built on the player's own mech
// (player UID 1, the first opponent) and any further opponents the settings ask for. The boss
// rules (enlargement, the intro, the wake trigger, strengthening, the skill pad, the damage-based
// performance) are the shared BossFight's; a revive is always on offer.

#include <memory>

#include "game/combat/boss/BossFight.h"
#include "game/combat/modes/CombatGameMode.h"

namespace QV {

class BossDuelCombatSettingsSO;

class BossDuelGameMode : public CombatGameMode {
 public:
  BossDuelGameMode();

  BossFight& Fight() { return *fight_; }
  const BossFight& Fight() const { return *fight_; }

  engine::VirtualCamera* MainCombatCam() const override;
  ECombatMode Mode() const override { return ECombatMode::BOSS_DUEL; }
  float CalculatePerfomance(const CombatPlayerStatistics& Stats, int MaxPlayers) override;
  void EndPlay(const CombatResult& Result) override;
  void CombatPreInit() override;
  void CombatPostInit() override;
  void AdjustLevelForAI(CombatPawnController& Controller) override;
  bool IsReviveAvailable() override { return true; }
  CombatStartData GenerateStartData() override;

  /// The duel's player starts at level 10, without skill choices for those levels.
  void AdjustPlayerHeroRoutine();

  /// The duel's participants: the player, then x - 1 opponents numbered from 1 (the first the
  /// boss), built on the player's mech with the settings' part levels, skins and chances.
  static CombatStartData GenerateStartData(const BossDuelCombatSettingsSO& Settings, std::string PlayerName,
                                           Davud::FMech* PlayerMech, const std::string& DefaultSkin);

 private:
  const BossDuelCombatSettingsSO* BossSettings() const;
  std::unique_ptr<BossFight> fight_;
};

}  // namespace QV
