#pragma once

#include "engine/input/InputScript.h"

#include <cstddef>
#include <functional>
#include <utility>

namespace engine {

/// Plays an `InputScript` into `Input`, each event once. Each frame, call `ApplyUntil` with the
/// run's time before `Input::BeginFrame`, so the events due by then are seen in that frame.
/// Taps and clock steps are not input: they go, in their turn among the other events, to the
/// action handler the runner sets (engine::ScriptActions presses through the UI driver and
/// moves a steppable wall clock). Without a handler each is skipped with a warning.
class InputScriptPlayer {
 public:
  using ActionHandler = std::function<void(const InputScriptEvent&)>;

  /// An empty player: already finished.
  InputScriptPlayer() = default;
  explicit InputScriptPlayer(InputScript script);

  /// Feeds every event not fed yet whose time is <= `timeSeconds`, in script order, and
  /// returns how many. A time earlier than a previous call's (or NaN) feeds nothing.
  std::size_t ApplyUntil(double timeSeconds);
  /// Every event has been fed.
  bool Finished() const { return next_ >= script_.Events().size(); }
  /// Events fed so far.
  std::size_t AppliedCount() const { return next_; }
  /// Starts again from the first event; `Input` itself is left as it is.
  void Rewind() { next_ = 0; }
  const InputScript& Script() const { return script_; }
  /// Who carries out taps and clock steps; empty to skip them.
  void SetActionHandler(ActionHandler handler) { actions_ = std::move(handler); }

 private:
  InputScript script_;
  ActionHandler actions_;
  std::size_t next_ = 0;
};

}  // namespace engine
