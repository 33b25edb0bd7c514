#pragma once
// How every kind of battle makes up its participants: the human player's record, and opponents
// built from a prototype mech with a skin, part levels from an interval and a random name.
// These are the base game mode's helpers; each mode's start data combines them with its own
// settings. Every random draw goes through engine::Random, in a fixed order.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/combat/state/FCombatPlayer.h"
#include "game/core/config/Vector2.h"
#include "game/core/config/Vector2Int.h"

namespace QV {

class CombatSettingsSO;

class OpponentGeneration {
 public:
  /// The part-level interval for opponents of a player mech: mean = the mech's level over its
  /// number of parts, in floats, rounded up (1 for no mech or no parts), then (ceil(x x mean),
  /// ceil(y x mean)) with the smaller bound first.
  static Vector2Int GetMechPartLevelInterval(const Davud::FMech* PlayerMech, Vector2 Coefficients);
  static Vector2Int GetMechPartLevelInterval(const FCombatPlayer& Player, Vector2 Coefficients) {
    return GetMechPartLevelInterval(Player.MechData.get(), Coefficients);
  }

  /// The settings' opponent skins in random order (a uniform key each, sorted by key); the
  /// default skin alone when the settings have none.
  static std::vector<std::string> GetAvailableSkins(const std::vector<std::string>& AIAvailableSkins,
                                                    const std::string& DefaultSkin);
  /// As above with the settings' list and the registry's default skin.
  static std::vector<std::string> GetAvailableSkins(const CombatSettingsSO& Settings);
  /// Opponent `UID`'s skin: the entry at UID modulo the list's length; empty for an empty list.
  static std::string SkinForOpponent(const std::vector<std::string>& Skins, int UID);

  /// The human player's record: UID 0, the next team, `Name`, the mech shared (not copied).
  static FCombatPlayer GeneratePlayerData(std::string Name, Davud::FMech* Mech, int& TeamCounter);
  /// An opponent: UID, the next team, a random name, a mech from the prototype
  /// (FMech::RandomFromPrototype with the skin and chances) with part levels from `Interval`.
  /// None, with an error, without a prototype; the team counter is then left alone.
  static std::optional<FCombatPlayer> GenerateAIPlayerData(const Davud::FMech* Prototype, int UID, Vector2Int Interval,
                                                           std::string_view SkinUID, int FillChance,
                                                           float BetterRarityChance, int& TeamCounter);
  /// Each present part, in the order base, cockpit, backpack, left gun, top gun, right gun, gets
  /// a uniform level from the interval (both bounds included, in either order), at least 1.
  static void SetAIMechLevel(Davud::FMech& Mech, Vector2Int Interval);
  static void SetAIMechLevel(FCombatPlayer& Player, Vector2Int Interval);
  /// One draw of SetAIMechLevel.
  static int DrawPartLevel(Vector2Int Interval);
};

}  // namespace QV
