#pragma once
// What the configuration assets read from the player's data: the statistics that choose the quick
// match's difficulty, the time of the last quick match and the arcade position. The player profile
// implements it and installs itself while it lives; with nothing installed the assets answer as
// they do without an application instance (no battles played, the arcade's first stage).

#include <optional>
#include <string_view>

#include "engine/time/DateTime.h"

namespace QV {

class ArcadeProgress;

class IPlayerRecord {
 public:
  /// Statistic keys read and written here.
  static constexpr std::string_view kQMTotalBattles = "QMTotalBattles";
  static constexpr std::string_view kQMTodaysBattles = "QMTodaysBattles";

  IPlayerRecord() = default;
  IPlayerRecord(const IPlayerRecord&) = delete;
  IPlayerRecord& operator=(const IPlayerRecord&) = delete;
  virtual ~IPlayerRecord() = default;

  /// The statistic of that key; 0 when it is absent.
  virtual float GetStat(std::string_view Key) const = 0;
  /// With `bSet` the statistic becomes `Delta`, otherwise `Delta` is added; returns the new value.
  virtual float UpdateStat(std::string_view Key, float Delta, bool bSet) = 0;
  /// The UTC time of the last finished quick match; none when it was never stored.
  virtual std::optional<engine::DateTime> GetPrevBattleTime() const = 0;
  /// The player's arcade position; null when the profile holds none.
  virtual ArcadeProgress* GetArcadeProgress() = 0;

  /// The installed record; null when none is (a battle scene started on its own).
  static IPlayerRecord* Current();
  /// Installs `record` (null uninstalls) and returns the one it replaces. The caller keeps
  /// ownership and uninstalls before destroying it.
  static IPlayerRecord* Install(IPlayerRecord* record);
};

/// Installs a record for one scope and puts the previous one back after.
class ScopedPlayerRecord {
 public:
  explicit ScopedPlayerRecord(IPlayerRecord& record) : previous_(IPlayerRecord::Install(&record)) {}
  ~ScopedPlayerRecord() { IPlayerRecord::Install(previous_); }
  ScopedPlayerRecord(const ScopedPlayerRecord&) = delete;
  ScopedPlayerRecord& operator=(const ScopedPlayerRecord&) = delete;

 private:
  IPlayerRecord* previous_;
};

}  // namespace QV
