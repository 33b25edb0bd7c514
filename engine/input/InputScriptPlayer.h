#pragma once

#include "engine/input/InputScript.h"

#include <cstddef>

namespace engine {

/// Plays an `InputScript` into `Input`, each event once. Each frame, call `ApplyUntil` with the
/// run's time before `Input::BeginFrame`, so the events due by then are seen in that frame.
class InputScriptPlayer {
 public:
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

 private:
  InputScript script_;
  std::size_t next_ = 0;
};

}  // namespace engine
