/*
 * Carries the application from its first frame to the first playable scene, and then serves as the
 * hub for saving, scene changes, rewards and battle events. Start runs PrepareAndLoadCloud; the
 * cloud report leads to OnCloudLoaded, which calls LoadingGameMode::Load, and that calls back into
 * StartUp. The mode's completion event then chooses between battle and lobby. Saving on pause or
 * destruction is held back until StartUp has set bStartedUp, so values that were never loaded
 * don't replace stored ones. The static functions allow for a missing instance.
 */
#include "game/core/app/QVGameInstance.h"

#include <utility>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "framework/audio/Audio.h"
#include "framework/locale/Locale.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/persistence/ACloudService.h"
#include "framework/persistence/Persistence.h"
#include "framework/tasks/ATaskMaster.h"
#include "game/core/analytics/AnalyticsEvents.h"
#include "game/core/analytics/AnalyticsManager.h"
#include "game/core/app/LoadingGameMode.h"
#include "game/core/config/ArcadeProgress.h"
#include "game/core/config/CombatSettingsSO.h"
#include "game/core/config/Configs.h"
#include "game/core/notifications/QVNotifications.h"
#include "game/core/profile/ProfileConfig.h"
#include "game/core/profile/Stats.h"
#include "game/core/profile/User.h"
#include "game/core/tasks/DavudTaskFactory.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/UILobby.h"

namespace QV {

namespace {

void StartUpLine(const std::string& step, const engine::Object* context) {
  engine::Log::Info("Start-up: " + step, context);
}

}  // namespace

// ---- start-up -------------------------------------------------------------------------------

void QVGameInstance::Start() { StartRoutine(PrepareAndLoadCloud()); }

// Fills in the loot-box and task data where they are still missing, then asks for the cloud save.
// It runs across frames, so no step after a co_await may rely on a component pointer fetched
// before it.
engine::Routine QVGameInstance::PrepareAndLoadCloud() {
  // The registry's content (initial inventory, part catalogue, ...) is read before the profile.
  // A plain loop: a condition awaited from here was destroyed twice by the compiler's coroutine
  // code (gcc 12).
  while (C && C->IsLoading()) co_await engine::NextFrame{};
  // The loot-box and task assets are what the editor set on the instance's template; here they
  // arrive through the asset registry before anything reads the stored slots or tasks.
  engine::AssetRegistry& assets = engine::AssetRegistry::Of(GetWorld());
  HBPlugin::LootBoxController* boxes = LBController.Get();
  // The registry's catalogue is the first choice; the address below is tried just when Data is
  // still null after this.
  if (boxes != nullptr && boxes->Data == nullptr && Configs::Get() != nullptr && Configs::Get()->LootBoxes) {
    boxes->Data = Configs::Get()->LootBoxes;
  }
  if (boxes != nullptr && boxes->Data == nullptr && !LootBoxConfigAddress.empty()) {
    auto handle = assets.LoadConfig<HBPlugin::LootBoxConfigSO>(LootBoxConfigAddress);
    co_await handle;
    // Whatever was set meanwhile (the registry's catalogue, a tool's) stays.
    HBPlugin::LootBoxController* live = LBController.Get();
    // Frames may have passed during the wait and the component may be gone, so this uses the
    // pointer fetched anew, not the earlier one.
    if (live != nullptr && live->Data == nullptr) live->Data = handle.Shared();
  }
  HBPlugin::ATaskMaster* tasks = TMaster.Get();
  // Tasks that were given beforehand are left alone, and an empty address means no load.
  if (tasks != nullptr && tasks->AllTasks == nullptr && !TaskConfigAddress.empty()) {
    auto handle = assets.LoadConfig<HBPlugin::TaskConfigSO>(TaskConfigAddress);
    co_await handle;
    HBPlugin::ATaskMaster* live = TMaster.Get();
    if (live != nullptr && live->AllTasks == nullptr) live->AllTasks = handle.Shared();
  }
  if (HBPlugin::ACloudService* cloud = CService.Get()) {
    // Subscribed before the load is asked for, so a service that reports from inside CloudLoad is
    // heard too.
    cloud->EventOnCloudSaveLoaded.Add(this, &QVGameInstance::OnCloudLoaded);
    cloud->CloudLoad();
  } else {
    // Without a cloud service the start goes on as if it had reported; the handler doesn't read
    // the result.
    OnCloudLoaded(false);
  }
}

void QVGameInstance::OnCloudLoaded(bool /*bResult*/) {
  // The handler removes itself first, so a later cloud load doesn't start the loading sequence
  // again.
  if (HBPlugin::ACloudService* cloud = CService.Get()) {
    cloud->EventOnCloudSaveLoaded.Remove(this, &QVGameInstance::OnCloudLoaded);
  }
  StartUpLine("cloud load reported", this);
  // Load is what calls StartUp. When there is no mode, this path leaves bStartedUp false, and a
  // pause or the end of the application saves nothing.
  if (!LoadingGameMode::Exist()) {
    StartUpLine("no loading game mode; nothing more starts", this);
    return;
  }
  LoadingGameMode* loading = LoadingGameMode::I();
  // Added before Load, so the completion can't be raised before anyone listens.
  loading->EventOnLoadingComplete.Add(this, &QVGameInstance::OnLoadingComplete);
  loading->Load();
}

// Starts each component that is present, in a fixed order, and skips missing ones. The profile
// comes first because later steps build on it: loot-box rewards go into its inventory, and the
// save at the end writes it.
void QVGameInstance::StartUp() {
  AManager::StartUp();
  if (User* user = Usr.Get()) {
    user->BeginPlay();
    StartUpLine("profile loaded", this);
  }
  if (HBPlugin::LootBoxController* boxes = LBController.Get()) {
    boxes->BeginPlay();
    // Remembers whether there was box data at the start; BeginPlay is called either way.
    bLootBoxesStarted = boxes->Data != nullptr;
    boxes->EventOnLootBoxOpenReward.Add(this, &QVGameInstance::HandleLootBoxReward);
    StartUpLine("loot boxes started", this);
  }
  if (HBPlugin::Locale* locale = Locale.Get()) {
    // Subscribed before Init, so the report is not lost however soon it comes. The notifications
    // wait for it.
    locale->OnInitDone.Add(this, &QVGameInstance::OnLocaleInitDone);
    locale->Init();
    StartUpLine("locale initialising", this);
  }
  if (HBPlugin::Audio* audio = AudioManager.Get()) {
    audio->Init();
    StartUpLine("audio initialised", this);
  }
  if (HBPlugin::ATaskMaster* tasks = TMaster.Get()) {
    tasks->BeginPlay(std::make_unique<DavudTaskFactory>());
    StartUpLine("tasks started", this);
  }
  // The defaults decide the first run: with no stored values, vibration is off and the mode is
  // ARCADE. Just the stored value 1 turns vibration on.
  engine::Platform::Haptics()->SetEnabled(engine::Prefs::GetInt(kVibrationPref, 0) == 1);
  SelectedMode = StoredModeChosen(engine::Prefs::GetInt(kModeChosenPref, static_cast<int>(ECombatMode::ARCADE)));
  StartUpLine(std::string("settings read: mode ") + CombatModeName(SelectedMode), this);
  // From here on a pause or destruction may write, since the profile and the tasks have been
  // started. The first save follows at once.
  bStartedUp = true;
  SaveAll();
  StartUpLine("saved", this);
}

// Accepts a stored number only when it names one of the three playable modes. TBA and numbers
// without an enumerator both leave the switch and become ARCADE, with a warning that shows the
// number.
ECombatMode QVGameInstance::StoredModeChosen(int Value) {
  switch (static_cast<ECombatMode>(Value)) {
    case ECombatMode::QUICK_MATCH:
    case ECombatMode::ARCADE:
    case ECombatMode::BOSS_DUEL: return static_cast<ECombatMode>(Value);
    case ECombatMode::TBA: break;
  }
  // A mode with no battle settings would leave the player in the loading scene for good.
  engine::Log::Warning("QVGameInstance: the stored " + std::string(kModeChosenPref) + " " + std::to_string(Value) +
                       " is not a mode the game plays; " + CombatModeName(ECombatMode::ARCADE) + " is used");
  return ECombatMode::ARCADE;
}

void QVGameInstance::OnLocaleInitDone(bool /*bRead*/) {
  // Removed so that another Init of the locale doesn't initialise the notifications a second time.
  // Whether the table was read makes no difference to what follows.
  if (HBPlugin::Locale* locale = Locale.Get()) locale->OnInitDone.Remove(this, &QVGameInstance::OnLocaleInitDone);
  if (::Notifications::QVNotifications* notifications = GameNotificationsManager.Get()) {
    // The loot boxes and tasks are handed over before Init, so they are in place when it runs.
    notifications->LBController = LBController;
    notifications->TMaster = TMaster;
    notifications->Init();
    StartUpLine("locale ready; notifications initialised", this);
  } else {
    StartUpLine("locale ready; no notification manager", this);
  }
}

void QVGameInstance::OnLoadingComplete() {
  if (LoadingGameMode::Exist()) {
    LoadingGameMode::I()->EventOnLoadingComplete.Remove(this, &QVGameInstance::OnLoadingComplete);
  }
  // A player with no counted battle goes straight into one and sees the lobby from the next start
  // on. A missing profile reads as 0 and takes the same way.
  if (GetStat(Stats::TotalBattles) <= 0.0f) {
    LoadCombat();
  } else {
    LoadLobby();
  }
}

// ---- saving ---------------------------------------------------------------------------------

void QVGameInstance::SaveAll() {
  // The records are written together and reach storage in the one save below.
  const HBPlugin::Persistence::FlushScope flush;
  if (User* user = Usr.Get()) user->Save();
  if (HBPlugin::ATaskMaster* tasks = TMaster.Get()) tasks->Save();
  // A failed write is logged and not raised, so a pause or a shutdown carries on.
  if (!engine::Prefs::Save()) engine::Log::Error("QVGameInstance: the preference store could not be saved", this);
}

void QVGameInstance::OnApplicationPause(bool paused) {
  // A paused application may be ended without another call, so the state is written on the way
  // out; resuming writes nothing.
  if (paused && bStartedUp) SaveAll();
}

void QVGameInstance::OnDestroy() {
  // OnCloudLoaded has usually removed this handler already; the repeat covers an instance
  // destroyed before the cloud reported.
  if (HBPlugin::ACloudService* cloud = CService.Get()) {
    cloud->EventOnCloudSaveLoaded.Remove(this, &QVGameInstance::OnCloudLoaded);
  }
  if (HBPlugin::LootBoxController* boxes = LBController.Get()) {
    boxes->EventOnLootBoxOpenReward.Remove(this, &QVGameInstance::HandleLootBoxReward);
  }
  // The instance goes with the application: what changed since the last save is kept.
  if (bStartedUp) SaveAll();
}

// ---- loot boxes -----------------------------------------------------------------------------

void QVGameInstance::HandleLootBoxReward(const HBPlugin::FLootBox& Box, int Amount,
                                         const std::vector<HBPlugin::Item>& Rewards) {
  User* user = Usr.Get();
  // The rewards are in the inventory before the lobby hub and the subscribers hear of them, so
  // both can read the new contents. This happens whether or not a lobby is loaded.
  if (user != nullptr && user->Inv) user->Inv->Add(Rewards, false);
  // The one call up into the lobby: its hub shows the opening when the lobby is loaded.
  if (LobbyGameMode::Exist()) {
    if (UILobby* hub = LobbyGameMode::I()->UILobby.Get()) hub->ShowOpenedBoxReward(Box, Rewards);
  } else {
    engine::Log::Info("QVGameInstance: no lobby hub to show the reward of box " + Box.UID, this);
  }
  EventOnLootBoxOpen.Raise(Box, Amount, Rewards);
}

// ---- scenes ---------------------------------------------------------------------------------

void QVGameInstance::LoadCombat() {
  if (HBPlugin::LootBoxController* boxes = LBController.Get()) {
    // The box tick stops for the battle, and LoadLobby starts it again. The test avoids toggling a
    // tick that already stands still.
    if (boxes->IsTicking()) boxes->ToggleTickCoroutine(false);
  }
  const std::string scene = GetSceneName();
  if (scene.empty()) {
    engine::Log::Error("QVGameInstance: no battle scene for mode " + std::string(CombatModeName(SelectedMode)), this);
  }
  RequestScene(scene);
}

std::string QVGameInstance::GetSceneName() {
  CombatSettingsSO* settings = ProfileConfig::Current().CombatSettings(SelectedMode);
  // A mode without settings gives an empty name, which LoadCombat reports as an error.
  return settings != nullptr ? settings->GetSceneName() : std::string();
}

void QVGameInstance::LoadLobby() {
  if (HBPlugin::LootBoxController* boxes = LBController.Get()) {
    // Starts the tick only when it is not running yet and there is box data to work on.
    if (!boxes->IsTicking() && boxes->Data != nullptr) boxes->ToggleTickCoroutine(true);
  }
  RequestScene(kLobbyScene);
}

// The single way to a new scene. The name is recorded and logged even when it is empty, but an
// empty one loads nothing and the current scene stays.
void QVGameInstance::RequestScene(const std::string& Scene) {
  lastRequestedScene_ = Scene;
  engine::Log::Info("QVGameInstance: scene '" + Scene + "' requested", this);
  if (!Scene.empty()) GetWorld().LoadScene(Scene);
}

// ---- events ---------------------------------------------------------------------------------

void QVGameInstance::OnCombatEndInternal(const CombatResult& Result) {
  if (EventOnCombatResult.HasSubscribers()) EventOnCombatResult.Raise(Result);
}

void QVGameInstance::OnMechPartUpgradeInternal(const HBPlugin::Item& PartItem) {
  if (EventOnMechPartUp.HasSubscribers()) EventOnMechPartUp.Raise(PartItem);
}

// ---- static accessors -----------------------------------------------------------------------

float QVGameInstance::GetStat(std::string_view Key) {
  // Zero also stands for a missing instance or user, so callers can't tell it from a stored zero.
  if (!Exist()) return 0.0f;
  const User* user = I()->Usr.Get();
  return user != nullptr ? user->GetStat(Key) : 0.0f;
}

// The fallback without an instance is QUICK_MATCH, not the ARCADE that StartUp assumes for a
// missing preference.
ECombatMode QVGameInstance::GetSelectedGameMode() { return Exist() ? I()->SelectedMode : ECombatMode::QUICK_MATCH; }

ECombatSubMode QVGameInstance::GetCombatSubMode() {
  // Just ARCADE has a sub-mode; NONE is also the answer when the profile's configuration names no
  // current one.
  if (!Exist() || I()->SelectedMode != ECombatMode::ARCADE) return ECombatSubMode::NONE;
  return ProfileConfig::Current().CurrentArcadeSubMode().value_or(ECombatSubMode::NONE);
}

CombatSettingsSO* QVGameInstance::GetCurrentCombatSettings() {
  return ProfileConfig::Current().CombatSettings(Exist() ? I()->SelectedMode : ECombatMode::QUICK_MATCH);
}

Davud::FMech QVGameInstance::GetUserMechData() {
  if (Exist()) {
    const User* user = I()->Usr.Get();
    if (user != nullptr && user->Data.MyMech) return *user->Data.MyMech;
  }
  // Reached without an instance, a user or a stored mech, so callers get a mech in those cases
  // too. It is drawn anew on each call, so a caller that needs the same one twice must keep it.
  return Davud::FMech::Random("");
}

std::string QVGameInstance::GetUserName() {
  if (!Exist()) return kNeutralUserName;
  const User* user = I()->Usr.Get();
  // A stored name is returned as it is, even if empty; the neutral name is for a missing user.
  return user != nullptr ? user->Data.Name : std::string(kNeutralUserName);
}

void QVGameInstance::UpdateStats(std::string_view Key, int Delta, bool bSet) {
  if (!Exist()) return;
  if (User* user = I()->Usr.Get()) user->UpdateStat(Key, static_cast<float>(Delta), bSet);
}

void QVGameInstance::Save() {
  if (Exist()) I()->SaveAll();
}

void QVGameInstance::OnCombatEndResult(const CombatResult& Result) {
  if (Exist()) I()->OnCombatEndInternal(Result);
}

void QVGameInstance::OnMechPartUpgrade(const HBPlugin::Item& PartItem) {
  if (Exist()) I()->OnMechPartUpgradeInternal(PartItem);
}

// Gathers what the event parameters are made from and leaves their layout to AnalyticsEvents.
// CResult may be null, for instance at a battle's start; Place and Kills then keep the input's
// defaults.
engine::AnalyticsParams QVGameInstance::BuildCombatAnalytics(bool bStart, ECombatMode Mode, const CombatResult* CResult,
                                                             int PerfInt) {
  BrimlockAnalytics::CombatAnalyticsInput input;
  input.Mode = Mode;
  // Every mode other than ARCADE takes the quick-match count, BOSS_DUEL included.
  input.ModeTotalBattles = GetStat(Mode == ECombatMode::ARCADE ? Stats::ArcadeTotalBattles : Stats::QMTotalBattles);
  input.TotalBattles = GetStat(Stats::TotalBattles);
  if (Mode == ECombatMode::ARCADE && Exist()) {
    User* user = I()->Usr.Get();
    // The arcade position is filled in only when the user has progress; otherwise the input's
    // default stays and no position is made up.
    if (const ArcadeProgress* progress = user != nullptr ? user->GetArcadeProgress() : nullptr) {
      input.Arcade = BrimlockAnalytics::CombatAnalyticsInput::ArcadePosition{
          progress->DifficultyIndex, progress->ChapterIndex, progress->CombatIndex};
    }
  }
  input.PerfInt = PerfInt;
  if (CResult != nullptr) {
    input.Place = CResult->PlayerStats.Place;
    input.Kills = CResult->PlayerStats.Kills;
  }
  return BrimlockAnalytics::AnalyticsEvents::CombatParams(bStart, input);
}

void QVGameInstance::SendCombatAnalytics(bool bStart, ECombatMode Mode, const CombatResult* CResult, int PerfInt) {
  if (!Exist()) return;
  const engine::AnalyticsParams params = BuildCombatAnalytics(bStart, Mode, CResult, PerfInt);
  const std::string name =
      bStart ? BrimlockAnalytics::AnalyticsEvents::kCombatStart : BrimlockAnalytics::AnalyticsEvents::kCombatEnd;
  // The last argument sends the batch at once, along with whatever was buffered before this event.
  BrimlockAnalytics::AnalyticsManager::CustomEvent(name, params, true);
  // The sink gets the same name and parameters, even when the analytics manager had to drop the
  // event.
  if (AnalyticsSink) AnalyticsSink(name, params);
}

void QVGameInstance::SendUpgradeAnalytics(const std::string& Cost) {
  BrimlockAnalytics::AnalyticsEvents::SendUpgrade(Cost);
  // Unlike the battle events, this needs no instance. The parameters are built a second time
  // because SendUpgrade takes only the cost and hands none back.
  if (AnalyticsSink)
    AnalyticsSink(BrimlockAnalytics::AnalyticsEvents::kUpgrade,
                  BrimlockAnalytics::AnalyticsEvents::UpgradeParams(Cost));
}

}  // namespace QV
