/*
 * Turns the configured leagues into a table of rating ranges and finds the league of a rating in
 * it. FromJson reads only the configured list, so FillInLegueTable has to run afterwards, once the
 * tracks are resolved; until then every lookup gives null. Each range comes from GetLeagueBounds,
 * and the table keeps the configured order, which decides lookups where ranges overlap.
 */
#include "game/core/config/LeaguesConfigSO.h"

#include "engine/core/Log.h"
#include "game/core/catalog/CatalogJson.h"

namespace QV {
namespace {

std::string BoundsText(const Vector2Int& bounds) {
  return "(" + std::to_string(bounds.x) + ", " + std::to_string(bounds.y) + ")";
}

}  // namespace

// The upper bound is exclusive, so neighbouring leagues can share a number: with (0, 100) and
// (100, 250), rating 100 falls in the second and 250 in neither.
LeaguesConfigSO::League LeaguesConfigSO::GetLeague(int Rating) const {
  if (!bHasTable) return nullptr;
  for (const auto& [bounds, league] : LeagueTable) {
    if (bounds.x <= Rating && Rating < bounds.y) return league;
  }
  return nullptr;
}

// Levels are taken in stored order, not searched for the smallest and largest. A track with one
// level at 50 gives (50, 50), a range that holds no rating.
Vector2Int LeaguesConfigSO::GetLeagueBounds(const HBPlugin::ProgressConfigSO* League) {
  if (League == nullptr || League->Levels.empty()) return {0, 0};
  return {League->Levels.front().Required, League->Levels.back().Required};
}

void LeaguesConfigSO::FillInLegueTable() {
  LeagueTable.clear();
  bHasTable = false;
  if (Leagues.empty()) {
    engine::Log::Error("League config isn't filled up! Please fix it!");
    return;
  }
  // Set before the entries are looked at, so HasTable is true even when every league is left out;
  // GetLeague then scans an empty table and gives null.
  bHasTable = true;
  for (size_t i = 0; i < Leagues.size(); ++i) {
    const League& league = Leagues[i].Asset;
    const Vector2Int bounds = GetLeagueBounds(league.get());
    const std::string path = CatalogJson::EntryPath("Leagues", i);
    if (bounds == Vector2Int(0, 0)) {
      engine::Log::Error("Something wrong with League config! Please fix it! (" + path + ")");
      continue;
    }
    bool duplicate = false;
    for (const auto& [earlier, unused] : LeagueTable) {
      if (earlier == bounds) duplicate = true;
    }
    if (duplicate) {
      // One key per range: a second league of the same range could never be reached.
      engine::Log::Error("LeaguesConfigSO: " + path + " has the bounds " + BoundsText(bounds) +
                         " of an earlier league and is left out");
      continue;
    }
    // Such a league is still added below, though the test in GetLeague can never accept it.
    if (bounds.y <= bounds.x) {
      engine::Log::Warning("LeaguesConfigSO: " + path + " covers no rating: its bounds are " + BoundsText(bounds));
    }
    for (const auto& [earlier, unused] : LeagueTable) {
      if (bounds.x < earlier.y && earlier.x < bounds.y) {
        engine::Log::Warning("LeaguesConfigSO: " + path + " " + BoundsText(bounds) + " overlaps the league " +
                             BoundsText(earlier) + "; the earlier one wins where they meet");
      }
    }
    // Only the last league added is compared, which relies on Leagues running from lowest to
    // highest: after (0, 100), a league (150, 200) reports 100 to 150.
    if (!LeagueTable.empty() && LeagueTable.back().first.y < bounds.x) {
      engine::Log::Warning("LeaguesConfigSO: ratings from " + std::to_string(LeagueTable.back().first.y) + " to " +
                           std::to_string(bounds.x) + " belong to no league");
    }
    LeagueTable.emplace_back(bounds, league);
  }
}

bool LeaguesConfigSO::FromJson(const engine::Json& json, LeaguesConfigSO& out, std::string& error) {
  return CatalogJson::Read(json, out, error, "LeaguesConfigSO");
}

}  // namespace QV
