/*
 * Fits the quick match into the base battle by overriding how the start data is made, how an
 * opponent is levelled and how a death is counted. The settings, pawn levels and UIDs are read
 * here and handed to QuickMatchRules, which does the arithmetic, and the outcome is applied to the
 * controller.
 */
#include "game/combat/modes/QuickMatchGameMode.h"

#include <optional>

#include "engine/core/Log.h"
#include "game/combat/modes/QuickMatchRules.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/core/config/QuickMatchCombatSettingsSO.h"

namespace QV {

// Null when CSettings is unset and also when it is of another type, so the callers each carry a
// fallback.
const QuickMatchCombatSettingsSO* QuickMatchGameMode::QMSettings() const {
  return dynamic_cast<const QuickMatchCombatSettingsSO*>(CSettings);
}

int QuickMatchGameMode::GetFillEmptySlotChance() const {
  const QuickMatchCombatSettingsSO* settings = QMSettings();
  return settings != nullptr ? QuickMatchRules::GetFillEmptySlotChance(*settings, QuickMatchRules::CurrentPerfomance())
                             : 0;
}

float QuickMatchGameMode::GetBetterRarityChance() const {
  const QuickMatchCombatSettingsSO* settings = QMSettings();
  return settings != nullptr ? QuickMatchRules::GetBetterRarityChance(*settings, QuickMatchRules::CurrentPerfomance())
                             : 0.0f;
}

CombatStartData QuickMatchGameMode::GenerateStartData() {
  const QuickMatchCombatSettingsSO* settings = QMSettings();
  if (settings == nullptr) {
    engine::Log::Warning("Quick match without quick-match settings: the player alone", this);
    return CombatGameMode::GenerateStartData();
  }
  CombatStartData data = QuickMatchRules::GenerateStartData(*settings);
  // The rules number teams with a counter of their own. One player and five opponents used teams 0
  // to 5, so the next free one is 6.
  TeamCounter = static_cast<int>(data.Players.size());
  return data;
}

void QuickMatchGameMode::AdjustLevelForAI(CombatPawnController& Controller) {
  const QuickMatchCombatSettingsSO* settings = QMSettings();
  CombatPawn* pawn = Controller.Pawn();
  if (settings == nullptr || pawn == nullptr) return;
  // Stays empty when the player has no pawn; there is then no target and the opponent keeps its
  // level.
  std::optional<int> playerLevel;
  if (CombatPawnController* player = PlayerController(); player != nullptr && player->Pawn() != nullptr) {
    playerLevel = player->Pawn()->Level();
  }
  const auto raise =
      QuickMatchRules::AdjustLevelForAI(pawn->Level(), QuickMatchRules::GetTargetLevel(*settings, playerLevel));
  if (!raise) return;
  Controller.AddNewSkill(raise->NewSkills);
  Controller.SetLevel(raise->Level, raise->NewSkills);
}

void QuickMatchGameMode::OnCombatHeroDead_Routine(CombatPawnController& Controller, int KillerUID) {
  // Taken before the base bookkeeping runs; -1 stands for a missing pawn and fails the test below.
  const int victimUID = Controller.Pawn() != nullptr ? Controller.Pawn()->FCPlayer.UID : -1;
  CombatGameMode::OnCombatHeroDead_Routine(Controller, KillerUID);
  // Only a kill the statistics counted: the player's own death is nobody's kill.
  if (KillerUID == 0 && victimUID > 0) QuickMatchRules::OnKillCounted(KillerUID);
}

}  // namespace QV
