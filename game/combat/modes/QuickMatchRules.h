#pragma once
// The quick match's own rules, apart from its game mode: opponents built on the player's mech
// whose fullness, rarity and level follow the player's average quick-match performance, and the
// "QMTotalKills" statistic. The quick-match game mode calls these from its start data, its
// opponent levels and its kill bookkeeping.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/combat/state/CombatStartData.h"
#include "game/core/config/Vector2.h"

namespace QV {

class QuickMatchCombatSettingsSO;

class QuickMatchRules {
 public:
  /// How a computer opponent's level is raised: learn `NewSkills` skills, then take `Level`.
  struct LevelRaise {
    int NewSkills = 0;
    int Level = 0;
  };

  /// Performance as the quick match uses it: within 0 ... 1, a non-finite value counts as 0.
  static float ClampPerfomance(float Perf);
  /// The profile's average quick-match performance ("AvPerfomance"; 0 without an application
  /// instance), cleaned by ClampPerfomance.
  static float CurrentPerfomance();

  /// perf x AIFillEmptySlotsChance, rounded to the nearest, ties to even.
  static int GetFillEmptySlotChance(const QuickMatchCombatSettingsSO& Settings, float Perf);
  /// perf x AIBetterRarityPartChance.
  static float GetBetterRarityChance(const QuickMatchCombatSettingsSO& Settings, float Perf);

  /// The level opponents are lifted to: (scale x + (scale y - scale x) x perf) x the player's
  /// pawn level, rounded to the nearest, ties to even. None without a player pawn (no level) or
  /// when the scale is not a number.
  static std::optional<int> GetTargetLevel(Vector2 Scale, float Perf, std::optional<int> PlayerLevel);
  /// As above with the settings' AILevelScaleByPerfomance and the profile's average.
  static std::optional<int> GetTargetLevel(const QuickMatchCombatSettingsSO& Settings, std::optional<int> PlayerLevel);
  /// The raise for an opponent at `CurrentLevel`: only below the target, by the difference.
  /// Levels are never lowered.
  static std::optional<LevelRaise> AdjustLevelForAI(int CurrentLevel, std::optional<int> TargetLevel);

  /// The quick match's participants: the human player (UID 0, team 0, `PlayerName`, the
  /// profile's mech shared), then x - 1 opponents with UIDs 1, 2, ... built on the player's mech
  /// with part levels from AIMechPartLevels, the shuffled skins (`DefaultSkin` when the settings
  /// have none) and the chances for `Perf`.
  static CombatStartData GenerateStartData(const QuickMatchCombatSettingsSO& Settings, float Perf,
                                           std::string PlayerName, Davud::FMech* PlayerMech,
                                           const std::string& DefaultSkin);

  /// As above for the application instance's player: its name, its profile's mech (shared) and
  /// average performance, and the registry's default skin. Without an instance: "YOU", a random
  /// mech owned by the record, performance 0.
  static CombatStartData GenerateStartData(const QuickMatchCombatSettingsSO& Settings);

  /// After a counted kill: the human player's (killer UID 0) adds 1 to "QMTotalKills" through
  /// `UserStat`, or through the application instance's profile when empty (nothing without one).
  static void OnKillCounted(int KillerUID, const std::function<void(std::string_view, int)>& UserStat = {});
};

}  // namespace QV
