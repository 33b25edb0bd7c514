#include "game/combat/state/CombatStatistics.h"

#include <climits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/profile/Stats.h"

namespace QV {

CombatPlayerStatistics& CombatStatistics::Record(int UID) {
  auto [it, inserted] = Data.try_emplace(UID);
  if (inserted) {
    it->second.PlayerUID = UID;
  }
  return it->second;
}

const CombatPlayerStatistics* CombatStatistics::Find(int UID) const {
  auto it = Data.find(UID);
  return it == Data.end() ? nullptr : &it->second;
}

double CombatStatistics::Now() const { return Clock ? Clock() : engine::Time::TimeSinceStart(); }

bool CombatStatistics::OnKill(int KillerUID, int VictimUID) {
  if (KillerUID < 0) {
    engine::Log::Warning("Bad parameters! " + std::to_string(KillerUID));
    return false;
  }
  // Zone damage and a mech's own blast name the victim as instigator. Counting that as a kill
  // would reward dying outside the safe area with a kill, a streak and first blood.
  if (KillerUID == VictimUID) {
    return false;
  }
  CombatPlayerStatistics& killer = Record(KillerUID);
  if (killer.Kills < INT_MAX) {
    ++killer.Kills;
  }
  // Only a kill made before any other participant has a record (no death settled yet) is first
  // blood, and the battle has one: the same killer's second quick kill must not earn it again.
  if (!bFirstBloodGiven && Data.size() == 1) {
    bFirstBloodGiven = true;
    AddAchiev(KillerUID, kFirstBlood);
  }
  UpdataeKilLStreak(KillerUID);
  return true;
}

void CombatStatistics::UpdatePlace(int UID, int LivePlayers) {
  Record(UID).Place = LivePlayers < INT_MAX ? LivePlayers + 1 : INT_MAX;
}

void CombatStatistics::OnRevive(int UID) {
  CombatPlayerStatistics& record = Record(UID);
  if (record.Revives < INT_MAX) {
    ++record.Revives;
  }
}

void CombatStatistics::AddAchiev(int UID, std::string_view Id) {
  if (Id.empty()) {
    return;
  }
  CombatPlayerStatistics& record = Record(UID);
  if (!record.Achievements) {
    record.Achievements.emplace();
  }
  record.Achievements->emplace_back(Id);
}

int CombatStatistics::GetKillStreak(int UID) const {
  auto it = KStreakData.find(UID);
  return it == KStreakData.end() ? 0 : it->second.StreakNum;
}

void CombatStatistics::UpdataeKilLStreak(int KillerUID) {
  const double now = Now();
  auto [it, inserted] = KStreakData.try_emplace(KillerUID);
  KillStreakData& streak = it->second;
  if (inserted) {
    streak.StreakNum = 1;
  } else if (now - streak.LastKillTime < MAX_TIME_BETWEEN_KILLS) {
    if (streak.StreakNum < MAX_STREAK) {
      ++streak.StreakNum;
    }
    UpdateKilLStreakAchievs(KillerUID, streak.StreakNum);
  } else {
    streak.StreakNum = 1;
  }
  streak.LastKillTime = now;
  if (KillerUID == 0) {
    UpdateUserStats(streak.StreakNum);
  }
}

void CombatStatistics::UpdateKilLStreakAchievs(int UID, int StreakNum) {
  switch (StreakNum) {
    case 2: AddAchiev(UID, "Doublekill"); break;
    case 3: AddAchiev(UID, "Triplekill"); break;
    case 4: AddAchiev(UID, "Multikill"); break;
    case 5: AddAchiev(UID, "Unstoppable"); break;
    default: break;
  }
}

void CombatStatistics::UpdateUserStats(int KillsInRow) {
  const char* key = nullptr;
  if (KillsInRow == 2) {
    key = Stats::DoubleKills;
  } else if (KillsInRow == 3) {
    key = Stats::TrippleKills;
  }
  if (key == nullptr) {
    return;
  }
  if (UserStat) {
    UserStat(key, 1);
  } else {
    QVGameInstance::UpdateStats(key, 1, false);
  }
}

}  // namespace QV
