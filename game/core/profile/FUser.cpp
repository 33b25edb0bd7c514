/*
 * Builds a new player's record and passes statistic reads and writes on to StatsData, which may be
 * absent.
 */
#include "game/core/profile/FUser.h"

#include "game/core/mech/ExtensionMethods.h"

namespace QV {

FUser FUser::New() {
  FUser user;
  user.Name = "Player";
  user.MyMech = Davud::FMech::New();
  Stats stats;
  stats.Update(Stats::QMTotalBattles, 0.0f, true);
  stats.Update(Stats::QMTotalWins, 0.0f, true);
  stats.Update(Stats::QMTotalKills, 0.0f, true);
  user.StatsData = std::move(stats);
  return user;
}

bool FUser::IsValid() const { return Davud::ExtensionMethods::IsValid(*this); }

float FUser::GetStat(std::string_view Key) const { return StatsData ? StatsData->Get(Key) : 0.0f; }

float FUser::UpdateStat(std::string_view Key, float Delta, bool bSet) {
  // Tested before statistics are created, so an empty key does not turn absent statistics into an
  // empty record.
  if (Key.empty()) return 0.0f;
  if (!StatsData) StatsData.emplace();
  return StatsData->Update(Key, Delta, bSet);
}

}  // namespace QV
