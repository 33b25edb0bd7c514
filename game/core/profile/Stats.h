#pragma once
// The player's named statistics ("TotalBattles", "AvPerfomance", ...), numbers by key.
//
// Stored form: {"Data": {key: number, ...}}.

#include <map>
#include <string>
#include <string_view>

namespace QV {

struct Stats {
  /// Keys the game writes.
  static constexpr const char* TotalBattles = "TotalBattles";
  static constexpr const char* ArcadeTotalBattles = "ArcadeTotalBattles";
  static constexpr const char* QMTotalBattles = "QMTotalBattles";
  static constexpr const char* QMTodaysBattles = "QMTodaysBattles";
  static constexpr const char* QMTotalWins = "QMTotalWins";
  static constexpr const char* QMTotalKills = "QMTotalKills";
  static constexpr const char* AvPerfomance = "AvPerfomance";
  static constexpr const char* DoubleKills = "DoubleKills";
  static constexpr const char* TrippleKills = "TrippleKills";

  std::map<std::string, float> Data;

  /// The statistic; 0 for an empty key or one not present.
  float Get(std::string_view Key) const;
  /// With bSet the statistic becomes Delta, otherwise Delta is added; a missing key is created
  /// either way. Returns the new value; an empty key changes nothing and gives 0.
  float Update(std::string_view Key, float Delta, bool bSet);

  friend bool operator==(const Stats&, const Stats&) = default;

  template <class V>
  void Fields(V& v) {
    v("Data", Data);
  }
};

}  // namespace QV
