#pragma once
// The simulated quick-match search: the found count starts below a third of the wanted number,
// changes by small random steps every 0.25 to 1.5 s while the search time lasts (never reaching
// the wanted number early), then jumps to the wanted number and reports success.
//
// Cancel works only while a search runs: once success was reported the search is over and a late
// cancel tap (the button is still on screen until the battle loads) changes nothing.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace QV {

class UIMatchSearch;

class MatchSearchController : public engine::Component {
 public:
  static constexpr float kMinStepSeconds = 0.25f;
  static constexpr float kMaxStepSeconds = 1.5f;

  /// (success): true when the search time is up, false when cancelled.
  engine::Event<bool> EventOnSearchResult;
  engine::Ref<UIMatchSearch> SearchUI;
  /// x found so far, y wanted.
  glm::ivec2 BattlersCounter{0, 0};
  /// Lowered by the scaled frame time every frame.
  float RemainedSearchTime = 0.0f;

  /// Shows the screen and starts a search for `MaxPlayersToSet` battlers lasting `SearchTime` s.
  void Search(int MaxPlayersToSet, float SearchTime);
  /// While searching: hides the screen, stops the search and reports failure. Otherwise nothing.
  void Cancel();
  /// One random change of the found count (see the notes at the top).
  int GetBattlersDelta() const;
  bool IsSearching() const { return bSearching; }

 protected:
  void Update() override;

 private:
  engine::Routine SearchRoutine();
  bool bSearching = false;
};

}  // namespace QV
