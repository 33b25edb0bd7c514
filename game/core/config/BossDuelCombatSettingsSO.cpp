#include "game/core/config/BossDuelCombatSettingsSO.h"

#include "engine/core/Log.h"

namespace QV {

void BossDuelCombatSettingsSO::Validate() const {
  CombatSettingsSO::Validate();
  WarnEffects(ApplyOnBossActivated_Player, "ApplyOnBossActivated_Player");
  WarnEffects(ApplyOnBossActivated_Boss, "ApplyOnBossActivated_Boss");
  WarnEffects(EnchanceEffects_BOSS, "EnchanceEffects_BOSS");
  // A step of 0 would enhance the boss on every hit; above 1 it never would.
  if (!(EnchanceHPPercentStep_BOSS > 0.0f && EnchanceHPPercentStep_BOSS <= 1.0f)) {
    engine::Log::Warning(LogName() + ": EnchanceHPPercentStep_BOSS must lie in (0, 1]");
  }
  if (AILevelInterval.y < AILevelInterval.x) {
    engine::Log::Warning(LogName() + ": AILevelInterval has its upper bound below its lower bound");
  }
}

}  // namespace QV
