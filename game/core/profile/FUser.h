#pragma once
// The saved profile record: the player's name, statistics and mech.
//
// Stored form (under "UserData"): {"Name": text, "StatsData": {"Data": {...}} or null,
// "MyMech": mech record or null}.

#include <optional>
#include <string>
#include <string_view>

#include "game/core/mech/FMech.h"
#include "game/core/profile/Stats.h"

namespace QV {

struct FUser {
  std::string Name;
  std::optional<Stats> StatsData;
  std::optional<Davud::FMech> MyMech;

  /// A new player: "Player", the registry's initial mech with the default skin, and the three
  /// quick-match statistics at 0.
  static FUser New();

  /// A name, a mech whose base has a UID, and statistics.
  bool IsValid() const;

  /// The statistic; 0 without statistics or for an empty or absent key.
  float GetStat(std::string_view Key) const;
  /// As Stats::Update; statistics are created when absent (an empty key still changes nothing).
  float UpdateStat(std::string_view Key, float Delta, bool bSet);

  friend bool operator==(const FUser&, const FUser&) = default;

  template <class V>
  void Fields(V& v) {
    v("Name", Name);
    v("StatsData", StatsData);
    v("MyMech", MyMech);
  }
};

}  // namespace QV
