#pragma once
// The one object that lives from the first frame to the end of the run. Its object carries the
// player profile, the loot-box controller, the task master, the locale, the audio manager, the
// review prompt and the cloud-save service. It runs the start-up, moves the player between the
// loading, lobby and battle scenes, saves the player's data as a whole and relays the game
// events the daily tasks count. Its static accessors answer with neutral values when no instance
// exists (a battle scene started on its own), so any scene may call them in any order.
//
// Saving: every whole save also flushes the preference store, so data written by a save survives
// the process being killed right after it; the instance also saves when the application goes to
// the background and when its object is destroyed (the application quits).

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/platform/Analytics.h"
#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"
#include "framework/managers/AManager.h"
#include "game/core/config/ECombatMode.h"
#include "game/core/mech/FMech.h"
#include "game/core/profile/CombatResult.h"

namespace HBPlugin {
class ACloudService;
class ATaskMaster;
class Audio;
class Locale;
class LootBoxController;
}  // namespace HBPlugin

namespace Notifications {
class QVNotifications;
}

namespace QV {

class CombatSettingsSO;
class Configs;
class QVUtils;
class User;

class QVGameInstance : public HBPlugin::AManager<QVGameInstance> {
 public:
  using OnCombatResult = engine::Event<const CombatResult&>;
  using OnMechPartUp = engine::Event<const HBPlugin::Item&>;
  using OnLootBoxReward = engine::Event<const HBPlugin::FLootBox&, int, const std::vector<HBPlugin::Item>&>;

  /// Preferences read at start-up ("ModeChosen" defaults to ARCADE).
  static constexpr const char* kVibrationPref = "VibrOnOff";
  static constexpr const char* kModeChosenPref = "ModeChosen";
  static constexpr const char* kLobbyScene = "Lobby";
  /// What GetUserName gives without an instance.
  static constexpr const char* kNeutralUserName = "YOU";

  OnCombatResult EventOnCombatResult;
  OnMechPartUp EventOnMechPartUp;
  OnLootBoxReward EventOnLootBoxOpen;

  /// The configuration registry; the game reads it through its static accessors.
  engine::Ref<Configs> C;
  engine::Ref<HBPlugin::Locale> Locale;
  engine::Ref<::Notifications::QVNotifications> GameNotificationsManager;
  engine::Ref<HBPlugin::Audio> AudioManager;
  engine::Ref<::QV::QVUtils> QVUtils;
  engine::Ref<HBPlugin::ACloudService> CService;
  engine::Ref<HBPlugin::LootBoxController> LBController;
  /// Reward list of the last finished match.
  std::vector<HBPlugin::Item> LastReward;
  engine::Ref<User> Usr;
  engine::Ref<HBPlugin::ATaskMaster> TMaster;
  ECombatMode SelectedMode = ECombatMode::ARCADE;

  bool DontDOnLoad() const override { return true; }
  /// The start-up sequence: profile, loot boxes, locale, audio, tasks, settings, save.
  void StartUp() override;

  // --- static accessors (neutral values without an instance)
  /// The profile's statistic; 0.
  static float GetStat(std::string_view Key);
  /// SelectedMode; QUICK_MATCH.
  static ECombatMode GetSelectedGameMode();
  /// The current arcade stage's sub-mode in the arcade; NONE.
  static ECombatSubMode GetCombatSubMode();
  /// The settings of the selected mode (the current stage's in the arcade); the quick match's.
  static CombatSettingsSO* GetCurrentCombatSettings();
  /// A copy of the profile's mech record; without one a random mech, new at each call. The
  /// caller owns what it gets: no later call changes it. The live record is Usr->Data.MyMech.
  static Davud::FMech GetUserMechData();
  /// The profile's name; "YOU".
  static std::string GetUserName();
  /// The profile's UpdateStat; nothing.
  static void UpdateStats(std::string_view Key, int Delta, bool bSet);
  /// Saves the whole player data; nothing.
  static void Save();
  /// Raises EventOnCombatResult; nothing.
  static void OnCombatEndResult(const CombatResult& Result);
  /// Raises EventOnMechPartUp; nothing.
  static void OnMechPartUpgrade(const HBPlugin::Item& PartItem);
  /// Sends "combat_start" or "combat_end"; nothing. `CResult` may be null for the start.
  static void SendCombatAnalytics(bool bStart, ECombatMode Mode, const CombatResult* CResult, int PerfInt);
  /// The parameters SendCombatAnalytics sends, built without sending (also without an instance).
  static engine::AnalyticsParams BuildCombatAnalytics(bool bStart, ECombatMode Mode, const CombatResult* CResult,
                                                      int PerfInt);

  /// Also told of every game analytics event sent through the instance (tests, tools).
  static inline std::function<void(const std::string&, const engine::AnalyticsParams&)> AnalyticsSink;
  /// "upgrade" with its cost ("ad" or the currency's UID), through the analytics facade.
  static void SendUpgradeAnalytics(const std::string& Cost);

  // --- scene changes (through I)
  /// Stops the loot-box timer and loads the battle scene GetSceneName gives.
  void LoadCombat();
  /// The next battle scene of the selected mode's settings; empty when there are none.
  std::string GetSceneName();
  /// Starts the loot-box timer and loads "Lobby".
  void LoadLobby();
  void OnCombatEndInternal(const CombatResult& Result);
  void OnMechPartUpgradeInternal(const HBPlugin::Item& PartItem);

  /// Whole save of this instance: profile (with inventory, loot boxes, rating and arcade), tasks,
  /// then the preference store is flushed.
  void SaveAll();
  /// Whether the loot-box controller has loaded its slots; before that the profile's saves leave
  /// the stored slots alone.
  bool LootBoxesStarted() const { return bLootBoxesStarted; }
  /// The scene the last LoadCombat / LoadLobby asked for (also when no such scene is registered).
  const std::string& LastRequestedScene() const { return lastRequestedScene_; }
  /// Whether StartUp has run (before it, nothing is saved on pause or destruction).
  bool IsStartedUp() const { return bStartedUp; }

  /// The game's own box catalogue (the file the registry names too) and daily tasks.
  static constexpr const char* kLootBoxConfigAddress = "config/economy/LootBoxes";
  static constexpr const char* kTaskConfigAddress = "config/tasks/Tasks";
  /// Where the loot-box and task assets come from when their components have none set. The
  /// loot-box controller takes the registry's catalogue whenever the registry has one, so the
  /// slots, the rewards that grant boxes and the shop all know the same boxes; the address is
  /// read only without it.
  std::string LootBoxConfigAddress = kLootBoxConfigAddress;
  std::string TaskConfigAddress = kTaskConfigAddress;

  /// The mode a stored "ModeChosen" value stands for: QUICK_MATCH, ARCADE or BOSS_DUEL; any other
  /// value (none of the modes, or one without battles) is ARCADE, with a warning.
  static ECombatMode StoredModeChosen(int Value);

 protected:
  void Start() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  /// Loads the assets the components lack, then asks the cloud-save service to load.
  engine::Routine PrepareAndLoadCloud();
  void OnCloudLoaded(bool bResult);
  void OnLoadingComplete();
  void OnLocaleInitDone(bool bRead);
  void HandleLootBoxReward(const HBPlugin::FLootBox& Box, int Amount, const std::vector<HBPlugin::Item>& Rewards);
  void RequestScene(const std::string& Scene);

  bool bLootBoxesStarted = false;
  bool bStartedUp = false;
  std::string lastRequestedScene_;
};

}  // namespace QV
