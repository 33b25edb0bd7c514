/*
 * Runs a battle from the loading of its scene to its rewards. Start waits for the settings and the
 * arena, finds or builds the scene's helpers and hands the start data to CombatInitialization,
 * whose completion event brings back the controllers. From then on the controllers' death events
 * drive everything: kills, extra lives, reused pawns, the revive offer and the test for the end.
 * CState holds the shared facts of the match, and its bRunning flag decides whether deaths and
 * time still count. Derived modes change single steps through the virtual methods, which are
 * called in a fixed order.
 */
#include "game/combat/modes/CombatGameMode.h"

// Notes on the order of things here.
//
// A death is handled in two moments: when the hit points reach 0 (the kill bookkeeping, only while
// the battle runs) and when the pawn's disable delay has passed (places, extra lives, reuse and
// the end test). The end test only ever starts a routine; the result is built after the end delay
// by whichever routine got there first, and a second request only logs.
//
// The end routine closes any revive offer still open, so a revive cannot be charged or granted
// for a battle whose end has been decided; the display asks CanAcceptRevive before it charges.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessProfile.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/LensDistortion.h"
#include "engine/render/Vignette.h"
#include "engine/render/VirtualCamera.h"
#include "framework/audio/Audio.h"
#include "framework/ui/UILoaderBetween.h"
#include "framework/utils/VibroController.h"
#include "game/combat/ai/AIController.h"
#include "game/combat/hud/IPlayerControls.h"
#include "game/combat/pawns/PlayerController.h"
#include "game/combat/arena/ArenaScenes.h"
#include "game/combat/emoji/EmojiController.h"
#include "game/combat/screen/CameraShakeDriver.h"
#include "game/combat/screen/PostProcessEffects.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/modes/OpponentGeneration.h"
#include "game/combat/modes/RandomNames.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/setup/CombatInitialization.h"
#include "game/combat/state/CombatPerfomance.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/app/QVUtils.h"
#include "game/core/config/CombatSettingsSO.h"
#include "game/core/config/Configs.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"

namespace QV {

namespace {
// The pawn with this UID is the player's. The controller lookup, the hero list and the player's
// statistics all go by it.
constexpr int kPlayerUID = 0;
}

// ---- start

void CombatGameMode::Start() { StartRoutine(StartRoutine_()); }

// Holds the battle back until its data and arena are there, because InitRefs searches the scene
// once and BeginPlay reads the settings straight away.
engine::Routine CombatGameMode::StartRoutine_() {
  // The settings and catalogues come from the registry, which may still be reading its files.
  while (Configs::Get() != nullptr && Configs::Get()->IsLoading()) co_await engine::NextFrame{};
  // The arena of a battle scene is read from its file and built a few frames in.
  if (auto* found = GetWorld().FindObjectOfType<ArenaSceneLoader>(true)) {
    // Kept as a reference that is tested again after each frame, so a loader destroyed while
    // loading ends the wait instead of being read.
    const engine::Ref<ArenaSceneLoader> loader(found);
    while (loader && !loader->IsDone()) co_await engine::NextFrame{};
    // Only a scene with an arena loader is held to this test; one without a loader goes straight
    // on to InitRefs.
    if (GetWorld().FindObjectOfType<CombatEnvironment>(true) == nullptr) {
      Fail("The battle scene has no arena");
      co_return;
    }
  }
  InitRefs();
  BeginPlay();
}

// Fills only the references that are still empty, so one assigned beforehand is kept. Env comes
// before CInit, because a missing set-up is created only where an arena exists and is then given
// that arena.
void CombatGameMode::InitRefs() {
  engine::World& world = GetWorld();
  if (!Env) Env = world.FindObjectOfType<CombatEnvironment>(true);
  if (!Loader) Loader = world.FindObjectOfType<HBPlugin::UILoaderBetween>(true);
  if (!CInit) CInit = world.FindObjectOfType<CombatInitialization>(true);
  // A battle scene carries its arena; the set-up comes with the game mode when the scene has none.
  if (!CInit && Env) {
    engine::GameObject* setUp = engine::GameObject::Create("CombatInitialization");
    CInit = setUp->AddComponent<CombatInitialization>();
  }
  if (!Cam) Cam = engine::Camera::Main();
  if (CombatInitialization* init = CInit.Get()) init->Environment = Env;
  if (!PPEffects) PPEffects = world.FindObjectOfType<PostProcessEffects>(true);
  if (!PPEffects) {
    // A vignette and a lens distortion, both off until an effect pulses them.
    auto profile = std::make_shared<engine::PostProcessProfile>();
    profile->AddSettings<engine::Vignette>()->Enabled = false;
    profile->AddSettings<engine::LensDistortion>()->Enabled = false;
    engine::GameObject* post = engine::GameObject::Create("PostProcessing");
    // The object is switched on again only after the volume and the effects share the same
    // profile.
    post->SetActive(false);
    post->AddComponent<engine::PostProcessVolume>()->Profile = profile;
    PPEffects = post->AddComponent<PostProcessEffects>();
    PPEffects->VProfile = profile;
    post->SetActive(true);
  }
  if (!Emo) Emo = EmojiController::Find(world);
  if (!Emo) Emo = EmojiController::Build(&Owner());
}

// Does nothing once a driver is attached, and reuses one that already sits on the camera. Without
// a main camera CamShake stays empty and a later call can try again.
void CombatGameMode::AttachCameraShake() {
  if (CamShake) return;
  engine::VirtualCamera* cam = MainCombatCam();
  if (cam == nullptr) return;
  CameraShakeDriver* driver = cam->Owner().GetComponent<CameraShakeDriver>();
  if (driver == nullptr) driver = cam->Owner().AddComponent<CameraShakeDriver>();
  if (!driver->Cam) driver->Cam = Cam;
  CamShake = driver;
}

// Starts the battle once. bBegun_ is set only after settings were found, so a call that failed for
// lack of them does not block another.
void CombatGameMode::BeginPlay() {
  if (bBegun_) {
    engine::Log::Warning("CombatGameMode: the battle has begun already", this);
    return;
  }
  if (CSettings == nullptr) CSettings = QVGameInstance::GetCurrentCombatSettings();
  if (CSettings == nullptr) {
    Fail("No combat settings for the battle");
    return;
  }
  bBegun_ = true;
  startData_ = GenerateStartData();
  CState = CombatState();
  CState.ActiveMaxPlayers = startData_.ActiveMaxPlayers;
  if (CombatInitialization* init = CInit.Get()) {
    // Both handlers are tied before InitializePlease, so a result raised within that call is not
    // missed.
    init->EventOnInitComplete.Add(this, &CombatGameMode::OnCombatInitialize);
    init->EventOnInitFailed.Add(this, &CombatGameMode::Fail);
    init->MinHintTime = CSettings->MinHintTime;
    // Controllers are tied as they are made, while controllers_ is still empty; the functions they
    // receive therefore look the player up at the time of the call.
    init->OnControllerMade = [this](CombatPawnController& Controller, bool) { TieToBattle(Controller); };
    init->InitializePlease(startData_);
  }
  QVGameInstance::SendCombatAnalytics(true, Mode(), nullptr, 0);
}

// The base makes the player alone, and modes with opponents override it. Without a profile or a
// saved mech the player gets a random one, owned by the player's own entry.
CombatStartData CombatGameMode::GenerateStartData() {
  TeamCounter = 0;
  CombatStartData data;
  if (CSettings != nullptr) data.ActiveMaxPlayers = CSettings->ActiveMaxPlayers;
  User* user = QVGameInstance::Exist() ? QVGameInstance::I()->Usr.Get() : nullptr;
  Davud::FMech* mech = user != nullptr ? (user->Data.MyMech ? &*user->Data.MyMech : nullptr) : nullptr;
  FCombatPlayer player = OpponentGeneration::GeneratePlayerData(QVGameInstance::GetUserName(), mech, TeamCounter);
  if (mech == nullptr) player.MechData = std::make_shared<Davud::FMech>(Davud::FMech::Random(""));
  data.Players.push_back(std::move(player));
  return data;
}

// ---- initialisation

void CombatGameMode::OnCombatInitialize(const std::vector<CombatPawnController*>& Controllers) {
  if (HBPlugin::UILoaderBetween* loader = Loader.Get()) {
    // The list is copied into the callback, which may run after the caller's list has gone.
    loader->ShowHideOverlay([this, list = Controllers] { OnInitRoutine(list); }, true);
  } else {
    OnInitRoutine(Controllers);
  }
}

// Turns the finished controllers into a running battle. The handlers are removed first, so another
// completion event cannot set the battle up twice. The state and the display are filled before the
// mode's hooks run.
void CombatGameMode::OnInitRoutine(const std::vector<CombatPawnController*>& Controllers) {
  if (CombatInitialization* init = CInit.Get()) {
    init->EventOnInitComplete.Remove(this, &CombatGameMode::OnCombatInitialize);
    init->EventOnInitFailed.Remove(this, &CombatGameMode::Fail);
  }
  controllers_.clear();
  std::vector<CombatHero> heroes;
  bool bHasPlayer = false;
  for (CombatPawnController* controller : Controllers) {
    if (controller == nullptr) continue;
    controllers_.emplace_back(controller);
    CombatHero hero;
    const CombatPawn* pawn = controller->Pawn();
    hero.bHasPawn = pawn != nullptr;
    // A controller without a pawn gets UID -1, which can never equal the player's 0.
    hero.UID = pawn != nullptr ? pawn->FCPlayer.UID : -1;
    hero.bPlayer = hero.UID == kPlayerUID;
    hero.bAlive = pawn != nullptr && pawn->Live();
    bHasPlayer = bHasPlayer || (hero.bPlayer && hero.bHasPawn);
    heroes.push_back(hero);
  }
  // Without the player's pawn nobody could win or lose: the battle would run for ever.
  if (!bHasPlayer) {
    Fail(kNoPlayer);
    return;
  }
  CState.OnCombatInitComplete(std::move(heroes));
  // The pools are filled by now: their explosions, built on active holders, shake nothing.
  AttachCameraShake();
  ICombatHud::Current().OnCombatInitComplete(CState);
  // Comes before the loop, so forbidden skills are in place when the opponents' levels are
  // adjusted.
  CombatPreInit();
  for (const auto& ref : controllers_) {
    CombatPawnController* controller = ref.Get();
    if (controller == nullptr) continue;
    controller->EventOnHeroDead.Add(this, &CombatGameMode::Controller_OnCombatHeroDead);
    controller->EventOnHeroDeadEnd.Add(this, &CombatGameMode::Controller_EventOnHeroDeadEnd);
    if (controller != PlayerController()) AdjustLevelForAI(*controller);
    controller->bActive = true;
  }
  CombatPostInit();
  // Set after all the set-up. Until here Update counts no time, a death earns no kill, and the
  // opponents' IsBattleRunning answers false.
  CState.bRunning = true;
  if (CombatEnvironment* env = Env.Get()) {
    // Asked anew at each call, so no pawn pointer is kept. It gives no position while the player
    // is dead or has no pawn.
    env->PlayerPosition = [this]() -> std::optional<glm::vec3> {
      CombatPawnController* player = PlayerController();
      if (player == nullptr || player->Pawn() == nullptr || !player->Pawn()->Live()) return std::nullopt;
      return player->Pawn()->GetTransform().Position();
    };
    env->StartBattle();
  }
}

void CombatGameMode::CombatPreInit() {
  // CameraFOVMF scales from this value, so it is read before the battle can change the lens.
  if (engine::VirtualCamera* cam = MainCombatCam()) CamBaseFOV = cam->Lens.FieldOfView;
  if (CSettings == nullptr) return;
  for (const auto& ref : controllers_) {
    CombatPawnController* controller = ref.Get();
    if (controller == nullptr) continue;
    const bool bPlayer = controller == PlayerController();
    const auto& forbidden = bPlayer ? CSettings->ForbiddenSkillsForPlayer : CSettings->ForbiddenSkillsForAI;
    // An empty list in the settings leaves the controller's own list as it was.
    if (!forbidden.empty()) controller->ForbiddenSkills = forbidden;
  }
}

// Effects from stats go to every controller first, and the effects from the battle settings
// follow.
void CombatGameMode::CombatPostInit() {
  for (const auto& ref : controllers_) {
    if (CombatPawnController* controller = ref.Get()) controller->ApplyStatsEffects();
  }
  InitCombatSettingsEffects();
}

void CombatGameMode::InitCombatSettingsEffects() {
  if (CSettings == nullptr) return;
  for (const auto& ref : controllers_) {
    CombatPawnController* controller = ref.Get();
    if (controller == nullptr) continue;
    const bool bPlayer = controller == PlayerController();
    // Taken by reference, so the pointer passed below is to the settings' own entry and not to a
    // copy that ends with the loop pass.
    for (const FEffect& effect : bPlayer ? CSettings->PlayerEffects : CSettings->AIEffects) {
      controller->ApplyEffect(&effect);
    }
  }
}

// Opponents keep their level by default. An override has to bear repeated calls, since it runs at
// the start and again after each reuse of a pawn.
void CombatGameMode::AdjustLevelForAI(CombatPawnController&) {}

// ---- the match

void CombatGameMode::Update() {
  if (CState.bRunning) CState.CStatistics.ElapsedTime += engine::Time::DeltaTime();
}

void CombatGameMode::SyncHero(CombatPawnController& Controller, bool bAlive) {
  if (const CombatPawn* pawn = Controller.Pawn()) CState.SetHeroAlive(pawn->FCPlayer.UID, bAlive);
}

// First moment of a death. The pawn's own handling and the alive flag are updated even when the
// battle is not running; kills, experience and sounds need a running battle.
void CombatGameMode::Controller_OnCombatHeroDead(CombatPawnController* Controller, int KillerUID) {
  if (Controller == nullptr) return;
  Controller->HandlePawnDeath();
  SyncHero(*Controller, false);
  if (!CState.bRunning) return;
  OnCombatHeroDead_Routine(*Controller, KillerUID);
  OnCombatHeroDead_Svistoperdelki(KillerUID);
}

void CombatGameMode::OnCombatHeroDead_Routine(CombatPawnController& Controller, int KillerUID) {
  const CombatPawn* victim = Controller.Pawn();
  if (victim == nullptr) return;
  const int victimUID = victim->FCPlayer.UID;
  // A death by the victim's own hand (the safe area, its own blast) or by nobody counts nothing.
  const bool bCounted = CState.OnHeroKill(KillerUID, victimUID);
  // An uncounted death has no killer here, so nobody gains experience, but the display still hears
  // of it with the original UID.
  CombatPawnController* killer = bCounted ? GetController(KillerUID) : nullptr;
  if (killer != nullptr && killer->Pawn() != nullptr && CSettings != nullptr) {
    killer->AddXP(CSettings->ExpForKill, victim->GetTransform().Position());
  }
  ICombatHud::Current().HandleKill(CState, victim->FCPlayer, killer != nullptr ? killer->Pawn() : nullptr, KillerUID);
}

void CombatGameMode::OnCombatHeroDead_Svistoperdelki(int KillerUID) {
  // Lets only the first loss through. With y = 10 and 9 remaining, 10 equals 9 + 1 and the sound
  // plays; with 8 remaining, 10 is not 9 and it returns.
  if (CState.ActiveMaxPlayers.y != CState.RemainedPlayersCount() + 1) return;
  if (HBPlugin::Audio* audio = HBPlugin::Audio::I()) audio->PlaySound("VoiceFirstBlood");
  if (KillerUID == kPlayerUID) HBPlugin::VibroController::Vibrate(HBPlugin::VibroController::EVibroPower::MEDIUM);
}

// Second moment of a death. An extra life is used up first and skips OnHeroDead. Otherwise the
// death is entered in the state, and an opponent is either retired or brought back as a newcomer.
// The player's controller keeps its handlers, since a revive may still return it to the battle.
// Each path ends with the end test.
void CombatGameMode::Controller_EventOnHeroDeadEnd(CombatPawnController* Controller) {
  CombatPawn* pawn = Controller != nullptr ? Controller->Pawn() : nullptr;
  if (pawn == nullptr) {
    engine::Log::Error(kWentWrong, this);
    CheckCombatEnd();
    return;
  }
  if (pawn->Revives > 0) {
    --pawn->Revives;
    ReviveWithInvulnerability(*Controller);
  } else {
    const int uid = pawn->FCPlayer.UID;
    CState.OnHeroDead(uid);
    if (Controller != PlayerController()) {
      if (CState.ToSpawnAmount() <= 0) {
        // The handlers go before EndPlay, so ending the controller cannot come back into this
        // method.
        Controller->EventOnHeroDead.Remove(this, &CombatGameMode::Controller_OnCombatHeroDead);
        Controller->EventOnHeroDeadEnd.Remove(this, &CombatGameMode::Controller_EventOnHeroDeadEnd);
        CState.RemovePawn(uid);
        Controller->EndPlay();
      } else {
        ReusePawnAndController(*Controller);
      }
    }
  }
  CheckCombatEnd();
}

// Shared by extra lives and the revive offer. SyncHero takes back the dead mark set at the first
// moment of the death, and has to do so before the end is tested again.
void CombatGameMode::ReviveWithInvulnerability(CombatPawnController& Controller) {
  Controller.Revive();
  SyncHero(Controller, true);
  Controller.UseSkill(Configs::GetSkill("INVULNERABILITY"));
  Controller.UseSkill(Configs::GetSkill("INSTANT_RELOADING"));
}

// Brings a fallen opponent back as someone new: controller, pawn and UID stay, while position,
// name, skin and level are renewed.
void CombatGameMode::ReusePawnAndController(CombatPawnController& Controller) {
  CombatPawn* pawn = Controller.Pawn();
  if (pawn == nullptr) return;
  // Goes up before a place is looked for, so it also counts when no respawn point is found and the
  // pawn is retired.
  ++CState.ActiveMaxPlayers.x;
  engine::GameObject* point = nullptr;
  if (CombatEnvironment* env = Env.Get()) point = env->GetRespawnPoint();
  if (point == nullptr) {
    engine::Log::Warning(kNoSafeSpawn, this);
    Controller.EventOnHeroDead.Remove(this, &CombatGameMode::Controller_OnCombatHeroDead);
    Controller.EventOnHeroDeadEnd.Remove(this, &CombatGameMode::Controller_EventOnHeroDeadEnd);
    CState.RemovePawn(pawn->FCPlayer.UID);
    Controller.EndPlay();
    return;
  }
  // The pawn is moved while still dead, so it comes to life at the new place and not where it
  // fell.
  Controller.SetPawnPos(point->GetTransform().Position());
  pawn->FCPlayer.HeroName = RandomNames::GetName();
  Controller.Revive();
  SyncHero(Controller, true);
  // A new face: one of the battle's skins at random.
  if (CombatInitialization* init = CInit.Get(); init != nullptr && !init->MechTextures.empty()) {
    if (Davud::Mech* mech = pawn->MyMech.Get()) {
      const int pick = engine::Random::Range(0, static_cast<int>(init->MechTextures.size()));
      mech->SetActiveSkinTexture(init->MechTextures[static_cast<size_t>(pick)]);
    }
  }
  AdjustLevelForAI(Controller);
}

// A win goes straight to the end routine. A loss is held back for an offer if the mode allows one
// and none is in progress yet.
void CombatGameMode::CheckCombatEnd() {
  const CombatResult::EResult result = CState.IsCombatEnd();
  if (result == CombatResult::EResult::NONE) return;
  if (result == CombatResult::EResult::LOSE && IsReviveAvailable() && !CState.bPlayerReviveIsInProgress) {
    StartRoutine(ReviveRoutine());
    return;
  }
  StartEndRoutine(result, EndDelay);
}

// With 4 remaining an offer is made, with 3 it is not. Modes may override this.
bool CombatGameMode::IsReviveAvailable() { return CState.RemainedPlayersCount() > 3; }

// Without a game instance there are no ads to ask for, so the answer is yes. Otherwise a rewarded
// ad must be loaded and the player's revives must be below the limit.
bool CombatGameMode::IsReviveForAddAvailable() {
  if (!QVGameInstance::Exist()) return true;
  if (!Advorix::AdsManager::HasLoadedAd(Advorix::EAdType::REWARDED)) return false;
  return PlayerRevives() < RevivesForAddLimit;
}

int CombatGameMode::PlayerRevives() const {
  const CombatPlayerStatistics* stats = CState.CStatistics.Find(kPlayerUID);
  return stats != nullptr ? stats->Revives : 0;
}

// ---- the revive offer

engine::Routine CombatGameMode::ReviveRoutine() {
  // Set before the wait, so another end test during the delay does not start a second offer.
  CState.bPlayerReviveIsInProgress = true;
  co_await engine::WaitSeconds{ReviveOfferDelay};
  // The battle may have been ended meanwhile (the settings exit): no offer then.
  if (!CState.bRunning || !CState.bPlayerReviveIsInProgress) co_return;
  bReviveOfferOpen_ = true;
  ReviveOffer offer;
  if (CSettings != nullptr) offer.Cost = CSettings->ReviveCost;
  offer.CanAccept = [this] { return CanAcceptRevive(); };
  offer.OnSuccess = [this] { OnReviveSuccess(); };
  offer.OnExit = [this] { OnReviveExit(); };
  ICombatHud::Current().ShowRevivePanel(std::move(offer));
}

// The progress flag is already set during the delay, while the open flag is set only when the
// panel is about to show. Both are needed, so nothing can be accepted before the offer is made.
bool CombatGameMode::CanAcceptRevive() const {
  return CState.bRunning && CState.bPlayerReviveIsInProgress && bReviveOfferOpen_;
}

void CombatGameMode::OnReviveSuccess() {
  if (!CanAcceptRevive()) {
    engine::Log::Warning("A revive outside a running battle is refused", this);
    return;
  }
  // Closed before the revive, so a second success call for the same offer is refused.
  bReviveOfferOpen_ = false;
  if (CombatPawnController* player = PlayerController()) ReviveWithInvulnerability(*player);
  CState.bPlayerReviveIsInProgress = false;
  // The opponents may have fallen while the offer was open; the revived player is then the last
  // one and wins.
  if (CState.RemainedPlayersCount() == 1) StartEndRoutine(CombatResult::EResult::WIN, 0.5f);
  // Counted after a possible end was started, yet still part of the result, because EndRoutine
  // waits half a second before it builds it.
  CState.CStatistics.OnRevive(kPlayerUID);
}

void CombatGameMode::OnReviveExit() {
  // Also covers an exit reported after the end has closed the offer: the flag is already down, so
  // no second end is asked for.
  if (!bReviveOfferOpen_) return;
  bReviveOfferOpen_ = false;
  CState.bPlayerReviveIsInProgress = false;
  const CombatResult::EResult result = CState.IsCombatEnd();
  if (result != CombatResult::EResult::NONE) StartEndRoutine(result, 0.5f);
}

// ---- the end

void CombatGameMode::StartEndRoutine(CombatResult::EResult Result, float Delay) {
  if (!CState.bRunning) {
    engine::Log::Info(kAlreadyEnding, this);
    return;
  }
  // Cleared at once and not after the delay, so kills during the delay count nothing and further
  // requests for an end stop above.
  CState.bRunning = false;
  // An offer still in its delay is cancelled too: ReviveRoutine finds the flags down when it wakes
  // and shows nothing.
  if (bReviveOfferOpen_ || CState.bPlayerReviveIsInProgress) {
    bReviveOfferOpen_ = false;
    CState.bPlayerReviveIsInProgress = false;
    ICombatHud::Current().CloseRevivePanel();
  }
  ToggleOutlineForPawns(false);
  StartRoutine(EndRoutine(Result, Delay));
}

// The result is built after the wait and after the arena has stopped, so it reads the statistics
// as they stand then.
engine::Routine CombatGameMode::EndRoutine(CombatResult::EResult Result, float Delay) {
  if (Delay > 0.0f) co_await engine::WaitSeconds{Delay};
  if (CombatEnvironment* env = Env.Get()) env->EndPlay();
  EndPlay(GetCombatResult(Result));
}

void CombatGameMode::ToggleOutlineForPawns(bool bOn) {
  for (const auto& ref : controllers_) {
    CombatPawnController* controller = ref.Get();
    CombatPawn* pawn = controller != nullptr ? controller->Pawn() : nullptr;
    if (pawn == nullptr) continue;
    if (Davud::Mech* mech = pawn->MyMech.Get()) mech->ToggleOutline(bOn);
  }
}

CombatResult CombatGameMode::GetCombatResult(CombatResult::EResult Result) {
  CombatResult out;
  out.Result = Result;
  out.Mode = Mode();
  out.SubMode = QVGameInstance::GetCombatSubMode();
  out.PlayerStats = CState.GetPlayerStatistics(
      [this](const CombatPlayerStatistics& stats, int maxPlayers) { return CalculatePerfomance(stats, maxPlayers); });
  // Has to follow the statistics, because the reward is worked out from the performance stored in
  // them.
  out.Reward = GetCombatReward(out.PlayerStats);
  return out;
}

std::vector<HBPlugin::Item> CombatGameMode::GetCombatReward(const CombatPlayerStatistics& Stats) {
  if (CSettings == nullptr) return {};
  const int achievements = Stats.Achievements ? static_cast<int>(Stats.Achievements->size()) : 0;
  return CSettings->GetReward(Stats.Perfomance, achievements);
}

float CombatGameMode::CalculatePerfomance(const CombatPlayerStatistics& Stats, int MaxPlayers) {
  return CombatPerfomance::Base(Stats, MaxPlayers);
}

// Closes the battle once; bEnded_ turns away a second call. The order matters: the reward is
// stored before the result is kept and shown, then the profile and the pawns are dealt with, and
// outside listeners come last, so they find all of that done.
void CombatGameMode::EndPlay(const CombatResult& Result) {
  if (bEnded_) {
    engine::Log::Info(kAlreadyEnding, this);
    return;
  }
  bEnded_ = true;
  // The battle is over: the joystick no longer steers anyone.
  if (auto* player = dynamic_cast<QV::PlayerController*>(PlayerController()); player != nullptr && player->JInput) {
    player->JInput->SetJoystickEnabled(false);
  }
  // Adding the reward writes into each won loot box's item the slot it went to (-1: none was
  // free); the end screen and everything after read the result with those slots.
  CombatResult rewarded = Result;
  EndPlayAddReward(rewarded);
  CState.CResult = rewarded;
  ICombatHud::Current().OnCombatEnd(rewarded, Mode());
  EndPlayUpdateStats(rewarded);
  EndPlayDestroyPawns(rewarded);
  QVGameInstance::OnCombatEndResult(rewarded);
  EventOnCombatEnded.Raise(rewarded);
  if (OnAnyCombatEnded) OnAnyCombatEnded(rewarded);
}

// Gives a new controller its view of the battle. The player's holds a pointer to CState, which
// stays valid when BeginPlay assigns a fresh state, as the member keeps its address. An opponent
// gets functions that query the mode when called.
void CombatGameMode::TieToBattle(CombatPawnController& Controller) {
  if (auto* player = dynamic_cast<QV::PlayerController*>(&Controller)) {
    player->Battle = &CState;
    return;
  }
  auto* ai = dynamic_cast<AIController*>(&Controller);
  if (ai == nullptr) return;
  ai->Environment = Env;
  ai->IsBattleRunning = [this] { return CState.bRunning; };
  ai->PlayerPawn = [this]() -> CombatPawn* {
    CombatPawnController* player = PlayerController();
    return player != nullptr ? player->Pawn() : nullptr;
  };
  ai->IsOnScreen = [this](const glm::vec3& Position) {
    engine::Camera* cam = Cam.Get();
    if (cam == nullptr) return false;
    const glm::vec3 viewport = cam->WorldToViewportPoint(Position);
    // A point behind the camera can still fall within 0 to 1 on x and y, so depth is tested as
    // well: (0.5, 0.5, -3) is not on screen, (0.5, 0.5, 3) is. The edges count as on screen.
    return viewport.z > 0.0f && viewport.x >= 0.0f && viewport.x <= 1.0f && viewport.y >= 0.0f && viewport.y <= 1.0f;
  };
}

void CombatGameMode::EndPlayAddReward(CombatResult& Result) {
  if (!QVGameInstance::Exist()) return;
  User* user = QVGameInstance::I()->Usr.Get();
  if (user != nullptr && user->Inv) user->Inv->Add(Result.Reward, true);
}

void CombatGameMode::EndPlayUpdateStats(const CombatResult& Result) {
  if (!QVGameInstance::Exist()) return;
  QVGameInstance* game = QVGameInstance::I();
  if (User* user = game->Usr.Get()) user->CombatEnd_UpdateStats(Result);
  if (QVUtils* utils = game->QVUtils.Get()) utils->RateGame(nullptr);
  game->LastReward = Result.Reward;
}

// Ends the living opponents but keeps the player's pawn, which is only stopped. The handlers are
// removed first, so these deaths start no kill or end handling.
void CombatGameMode::EndPlayDestroyPawns(const CombatResult&) {
  CombatPawnController* player = PlayerController();
  for (const auto& ref : controllers_) {
    CombatPawnController* controller = ref.Get();
    if (controller == nullptr) continue;
    controller->EventOnHeroDead.Remove(this, &CombatGameMode::Controller_OnCombatHeroDead);
    controller->EventOnHeroDeadEnd.Remove(this, &CombatGameMode::Controller_EventOnHeroDeadEnd);
    if (controller == player) continue;
    if (controller->Pawn() != nullptr && controller->Pawn()->Live()) {
      controller->HandlePawnDeath();
      controller->EndPlay();
    }
  }
  if (player != nullptr && player->Pawn() != nullptr) {
    player->bActive = false;
    // A zero move clears the last steering input, which would otherwise stay in force.
    if (CombatMovement2D* move = player->Pawn()->MoveComp.Get()) move->Move(glm::vec2(0.0f));
  }
}

// ---- leaving

void CombatGameMode::OnHomeClick() {
  // With a game instance the way leads to the lobby; without one the battle's own scene is loaded
  // again, if the settings name one. The loader, when present, covers the change and calls this.
  auto leave = [this] {
    if (QVGameInstance::Exist()) {
      QVGameInstance::I()->LoadLobby();
      return;
    }
    const std::string scene = CSettings != nullptr ? CSettings->GetSceneName() : std::string();
    if (!scene.empty()) GetWorld().LoadScene(scene);
  };
  if (HBPlugin::UILoaderBetween* loader = Loader.Get()) {
    loader->Show(leave, false);
  } else {
    leave();
  }
}

void CombatGameMode::Settings_Exit() {
  if (!CState.bRunning) {
    engine::Log::Info(kAlreadyEnding, this);
    return;
  }
  // The place is written before the end is started, so the result built later already holds it.
  CState.CStatistics.UpdatePlace(kPlayerUID, 99);
  StartEndRoutine(CombatResult::EResult::LOSE, 1.2f);
}

// Can be reached at any stage of the set-up. Listeners hear the reason before the lobby starts
// loading.
void CombatGameMode::Fail(const std::string& Why) {
  engine::Log::Error(Why, this);
  CState.bRunning = false;
  EventOnCombatFailed.Raise(Why);
  if (OnAnyCombatFailed) OnAnyCombatFailed(Why);
  if (QVGameInstance::Exist()) QVGameInstance::I()->LoadLobby();
}

// The set-up and the controllers may outlive the mode, so their events must not keep calling it.
// This matters when it is destroyed during initialisation or in the middle of a battle.
void CombatGameMode::OnDestroy() {
  if (CombatInitialization* init = CInit.Get()) {
    init->EventOnInitComplete.Remove(this, &CombatGameMode::OnCombatInitialize);
    init->EventOnInitFailed.Remove(this, &CombatGameMode::Fail);
  }
  for (const auto& ref : controllers_) {
    if (CombatPawnController* controller = ref.Get()) {
      controller->EventOnHeroDead.Remove(this, &CombatGameMode::Controller_OnCombatHeroDead);
      controller->EventOnHeroDeadEnd.Remove(this, &CombatGameMode::Controller_EventOnHeroDeadEnd);
    }
  }
}

// ---- camera

engine::VirtualCamera* CombatGameMode::MainCombatCam() const {
  const CombatInitialization* init = CInit.Get();
  return init != nullptr ? init->MainVCam.Get() : nullptr;
}

void CombatGameMode::CameraFOVMF(float Factor) {
  // Written as a negated comparison so that NaN is turned away too. A zero or infinite factor
  // would spoil the running product for good.
  if (!(Factor > 0.0f) || !std::isfinite(Factor)) return;
  // The product itself is not limited, so an inverse factor undoes an earlier one exactly enough.
  // With base 60, maximum 80 and modifier 1, a factor of 1.5 gives 90, shown as 80; a factor of
  // 0.5 then gives 0.75 and 45, shown as 60.
  CameraFOVModifier *= Factor;
  engine::VirtualCamera* cam = MainCombatCam();
  if (cam == nullptr) return;
  // A maximum below the base is raised to the base, because clamp needs its lower bound not to
  // exceed the upper.
  const float upper = std::max(CamBaseFOV, CamMaxFOV);
  cam->Lens.FieldOfView = std::clamp(CameraFOVModifier * CamBaseFOV, CamBaseFOV, upper);
}

// Only the player's own pawn may change the view; the same effect on an opponent leaves the camera
// alone.
void CombatGameMode::CameraFOVMF(float Factor, const CombatPawn* Source) {
  const CombatPawnController* player = PlayerController();
  if (Source == nullptr || player == nullptr || player->Pawn() != Source) return;
  CameraFOVMF(Factor);
}

// ---- lookups

CombatPawnController* CombatGameMode::PlayerController() const {
  // Goes by the pawn's UID, so the answer is null before initialisation has filled the list and
  // whenever the player has no pawn. Callers test for that.
  for (const auto& ref : controllers_) {
    CombatPawnController* controller = ref.Get();
    if (controller != nullptr && controller->Pawn() != nullptr && controller->Pawn()->FCPlayer.UID == kPlayerUID) {
      return controller;
    }
  }
  return nullptr;
}

// Finds a participant whose pawn is still there; an unknown UID gives null, which the kill
// handling takes as no killer to reward.
CombatPawnController* CombatGameMode::GetController(int UID) const {
  for (const auto& ref : controllers_) {
    CombatPawnController* controller = ref.Get();
    if (controller != nullptr && controller->Pawn() != nullptr && controller->Pawn()->FCPlayer.UID == UID) {
      return controller;
    }
  }
  return nullptr;
}

}  // namespace QV
