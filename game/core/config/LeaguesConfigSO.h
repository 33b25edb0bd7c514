#pragma once
// The rating leagues: one progress track per league, and the table of their rating ranges.
//
// JSON form: {"Leagues": [address of a ProgressConfigSO file, ...]}. The table is built once the
// tracks are resolved (the registry's loader calls FillInLegueTable).

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/json/Json.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/core/config/AssetRef.h"
#include "game/core/config/Vector2Int.h"

namespace QV {

class LeaguesConfigSO {
 public:
  using League = std::shared_ptr<const HBPlugin::ProgressConfigSO>;

  /// One progress track per league, lowest first. The number after "League_" in a track's Key is
  /// the league's number on the rating road.
  std::vector<AssetRef<const HBPlugin::ProgressConfigSO>> Leagues;
  /// (first level's Required, last level's Required) to the league, in the order added.
  std::vector<std::pair<Vector2Int, League>> LeagueTable;

  /// The first league of the table with x <= Rating < y; null when no table was built or none
  /// matches.
  League GetLeague(int Rating) const;
  /// The first and last level requirements of a track; (0, 0) for none or a track without levels.
  static Vector2Int GetLeagueBounds(const HBPlugin::ProgressConfigSO* League);

  /// Builds the table from Leagues in order. No leagues: the error "League config isn't filled
  /// up! Please fix it!" and no table. A league with bounds (0, 0) logs "Something wrong with
  /// League config! Please fix it!" and is left out; so is one with the bounds of a league already
  /// in the table (logged; the first keeps them). A range that covers no rating, overlaps an
  /// earlier one or leaves a gap after the previous one is warned about.
  void FillInLegueTable();
  bool HasTable() const { return bHasTable; }

  /// The registry's reader (catalogue rules); the table waits for the resolved tracks.
  static bool FromJson(const engine::Json& json, LeaguesConfigSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("Leagues", Leagues);
  }

 private:
  bool bHasTable = false;
};

}  // namespace QV
