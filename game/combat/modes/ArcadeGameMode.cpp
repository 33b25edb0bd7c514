/*
 * Runs one stage of the arcade and carries the player's state from stage to stage. The start data
 * comes from the current stage record, and during initialisation the level, experience, hit points
 * and skills saved in the user's profile are put on the new pawn. The first EndPlay with a win
 * moves the progress on and, if stages remain, loads a supply point in the background.
 * TransferToTheNextStage then writes the pawn's state back to the profile, where the next stage's
 * initialisation reads it.
 */
#include "game/combat/modes/ArcadeGameMode.h"

#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "framework/progress/AProgress.h"
#include "framework/ui/UILoaderBetween.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/health/Health.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/modes/ArcadeRules.h"
#include "game/combat/modes/OpponentGeneration.h"
#include "game/combat/modes/QuickMatchRules.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/pawns/PlayerController.h"
#include "game/combat/supply/SupplyPoint.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/config/ArcadeConfigSO.h"
#include "game/core/config/ArcadeProgress.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/User.h"

namespace QV {

namespace {

// Null without a game instance or a user, so that a stage can run without a profile; callers test
// for it.
User* Profile() { return QVGameInstance::Exist() ? QVGameInstance::I()->Usr.Get() : nullptr; }

ArcadeProgress* Progress() {
  User* user = Profile();
  return user != nullptr ? user->GetArcadeProgress() : nullptr;
}

}  // namespace

// ---- start data

CombatStartData ArcadeGameMode::GenerateStartData() {
  if (const ArcadeConfigSO* arcade = Configs::GetArcadeConfig()) {
    // Copied only when the config has a playable stage; otherwise CurrentCombat keeps what it held
    // before.
    if (const ArcadeCombat* stage = arcade->GetCurrentPlayableCombat()) CurrentCombat = *stage;
  }
  // Replaced before the base step runs, so that step already sees the stage's own settings.
  if (CurrentCombat && CurrentCombat->CombatSettingsSO) CSettings = CurrentCombat->CombatSettingsSO.Get();
  CombatStartData data = CombatGameMode::GenerateStartData();
  if (!CurrentCombat) {
    engine::Log::Warning("Arcade stage without a stage record: the player alone", this);
    return data;
  }
  data.ActiveMaxPlayers = CurrentCombat->Players;
  // Both ends are the same, so the interval holds a single level: a MechPartLvl of 4 gives 4 to 4.
  const Vector2Int levels{CurrentCombat->MechPartLvl, CurrentCombat->MechPartLvl};
  OpponentSkins =
      CSettings != nullptr ? OpponentGeneration::GetAvailableSkins(*CSettings) : std::vector<std::string>{};
  // Players.x includes the player, so counting starts at 1: with x at 4 the opponents get UIDs 1,
  // 2 and 3. One that cannot be generated is left out and its UID stays unused.
  for (int uid = 1; uid < CurrentCombat->Players.x; ++uid) {
    std::optional<FCombatPlayer> opponent = OpponentGeneration::GenerateAIPlayerData(
        &CurrentCombat->AIPrototype, uid, levels, OpponentGeneration::SkinForOpponent(OpponentSkins, uid), 0, 0.0f,
        TeamCounter);
    if (opponent) data.Players.push_back(std::move(*opponent));
  }
  return data;
}

// ---- the carried state

void ArcadeGameMode::CombatPreInit() {
  CombatGameMode::CombatPreInit();
  // Follows the base step because it needs the player's controller and pawn.
  ApplySavedDataFromThePrevArcadeCombat();
}

void ArcadeGameMode::ApplySavedDataFromThePrevArcadeCombat() {
  User* user = Profile();
  // Without valid saved data the pawn keeps the values it was spawned with.
  if (user == nullptr || !user->ArcadeUserData || !user->ArcadeUserData->IsValid()) return;
  const ArcadeDataBetweenCombats data = *user->ArcadeUserData;
  CombatPawnController* controller = PlayerController();
  CombatPawn* pawn = controller != nullptr ? controller->Pawn() : nullptr;
  if (pawn == nullptr) return;
  // The zero means that no new skill choices come with the carried level; the choices still owed
  // are restored separately below.
  controller->SetLevel(data.CurrentLevel, 0);
  if (pawn->Levels) {
    pawn->Levels->CurrentAmount = data.XPAmount;
    pawn->Levels->ReportProgress(0);
  }
  controller->UnselectedSkills = data.UnselectedSkills;
  if (Health* health = pawn->Health.Get()) {
    // Only the share of hit points is carried, and it is applied to the maximum of this new pawn.
    health->HP = ArcadeRules::CarriedHitPoints(data.HPPercent, health->MaxHP);
    // HP was written directly, so listeners must be told. The delta of 0 marks this as neither
    // damage nor healing.
    health->EventOnChange.Raise(health->HP, health->MaxHP, 0, -1);
  }
  for (const std::string& uid : data.SelectedSkills) controller->ApplySkill(uid);
  engine::Log::Info("Arcade: carried into the stage: level " + std::to_string(data.CurrentLevel) + ", " +
                        std::to_string(pawn->Health ? pawn->Health->HP : 0) + " hit points, " +
                        std::to_string(data.SelectedSkills.size()) + " skills, " +
                        std::to_string(data.UnselectedSkills) + " choices owed",
                    this);
}

void ArcadeGameMode::CombatPostInit() {
  CombatGameMode::CombatPostInit();
  CheckUnselectedSkillsFromPrevCombat();
}

void ArcadeGameMode::CheckUnselectedSkillsFromPrevCombat() {
  // Zero adds nothing to the choices owed; the call is there to bring up those carried over from
  // the last stage.
  if (CombatPawnController* controller = PlayerController()) controller->AddNewSkill(0);
}

// Lifts an opponent towards a level worked out from the stage's coefficient and the player's
// level. Without a player pawn that level is passed on as empty, and an opponent that needs no
// lift is left alone.
void ArcadeGameMode::AdjustLevelForAI(CombatPawnController& Controller) {
  CombatPawn* pawn = Controller.Pawn();
  if (!CurrentCombat || pawn == nullptr) return;
  std::optional<int> playerLevel;
  if (CombatPawnController* player = PlayerController(); player != nullptr && player->Pawn() != nullptr) {
    playerLevel = player->Pawn()->Level();
  }
  const auto raise = QuickMatchRules::AdjustLevelForAI(
      pawn->Level(), ArcadeRules::TargetLevel(CurrentCombat->AILevelCoef, playerLevel));
  if (!raise) return;
  Controller.AddNewSkill(raise->NewSkills);
  Controller.SetLevel(raise->Level, raise->NewSkills);
}

std::vector<HBPlugin::Item> ArcadeGameMode::GetCombatReward(const CombatPlayerStatistics& Stats) {
  // The stage record's settings win over CSettings; with neither there is no reward.
  const CombatSettingsSO* settings =
      CurrentCombat && CurrentCombat->CombatSettingsSO ? CurrentCombat->CombatSettingsSO.Get() : CSettings;
  if (settings == nullptr) return {};
  const int achievements = Stats.Achievements ? static_cast<int>(Stats.Achievements->size()) : 0;
  return settings->GetReward(Stats.Perfomance, achievements);
}

// ---- the end

void ArcadeGameMode::EndPlay(const CombatResult& Result) {
  // Read before the base step, which marks the battle as ended. A repeated call would otherwise
  // move the progress on twice and start a second supply point.
  const bool bFirst = !HasEnded();
  CombatGameMode::EndPlay(Result);
  if (bFirst) EndPlayArcade(Result);
}

void ArcadeGameMode::EndPlayArcade(const CombatResult& Result) {
  ArcadeProgress* progress = Progress();
  if (Result.Result != CombatResult::EResult::WIN) {
    // The position is the lobby's to settle: an unfinished chapter starts again there.
    if (progress != nullptr) {
      engine::Log::Info("Arcade: stage " + std::to_string(progress->CombatIndex + 1) +
                            " not won; the position stays for the lobby to settle",
                        this);
    }
    return;
  }
  if (progress == nullptr) return;
  progress->OnCombatResult(true);
  const bool bStagesLeft = progress->HasCombats();
  // The progress has already moved, so CombatIndex now equals the won stage's number counted from
  // 1: winning at index 2 leaves 3, and the log says stage 3 is won and stage 4 is next.
  engine::Log::Info("Arcade: stage " + std::to_string(progress->CombatIndex) + " won; " +
                        (bStagesLeft ? "stage " + std::to_string(progress->CombatIndex + 1) + " is next"
                                     : std::string("the chapter is complete")),
                    this);
  if (bStagesLeft) StartSupplyPoint();
  UpdateBestScore(bStagesLeft, progress->CombatIndex);
  // The won stage is kept at once: the profile was saved with the statistics before it moved on.
  QVGameInstance::Save();
}

void ArcadeGameMode::UpdateBestScore(bool bStagesLeft, int StageIndex) {
  // The stored best goes in beside the new position, and counts as 0 when nothing has been stored
  // yet.
  engine::Prefs::SetInt(kBestPref, ArcadeRules::BestScore(bStagesLeft, StageIndex, engine::Prefs::GetInt(kBestPref, 0)));
}

void ArcadeGameMode::StartSupplyPoint() { StartRoutine(SupplyPointRoutine()); }

// Loads the template and its config, then swaps the arena for the supply point and puts the player
// in it. The arena is hidden only after both loads, so it stays in view while they run.
engine::Routine ArcadeGameMode::SupplyPointRoutine() {
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  auto handle = registry.LoadAsync<engine::Template>(kSupplyPointAddress);
  co_await handle;
  const engine::Template* tpl = handle.Result();
  if (tpl == nullptr) {
    engine::Log::Error(kNoSupplyPoint, this);
    // With no supply point there is no way to walk on to the next stage, so the player is sent to
    // the lobby.
    if (QVGameInstance::Exist()) QVGameInstance::I()->LoadLobby();
    co_return;
  }
  auto config = registry.LoadConfig<SupplyPointSO>(SupplyPointSO::kDefaultAddress);
  co_await config;
  if (CombatEnvironment* env = Env.Get()) env->Owner().SetActive(false);
  engine::GameObject* root = registry.Instantiate(*tpl);
  SupplyPoint* point = root != nullptr ? root->GetComponentInChildren<SupplyPoint>(true) : nullptr;
  // Stored even when empty; the home and exit handlers test it before use.
  SPComp = engine::Ref<SupplyPoint>(point);
  if (point == nullptr) co_return;
  if (const SupplyPointSO* loaded = config.Result()) {
    // The point gets a copy of its own, so changes to it do not reach the loaded asset. If the
    // config failed to load, the point keeps what it has.
    point->SupplyPointConfig = std::make_shared<SupplyPointSO>(*loaded);
  }
  if (CombatPawnController* controller = PlayerController()) {
    // The qualified name is needed because, inside this class, PlayerController means the member
    // function. Any other kind of controller is simply placed at the spawn position.
    if (auto* player = dynamic_cast<::QV::PlayerController*>(controller)) {
      player->OnSupplyPointEnterRoutine(point->SpawnPosition());
    } else {
      controller->SetPawnPos(point->SpawnPosition());
    }
  }
}

// ---- leaving

bool ArcadeGameMode::OnHomeClick_Arcade() {
  // True only after a win with stages left. The progress moved on when the battle ended, so
  // HasCombats already speaks of the stages to come.
  if (!CState.CResult || !QVGameInstance::Exist()) return false;
  const ArcadeProgress* progress = Progress();
  if (progress == nullptr || !progress->HasCombats() || CState.CResult->Result != CombatResult::EResult::WIN) {
    return false;
  }
  ICombatHud::Current().ShowSupplyPointWalk();
  CombatPawnController* controller = PlayerController();
  if (controller != nullptr) {
    if (CombatPawn* pawn = controller->Pawn(); pawn != nullptr && pawn->MyMech) pawn->MyMech->ToggleOutline(true);
    // Gives control back, so the player can walk through the supply point.
    controller->bActive = true;
  }
  return true;
}

void ArcadeGameMode::OnHomeClick() {
  if (OnHomeClick_Arcade()) {
    // Empty until the supply point routine has created the point, hence the test.
    if (SupplyPoint* point = SPComp.Get()) point->ShowStageUI();
    return;
  }
  CombatGameMode::OnHomeClick();
}

void ArcadeGameMode::Settings_Exit() {
  // Inside a supply point the battle is already over, so this goes straight to the base home step.
  // This class's own OnHomeClick would begin the walk again.
  if (SupplyPoint* point = SPComp.Get(); point != nullptr && point->Owner().ActiveInHierarchy()) {
    CombatGameMode::OnHomeClick();
    return;
  }
  CombatGameMode::Settings_Exit();
}

// Takes a snapshot of what the next stage needs. It is empty only without a controller; without a
// pawn, the level, experience and hit points keep their defaults.
std::optional<ArcadeDataBetweenCombats> ArcadeGameMode::BuildPlayerState() const {
  CombatPawnController* controller = PlayerController();
  if (controller == nullptr) return std::nullopt;
  ArcadeDataBetweenCombats data;
  if (CombatPawn* pawn = controller->Pawn()) {
    if (pawn->Levels) {
      data.CurrentLevel = pawn->Levels->CurrentLevel;
      data.XPAmount = pawn->Levels->CurrentAmount;
    }
    // The test of MaxHP prevents a division by zero. With 50 of 200 hit points the share is 0.25.
    if (const Health* health = pawn->Health.Get(); health != nullptr && health->MaxHP > 0) {
      data.HPPercent = static_cast<float>(health->HP) / static_cast<float>(health->MaxHP);
    }
  }
  data.UnselectedSkills = controller->UnselectedSkills;
  data.SelectedSkills = ArcadeRules::SelectedSkills(controller->SkillsTable);
  return data;
}

void ArcadeGameMode::SavePlayerState() {
  User* user = Profile();
  if (user == nullptr) return;
  std::optional<ArcadeDataBetweenCombats> data = BuildPlayerState();
  // On failure the state saved earlier is left untouched.
  if (!data) {
    engine::Log::Error(kNoPlayerToSave, this);
    return;
  }
  user->ArcadeUserData = std::move(*data);
}

void ArcadeGameMode::TransferToTheNextStage() {
  // Both of the pawn's colliders may reach the exit pad: the next stage loads once.
  if (bTransferring_) return;
  bTransferring_ = true;
  // Saved before any loading starts, while the pawn and controller are still there to be read.
  SavePlayerState();
  // Captures this, so the game mode must still exist when the loader calls it. Without a game
  // instance, the scene named in the settings is loaded directly, and an empty name loads nothing.
  auto next = [this] {
    if (QVGameInstance::Exist()) {
      QVGameInstance::I()->LoadCombat();
      return;
    }
    const std::string scene = CSettings != nullptr ? CSettings->GetSceneName() : std::string();
    if (!scene.empty()) GetWorld().LoadScene(scene);
  };
  if (HBPlugin::UILoaderBetween* loader = Loader.Get()) {
    loader->Show(next, false);
  } else {
    next();
  }
}

}  // namespace QV
