/*
 * Keeps one battle's list of participants and answers who lives, who is still to come, which place
 * each has earned and whether the fight is over. Counts are worked out afresh from the hero flags
 * and ActiveMaxPlayers on each call, so both must be up to date before a query. A death is marked
 * on the entry first; then OnHeroDead turns the remaining count into places, and IsCombatEnd reads
 * the same count. Kills and places live in CStatistics, keyed by UID.
 */
#include "game/combat/state/CombatState.h"

#include <climits>
#include <utility>

#include "game/combat/state/CombatPerfomance.h"

namespace QV {

void CombatState::OnCombatInitComplete(std::vector<CombatHero> Controllers) {
  controllers_ = std::move(Controllers);
  // Replacing the whole object also clears the private first blood flag, the streaks and the match
  // time. The two hooks are moved across first, since the assignment would otherwise drop them.
  CombatStatistics fresh;
  fresh.Clock = std::move(CStatistics.Clock);
  fresh.UserStat = std::move(CStatistics.UserStat);
  CStatistics = std::move(fresh);
}

std::vector<std::size_t> CombatState::AIControllers() const {
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < controllers_.size(); ++i) {
    if (!controllers_[i].bPlayer) {
      out.push_back(i);
    }
  }
  return out;
}

int CombatState::ToSpawnAmount() const {
  const int y = ActiveMaxPlayers.y;
  const int x = ActiveMaxPlayers.x;
  if (y <= 0 || x >= y) {
    return 0;
  }
  // x may be negative in a damaged settings file; y - x must not overflow.
  const long long toCome = static_cast<long long>(y) - static_cast<long long>(x);
  // With y = 10 and x = 4, 6 are to come; with x = -3 the difference is 13 and is cut to 10.
  return toCome > y ? y : static_cast<int>(toCome);
}

int CombatState::RemainedPlayersCount() const {
  // Summed in 64 bits because the amount to come can already be near INT_MAX before the live pawns
  // are added.
  long long count = ToSpawnAmount();
  for (const CombatHero& hero : controllers_) {
    if (hero.bHasPawn && hero.bAlive) {
      ++count;
    }
  }
  return count > INT_MAX ? INT_MAX : static_cast<int>(count);
}

std::vector<int> CombatState::GetLiveHeroes() const {
  std::vector<int> out;
  for (const CombatHero& hero : controllers_) {
    if (hero.bHasPawn && hero.bAlive) {
      out.push_back(hero.UID);
    }
  }
  return out;
}

const CombatHero* CombatState::GetPlayerHero() const {
  for (const CombatHero& hero : controllers_) {
    if (hero.bPlayer) {
      // The search ends at the first human entry even when its pawn is gone. The pointer leads
      // into controllers_, so it must not be kept past the next OnCombatInitComplete.
      return hero.bHasPawn ? &hero : nullptr;
    }
  }
  return nullptr;
}

const CombatHero* CombatState::GetHero(int UID) const {
  for (const CombatHero& hero : controllers_) {
    if (hero.bHasPawn && hero.UID == UID) {
      return &hero;
    }
  }
  return nullptr;
}

CombatHero* CombatState::FindHero(int UID) { return const_cast<CombatHero*>(std::as_const(*this).GetHero(UID)); }

bool CombatState::SetHeroAlive(int UID, bool bAlive) {
  CombatHero* hero = FindHero(UID);
  if (hero == nullptr) {
    return false;
  }
  hero->bAlive = bAlive;
  return true;
}

// The entry itself stays in the list, so the indices handed out by AIControllers remain valid.
// GetHero skips it from now on, so a second call for the same UID returns false unless another
// entry with a pawn shares it.
bool CombatState::RemovePawn(int UID) {
  CombatHero* hero = FindHero(UID);
  if (hero == nullptr) {
    return false;
  }
  hero->bHasPawn = false;
  hero->bAlive = false;
  return true;
}

// The dead pawn must already be marked through SetHeroAlive or RemovePawn; otherwise it is counted
// among the remaining players and raises the places.
void CombatState::OnHeroDead(int UID) {
  int livePlayers = RemainedPlayersCount();
  if (livePlayers == 1) {
    if (const CombatHero* player = GetPlayerHero()) {
      // UpdatePlace adds 1 to the count it is given. When the human player is the last one alive,
      // 0 therefore yields place 1; when the human player is dead, the count stays 1 and yields
      // place 2.
      livePlayers = player->bAlive ? 0 : 1;
    }
  }
  CStatistics.UpdatePlace(UID, livePlayers);
  for (const CombatHero& hero : controllers_) {
    if (hero.bHasPawn && hero.bAlive) {
      CStatistics.UpdatePlace(hero.UID, livePlayers);
    }
  }
}

CombatPlayerStatistics CombatState::GetPlayerStatistics(const PerfomanceFormula& Formula) {
  auto perfomance = [&](const CombatPlayerStatistics& stats) {
    const int y = ActiveMaxPlayers.y;
    const float value = Formula ? Formula(stats, y) : CombatPerfomance::Base(stats, y);
    return CombatPerfomance::Finite(value, "the battle");
  };
  // Looked up with find, not Record: a record made merely by asking would change Data.size(),
  // which OnKill tests for 1 to award first blood.
  if (auto it = CStatistics.Data.find(0); it != CStatistics.Data.end()) {
    it->second.Perfomance = perfomance(it->second);
    return it->second;
  }
  CombatPlayerStatistics fresh;
  fresh.PlayerUID = 0;
  fresh.Perfomance = perfomance(fresh);
  return fresh;
}

CombatResult::EResult CombatState::IsCombatEnd() const {
  const CombatHero* player = GetPlayerHero();
  const bool bPlayerAlive = player != nullptr && player->bAlive;
  // The count includes players still to come, so felling every present opponent does not win while
  // others are due. A dead human player ends the battle however many remain, unless the revive
  // flag was set beforehand.
  if (!bRunning || bPlayerReviveIsInProgress || (RemainedPlayersCount() > 1 && bPlayerAlive)) {
    return CombatResult::EResult::NONE;
  }
  return bPlayerAlive ? CombatResult::EResult::WIN : CombatResult::EResult::LOSE;
}

}  // namespace QV
