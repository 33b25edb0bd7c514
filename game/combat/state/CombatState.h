#pragma once
// What one battle knows about its participants: who fights, how many are still to come, the
// statistics, the places and the end test. It owns no scene objects and runs no timed work; the
// game mode creates it, tells it of set-up, deaths and revives, and asks it.
//
// Controllers and pawns are seen as CombatHero entries in set-up order (the human player's
// first); the game mode keeps each entry's pawn state in step (SetHeroAlive, RemovePawn).

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "game/combat/state/CombatStatistics.h"
#include "game/core/config/Vector2Int.h"
#include "game/core/profile/CombatResult.h"

namespace QV {

/// One controller of the battle and the pawn it drives.
struct CombatHero {
  /// UID of the pawn's player record.
  int UID = -1;
  /// The human player's controller (otherwise a computer opponent's).
  bool bPlayer = false;
  /// The controller drives a pawn.
  bool bHasPawn = true;
  /// The pawn's hit points are above 0.
  bool bAlive = true;
};

class CombatState {
 public:
  /// The formula that turns the player's statistics and the battle's player count into a
  /// performance (the game mode's; CombatPerfomance::Base by default).
  using PerfomanceFormula = std::function<float(const CombatPlayerStatistics&, int MaxPlayers)>;

  /// x: participants present, y: over the whole battle. The game mode adds 1 to x for every
  /// dead opponent whose pawn it reuses for a new one.
  Vector2Int ActiveMaxPlayers;
  CombatStatistics CStatistics;
  /// From the end of initialisation until the end routine starts.
  bool bRunning = false;
  /// While the revive offer is pending.
  bool bPlayerReviveIsInProgress = false;
  /// Set when the battle's result has been built.
  std::optional<CombatResult> CResult;

  /// Set-up has completed: the controllers in set-up order, the human player's first. Replaces
  /// any earlier list and starts fresh statistics (clock and statistic hooks are kept).
  void OnCombatInitComplete(std::vector<CombatHero> Controllers);

  const std::vector<CombatHero>& AllControllers() const { return controllers_; }
  /// Set-up indices of the computer controllers.
  std::vector<std::size_t> AIControllers() const;

  /// Players still to come: y - x, within 0 ... y.
  int ToSpawnAmount() const;
  /// Live pawns plus players still to come.
  int RemainedPlayersCount() const;
  /// UIDs of the live pawns in set-up order.
  std::vector<int> GetLiveHeroes() const;
  /// The human player's entry when its controller has a pawn; null otherwise.
  const CombatHero* GetPlayerHero() const;
  /// The first entry with a pawn of that UID; null when none.
  const CombatHero* GetHero(int UID) const;
  /// The first controller with a pawn of that UID (the same entry as GetHero); null when none.
  const CombatHero* GetController(int UID) const { return GetHero(UID); }

  /// The pawn of UID died (false) or came back (true). False when no pawn has that UID.
  bool SetHeroAlive(int UID, bool bAlive);
  /// The controller of UID lost its pawn for good (an opponent removed from the battle).
  bool RemovePawn(int UID);

  /// A death while the battle runs: the kill bookkeeping. True when a kill was counted.
  bool OnHeroKill(int KillerUID, int VictimUID) { return CStatistics.OnKill(KillerUID, VictimUID); }
  /// A death has played out and the participant has no extra life left: settles its place and
  /// every survivor's (the best place still open to them).
  void OnHeroDead(int UID);

  /// The human player's statistics with the performance computed now by `Formula` (the base
  /// formula when empty) over y. A stored record is updated; without one a fresh record (place
  /// 99, no kills) is returned and nothing is stored. A non-finite performance becomes 0.
  CombatPlayerStatistics GetPlayerStatistics(const PerfomanceFormula& Formula = {});
  /// That participant's current streak; 0 without one.
  int GetPlayerKillStreak(int UID) const { return CStatistics.GetKillStreak(UID); }

  /// NONE while the battle is not running, a revive offer is pending, or more than one player
  /// remains and the player's pawn is alive; otherwise WIN when the player's pawn is alive,
  /// else LOSE (also when there is no player pawn).
  CombatResult::EResult IsCombatEnd() const;

 private:
  CombatHero* FindHero(int UID);

  std::vector<CombatHero> controllers_;
};

}  // namespace QV
