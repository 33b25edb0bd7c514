/*
 * Runs a boss battle on the common battle flow of CombatGameMode and leaves the boss part to one
 * BossFight that the mode owns. GenerateStartData fixes which participant is the boss before a
 * pawn exists. The initialisation and end hooks then run the base step first and the fight's step
 * after it, so the fight works on a state the base has already prepared. Camera and performance go
 * the other way: the fight is asked first, and the base answers when it has nothing to give.
 */
#include "game/combat/modes/BossDuelGameMode.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/Log.h"
#include "framework/progress/AProgress.h"
#include "engine/render/VirtualCamera.h"
#include "game/combat/boss/BossFightRules.h"
#include "game/combat/emoji/EmojiController.h"
#include "game/combat/modes/OpponentGeneration.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/BossDuelCombatSettingsSO.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/User.h"

namespace QV {

// The fight is made with the mode itself, so the hooks below use fight_ without a null check.
BossDuelGameMode::BossDuelGameMode() : fight_(std::make_unique<BossFight>(*this)) {}

// Null when there are no settings or they are of another kind, so callers have to cope with null.
const BossDuelCombatSettingsSO* BossDuelGameMode::BossSettings() const {
  return dynamic_cast<const BossDuelCombatSettingsSO*>(CSettings);
}

// The base asks here for camera shake and field of view, so both act on the duel camera whenever
// it is set at that moment.
engine::VirtualCamera* BossDuelGameMode::MainCombatCam() const {
  if (engine::VirtualCamera* cam = fight_->BossDuelCam.Get()) return cam;
  return CombatGameMode::MainCombatCam();
}

float BossDuelGameMode::CalculatePerfomance(const CombatPlayerStatistics& Stats, int MaxPlayers) {
  if (const auto perf = fight_->Perfomance(Stats)) return *perf;
  return CombatGameMode::CalculatePerfomance(Stats, MaxPlayers);
}

void BossDuelGameMode::EndPlay(const CombatResult& Result) {
  CombatGameMode::EndPlay(Result);
  fight_->EndPlay();
}

void BossDuelGameMode::CombatPreInit() {
  CombatGameMode::CombatPreInit();
  fight_->PreInit();
}

void BossDuelGameMode::CombatPostInit() {
  CombatGameMode::CombatPostInit();
  // The boss arenas carry no emoji of their own: the duel brings one of each kind.
  if (EmojiController::Find(GetWorld()) == nullptr) EmojiController::Build(&Owner());
  // The base has already adjusted the opponents' levels and applied the stats effects, while
  // bRunning is still false, so nothing done here counts as battle time.
  fight_->SetUp();
  AdjustPlayerHeroRoutine();
  fight_->EnableBossCinematic();
}

void BossDuelGameMode::AdjustPlayerHeroRoutine() {
  CombatPawnController* player = PlayerController();
  if (player == nullptr || player->Pawn() == nullptr) return;
  player->SetLevel(BossFightRules::kDuelPlayerLevel, BossFightRules::kDuelPlayerLevel);
  if (HBPlugin::AProgress* levels = player->Pawn()->Levels.get()) levels->ReportProgress(0);
}

// Takes the place of the empty base step. It also runs again when a fallen opponent's pawn is
// reused.
void BossDuelGameMode::AdjustLevelForAI(CombatPawnController& Controller) {
  BossFight::AdjustLevelForAI(Controller, BossSettings());
}

CombatStartData BossDuelGameMode::GenerateStartData(const BossDuelCombatSettingsSO& Settings, std::string PlayerName,
                                                    Davud::FMech* PlayerMech, const std::string& DefaultSkin) {
  CombatStartData data;
  data.ActiveMaxPlayers = Settings.ActiveMaxPlayers;
  int teamCounter = 0;
  data.Players.push_back(OpponentGeneration::GeneratePlayerData(std::move(PlayerName), PlayerMech, teamCounter));
  const Vector2Int interval = OpponentGeneration::GetMechPartLevelInterval(PlayerMech, Settings.AIMechPartLevels);
  const std::vector<std::string> skins = OpponentGeneration::GetAvailableSkins(Settings.AIAvailableSkins, DefaultSkin);
  // A duel always has its boss, whatever the settings' count says.
  const int players = std::max(Settings.ActiveMaxPlayers.x, 2);
  // UID 0 is the player. A count of 1 is raised to 2 and gives one pass, the boss; a count of 4
  // gives UIDs 1, 2 and 3.
  for (int uid = 1; uid < players; ++uid) {
    std::optional<FCombatPlayer> opponent = OpponentGeneration::GenerateAIPlayerData(
        PlayerMech, uid, interval, OpponentGeneration::SkinForOpponent(skins, uid), Settings.AIFillEmptySlotsChance,
        Settings.AIBetterRarityPartChance, teamCounter);
    // An opponent that could not be generated is left out and its UID stays unused, so the list
    // can be shorter than the count.
    if (opponent) data.Players.push_back(std::move(*opponent));
  }
  return data;
}

CombatStartData BossDuelGameMode::GenerateStartData() {
  const BossDuelCombatSettingsSO* settings = BossSettings();
  if (settings == nullptr) {
    engine::Log::Warning("Boss duel without boss settings: the player alone", this);
    return CombatGameMode::GenerateStartData();
  }
  // Has to match the first UID the opponents' loop hands out.
  fight_->BossUID = 1;
  CombatStartData data;
  User* user = QVGameInstance::Exist() ? QVGameInstance::I()->Usr.Get() : nullptr;
  if (user != nullptr && user->Data.MyMech.has_value()) {
    data = GenerateStartData(*settings, QVGameInstance::GetUserName(), &*user->Data.MyMech, Configs::GetDefaultSkin());
  } else {
    // The generator takes a plain pointer, so this shared pointer keeps the mech alive during the
    // call and then passes it to the first entry, which is the player's.
    auto mech = std::make_shared<Davud::FMech>(QVGameInstance::GetUserMechData());
    data = GenerateStartData(*settings, QVGameInstance::GetUserName(), mech.get(), Configs::GetDefaultSkin());
    data.Players.front().MechData = std::move(mech);
  }
  // The static generator counts teams in a local variable, so the member is set here from the
  // participants actually made.
  TeamCounter = static_cast<int>(data.Players.size());
  return data;
}

}  // namespace QV
