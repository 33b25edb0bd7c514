#pragma once
// One battle's statistics: kills, places, revives and achievements of every participant by UID,
// kill streaks and the match clock. Nothing here is saved; it lives as long as the battle.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "game/core/profile/CombatResult.h"

namespace QV {

/// A participant's current run of quick kills.
struct KillStreakData {
  /// Scaled game seconds since the application started, at the last kill.
  double LastKillTime = 0.0;
  int StreakNum = 0;
};

class CombatStatistics {
 public:
  /// Kills closer together than this (scaled seconds) make a streak.
  static constexpr double MAX_TIME_BETWEEN_KILLS = 10.0;
  /// A streak stops growing here; further quick kills repeat its achievement.
  static constexpr int MAX_STREAK = 5;

  static constexpr const char* kFirstBlood = "FirstBlood";

  /// A record per UID, made on first need (Kills 0, Place 99).
  std::map<int, CombatPlayerStatistics> Data;
  /// The match clock, advanced by the game mode while the battle runs.
  float ElapsedTime = 0.0f;
  std::map<int, KillStreakData> KStreakData;

  /// Scaled seconds since the application started; engine::Time::TimeSinceStart when empty.
  std::function<double()> Clock;
  /// Adds to a profile statistic; QVGameInstance::UpdateStats (nothing without an instance)
  /// when empty.
  std::function<void(std::string_view Key, int Delta)> UserStat;

  /// A death while the battle runs, with the instigator of the fatal hit. Counts a kill, first
  /// blood and the streak only for a real killer: a negative UID logs "Bad parameters! {UID}",
  /// and a victim that killed itself (the safe area, its own blast) has no killer. True when
  /// the kill was counted.
  bool OnKill(int KillerUID, int VictimUID);
  /// Place = LivePlayers + 1 (saturating).
  void UpdatePlace(int UID, int LivePlayers);
  void OnRevive(int UID);
  /// Appends `Id` to the participant's achievements; an empty id is ignored.
  void AddAchiev(int UID, std::string_view Id);
  /// The participant's current streak; 0 without one.
  int GetKillStreak(int UID) const;
  /// Grows or restarts the killer's streak at the clock's time and hands out its achievement.
  void UpdataeKilLStreak(int KillerUID);
  /// "Doublekill", "Triplekill", "Multikill", "Unstoppable" for 2 to 5; nothing otherwise.
  void UpdateKilLStreakAchievs(int UID, int StreakNum);
  /// The human player's streak into the profile: 2 adds to "DoubleKills", 3 to "TrippleKills".
  void UpdateUserStats(int KillsInRow);

  /// Whether the battle's first blood has been handed out.
  bool FirstBloodGiven() const { return bFirstBloodGiven; }

  /// The record of UID, made when missing.
  CombatPlayerStatistics& Record(int UID);
  /// The record of UID or null.
  const CombatPlayerStatistics* Find(int UID) const;

 private:
  double Now() const;

  bool bFirstBloodGiven = false;
};

}  // namespace QV
