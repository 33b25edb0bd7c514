/*
 * Plays out a pretend search in one routine: Search resets the counters and starts it, Update runs
 * the clock down, and the routine moves the found count until the clock is spent. bSearching
 * decides who may report, so a search ends in either success from the routine or failure from
 * Cancel.
 */
#include "game/lobby/MatchSearchController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "game/lobby/UIMatchSearch.h"

namespace QV {

void MatchSearchController::Search(int MaxPlayersToSet, float SearchTime) {
  // Ends a search still running without a result; the listeners hear only about the new one.
  StopAllRoutines();
  if (UIMatchSearch* ui = SearchUI.Get()) ui->Show();
  BattlersCounter.y = MaxPlayersToSet;
  RemainedSearchTime = SearchTime;
  bSearching = true;
  StartRoutine(SearchRoutine());
}

void MatchSearchController::Cancel() {
  if (!bSearching) return;
  bSearching = false;
  if (UIMatchSearch* ui = SearchUI.Get()) ui->Hide();
  StopAllRoutines();
  EventOnSearchResult.Raise(false);
}

// With x 15 and y 30, lo is -1 and hi is 5. The draw runs from -1 to below the missing 15, and a
// draw of 12 is cut to 5.
int MatchSearchController::GetBattlersDelta() const {
  const int x = BattlersCounter.x;
  const int y = BattlersCounter.y;
  const int lo = static_cast<int>(std::ceil(-0.1f * static_cast<float>(x)));
  const int hi = static_cast<int>(std::ceil(0.15f * static_cast<float>(y)));
  // With nothing missing there is no room for a draw (only a search for no battlers gets here).
  if (y - x <= lo) return lo;
  const int r = engine::Random::Range(lo, y - x);
  return std::clamp(r, lo, std::max(lo, hi));
}

void MatchSearchController::Update() { RemainedSearchTime -= engine::Time::DeltaTime(); }

engine::Routine MatchSearchController::SearchRoutine() {
  const int third = BattlersCounter.y / 3;
  BattlersCounter.x = third > 0 ? engine::Random::Range(0, third) : 0;
  if (UIMatchSearch* ui = SearchUI.Get()) ui->UpdateBattlersCount(BattlersCounter.x, BattlersCounter.y, BattlersCounter.x);
  while (true) {
    co_await engine::WaitSeconds{engine::Random::Range(kMinStepSeconds, kMaxStepSeconds)};
    // Checked only after a wait, so success can come up to one step late.
    if (RemainedSearchTime > 0.0f) {
      const int d = GetBattlersDelta();
      if (d != 0) {
        BattlersCounter.x += d;
        if (UIMatchSearch* ui = SearchUI.Get()) ui->UpdateBattlersCount(BattlersCounter.x, BattlersCounter.y, d);
      }
      continue;
    }
    if (BattlersCounter.x != BattlersCounter.y) {
      const int old = BattlersCounter.x;
      BattlersCounter.x = BattlersCounter.y;
      if (UIMatchSearch* ui = SearchUI.Get())
        ui->UpdateBattlersCount(BattlersCounter.y, BattlersCounter.y, BattlersCounter.y - old);
    }
    // Cleared before the event, so a listener that calls Cancel changes nothing.
    bSearching = false;
    EventOnSearchResult.Raise(true);
    co_return;
  }
}

}  // namespace QV
