#pragma once
// The settings of one kind of battle: how long it lasts, how many mechs fight, what opponents may
// wear and use, what a revive costs, which scenes may host it and what it rewards. The quick
// match, arcade and boss-duel settings derive from it.
//
// JSON form: the fields below by name, plus "Class" naming the settings class (see
// CombatSettingsAsset); "PerfomanceReward" is the address of a progress-track asset.

#include <string>
#include <vector>

#include "framework/items/Item.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/core/catalog/FEffect.h"
#include "game/core/config/AssetRef.h"
#include "game/core/config/Vector2Int.h"

namespace QV {

class CombatSettingsSO {
 public:
  /// Seconds of a match; the safe area collapses over this time.
  float MatchTimeSec = 0.0f;
  /// x: mechs fighting at the same time; y: mechs in the whole match.
  Vector2Int ActiveMaxPlayers;
  /// Skin UIDs opponents may wear.
  std::vector<std::string> AIAvailableSkins;
  /// Experience the killer gets.
  int ExpForKill = 0;
  /// Price of one revive.
  HBPlugin::Item ReviveCost;
  /// Reward track indexed by performance in percent.
  AssetRef<const HBPlugin::ProgressConfigSO> PerfomanceReward;
  /// `Amount`: the reward at zero performance, `MaxAmount`: at full performance. An entry without
  /// type and UID counts as none.
  std::vector<HBPlugin::Item> CombatReward;
  /// Below this performance no "SOFT" or "HARD" resource is given.
  float MinPerfomanceForResourceReward = 0.5f;
  /// Share of an item's `MaxAmount` given per achievement.
  float BonusItemRewardPercent = 0.0f;
  /// Battle scenes that may host this kind of battle.
  std::vector<std::string> SceneNames;
  /// Names not yet drawn in the current pass of the bag; refilled from SceneNames.
  std::vector<std::string> AvailableScenes;
  /// Effects applied at the start to every opponent / to the player.
  std::vector<FEffect> AIEffects;
  std::vector<FEffect> PlayerEffects;
  /// Skill UIDs opponents never get / the player is never offered.
  std::vector<std::string> ForbiddenSkillsForAI;
  std::vector<std::string> ForbiddenSkillsForPlayer;
  /// Opponents show emoji.
  bool bUseEmoji = false;
  /// Least seconds the loading hint stays before the match starts.
  float MinHintTime = 5.0f;

  /// Where the asset came from, for log lines; not stored.
  std::string Name;

  CombatSettingsSO() = default;
  CombatSettingsSO(const CombatSettingsSO&) = default;
  CombatSettingsSO& operator=(const CombatSettingsSO&) = default;
  virtual ~CombatSettingsSO() = default;

  /// The class name written as "Class" ("CombatSettingsSO" here).
  virtual const char* ClassName() const { return "CombatSettingsSO"; }

  /// The next battle scene from a shuffle bag: every name of SceneNames once, in random order,
  /// before any repeats. Empty (with an error naming the asset) when SceneNames is empty.
  virtual std::string GetSceneName();

  /// The player's reward for a finished match with performance `Perfomance` (0 to 1; NaN counts
  /// as 0) and `AchievementCount` achievements: the performance track's reward of the level
  /// reached by round(performance x 100), then every reward item scaled between its `Amount` and
  /// `MaxAmount`, currencies left out below MinPerfomanceForResourceReward.
  std::vector<HBPlugin::Item> GetReward(float Perfomance, int AchievementCount) const;
  /// Appends a copy of `RewardItem` with `Amount` = `InitialAmount` + bonus and `MaxAmount` = the
  /// bonus alone: `AchievementCount` x max(1, ceil(BonusItemRewardPercent x MaxAmount)), 0 for no
  /// achievements. Sums saturate.
  void AddItem(const HBPlugin::Item& RewardItem, int InitialAmount, int AchievementCount,
               std::vector<HBPlugin::Item>& List) const;

  /// Logs (does not refuse) authoring slips as warnings naming the asset: no scene names, a match
  /// time or player counts that cannot make a match, an effect the battle cannot run.
  virtual void Validate() const;

  template <class V>
  void Fields(V& v) {
    std::string className = ClassName();
    v("Class", className);
    v("MatchTimeSec", MatchTimeSec);
    v("ActiveMaxPlayers", ActiveMaxPlayers);
    v("AIAvailableSkins", AIAvailableSkins);
    v("ExpForKill", ExpForKill);
    v("ReviveCost", ReviveCost);
    v("PerfomanceReward", PerfomanceReward);
    v("CombatReward", CombatReward);
    v("MinPerfomanceForResourceReward", MinPerfomanceForResourceReward);
    v("BonusItemRewardPercent", BonusItemRewardPercent);
    v("SceneNames", SceneNames);
    v("AvailableScenes", AvailableScenes);
    v("AIEffects", AIEffects);
    v("PlayerEffects", PlayerEffects);
    v("ForbiddenSkillsForAI", ForbiddenSkillsForAI);
    v("ForbiddenSkillsForPlayer", ForbiddenSkillsForPlayer);
    v("bUseEmoji", bUseEmoji);
    v("MinHintTime", MinHintTime);
  }

 protected:
  /// "<ClassName> '<Name>'", the start of every log line about this asset.
  std::string LogName() const;
  /// A warning for each effect of the list the battle could not run.
  void WarnEffects(const std::vector<FEffect>& Effects, const char* Field) const;
};

}  // namespace QV
