/*
 * Adds a boss to an arcade stage by running each step of the ordinary arcade mode and then the
 * matching step of a BossFight object it owns. GenerateStartData decides whether there is a boss
 * and records its UID in the fight, where -1 stands for none. Camera, performance and opponent
 * levels ask the fight first and fall back to the arcade's answer when it has none.
 */
#include "game/combat/modes/ArcadeBossGameMode.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/VirtualCamera.h"
#include "game/combat/modes/OpponentGeneration.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/setup/CombatInitialization.h"
#include "game/core/config/BossDuelCombatSettingsSO.h"
#include "game/core/config/Configs.h"

namespace QV {

ArcadeBossGameMode::ArcadeBossGameMode() : fight_(std::make_unique<BossFight>(*this)) {}

const BossDuelCombatSettingsSO* ArcadeBossGameMode::BossSettings() const {
  // Null when the stage's settings are of another type, so callers must test the result.
  return dynamic_cast<const BossDuelCombatSettingsSO*>(CSettings);
}

engine::VirtualCamera* ArcadeBossGameMode::MainCombatCam() const {
  // Until the boss camera exists, or once it is gone, the arcade's own camera is used.
  if (engine::VirtualCamera* cam = fight_->BossDuelCam.Get()) return cam;
  return ArcadeGameMode::MainCombatCam();
}

float ArcadeBossGameMode::CalculatePerfomance(const CombatPlayerStatistics& Stats, int MaxPlayers) {
  if (const auto perf = fight_->Perfomance(Stats)) return *perf;
  return ArcadeGameMode::CalculatePerfomance(Stats, MaxPlayers);
}

void ArcadeBossGameMode::EndPlay(const CombatResult& Result) {
  ArcadeGameMode::EndPlay(Result);
  fight_->EndPlay();
}

void ArcadeBossGameMode::CombatPreInit() {
  ArcadeGameMode::CombatPreInit();
  fight_->PreInit();
}

void ArcadeBossGameMode::CombatPostInit() {
  ArcadeGameMode::CombatPostInit();
  fight_->SetUp();
  fight_->EnableBossCinematic();
}

void ArcadeBossGameMode::AdjustLevelForAI(CombatPawnController& Controller) {
  // A boss stage whose settings are of the ordinary kind still lifts its opponents.
  if (!BossFight::AdjustLevelForAI(Controller, BossSettings())) ArcadeGameMode::AdjustLevelForAI(Controller);
}

// With UIDs 0, 1 and 2 the boss gets 3. The search starts from 0, so an empty list gives 1, and
// the result never equals the -1 used for no boss.
int ArcadeBossGameMode::BossUIDFor(const CombatStartData& Data) {
  int highest = 0;
  for (const FCombatPlayer& player : Data.Players) highest = std::max(highest, player.UID);
  return highest + 1;
}

CombatStartData ArcadeBossGameMode::GenerateStartData() {
  CombatStartData data = ArcadeGameMode::GenerateStartData();
  const BossDuelCombatSettingsSO* settings = BossSettings();
  if (settings == nullptr || data.Players.empty()) {
    engine::Log::Warning("Arcade boss stage without boss settings: an ordinary stage", this);
    fight_->BossUID = -1;
    return data;
  }
  // Boss skins come out in full resolution, as the boss is seen close up in its intro.
  if (CombatInitialization* init = CInit.Get()) init->bFullResolutionSkins = true;
  const Davud::FMech* playerMech = data.Players.front().MechData.get();
  const int bossUID = BossUIDFor(data);
  const Vector2Int interval = OpponentGeneration::GetMechPartLevelInterval(playerMech, settings->AIMechPartLevels);
  // The arcade step normally leaves the skins here already; they are gathered again only if that
  // list is empty.
  if (OpponentSkins.empty()) OpponentSkins = OpponentGeneration::GetAvailableSkins(*settings);
  const std::vector<std::string>& skins = OpponentSkins;
  std::optional<FCombatPlayer> boss = OpponentGeneration::GenerateAIPlayerData(
      playerMech, bossUID, interval, OpponentGeneration::SkinForOpponent(skins, bossUID),
      settings->AIFillEmptySlotsChance, settings->AIBetterRarityPartChance, TeamCounter);
  if (!boss) {
    fight_->BossUID = -1;
    return data;
  }
  data.Players.push_back(std::move(*boss));
  // Recorded only once the boss is among the players, so the fight never looks for one that was
  // not made.
  fight_->BossUID = bossUID;
  // The boss is one more mech at once and in the whole stage: the stage's own count of opponents
  // still to come is unchanged.
  ++data.ActiveMaxPlayers.x;
  // Raising both together keeps their difference: (3, 5) becomes (4, 6), which still leaves 2 to
  // come.
  ++data.ActiveMaxPlayers.y;
  return data;
}

}  // namespace QV
