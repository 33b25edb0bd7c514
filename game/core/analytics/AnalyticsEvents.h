#pragma once
// The game's own analytics events, "combat_start", "combat_end" and "upgrade", built from plain
// inputs and sent through AnalyticsManager::CustomEvent. The application instance fills the
// inputs from the player's statistics and the match's result.

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/platform/Analytics.h"
#include "game/core/config/ECombatMode.h"

namespace BrimlockAnalytics {

/// What a combat event needs to know.
struct CombatAnalyticsInput {
  /// The player's arcade position when the mode is the arcade.
  struct ArcadePosition {
    int DifficultyIndex = 0;
    int ChapterIndex = 0;
    int CombatIndex = 0;
  };

  QV::ECombatMode Mode = QV::ECombatMode::QUICK_MATCH;
  /// The mode's battle count statistic: "ArcadeTotalBattles" for the arcade, "QMTotalBattles" for
  /// every other mode (the boss duel too), before this match is counted.
  float ModeTotalBattles = 0.0f;
  /// The statistic "TotalBattles", before this match is counted.
  float TotalBattles = 0.0f;
  /// The arcade progress record; absent when the player has none.
  std::optional<ArcadePosition> Arcade;
  /// End only: "AvPerfomance" rounded to the nearest integer (halves to even) before this match
  /// updates it; negative leaves "av_perfomance" out.
  int PerfInt = -1;
  /// End only: the player's place and kills in the match.
  int Place = 99;
  int Kills = 0;
};

class AnalyticsEvents {
 public:
  static constexpr const char* kCombatStart = "combat_start";
  static constexpr const char* kCombatEnd = "combat_end";
  static constexpr const char* kUpgrade = "upgrade";
  /// The "cost" of an upgrade paid with a rewarded advertisement.
  static constexpr const char* kUpgradeByAd = "ad";

  /// "mode" (the mode's name), "total_mode_battles", "total_battles" (the statistics rounded to
  /// the nearest integer, halves to even, plus 1 at the end); then for the arcade with a
  /// position "difficulty", "chapter", "combat"; otherwise, at the end only, "av_perfomance"
  /// (when PerfInt is not negative), "place", "kills". Every number is an integer.
  static engine::AnalyticsParams CombatParams(bool bStart, const CombatAnalyticsInput& input);
  /// "combat_start" or "combat_end", sent at once.
  static void SendCombat(bool bStart, const CombatAnalyticsInput& input);
  /// "cost": "ad" or the paid currency's UID.
  static engine::AnalyticsParams UpgradeParams(std::string_view cost);
  /// "upgrade", left for the next batch.
  static void SendUpgrade(std::string_view cost);
};

}  // namespace BrimlockAnalytics
