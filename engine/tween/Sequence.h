#pragma once
// Handle to a sequence: tweens and callbacks laid out on one timeline and played as one tween.
//
//   Sequence::Create()
//       .Append(DOScale(t, 1.2f, 0.18f))
//       .Append(DOScale(t, 1.0f, 0.12f))
//       .AppendCallback([] { ... });
//
// A sequence is built before it starts (the frame after it was made at the latest): a change to
// it, or the adding of a tween that has started, is refused with a warning. A tween placed in a
// sequence is played by it from then on (its delay becomes part of its place, its time mode is
// the sequence's, an endless one plays once) and cannot be killed or completed on its own.
// Sequences ease linearly unless told otherwise; their loops restart or yoyo (incremental loops
// play as restarts). Callbacks placed on the timeline run whenever it passes them going forward.

#include <functional>
#include <memory>

#include "engine/tween/Tween.h"

namespace engine {

namespace detail {
class SequenceCore;
}

class Sequence : public Tween {
 public:
  Sequence() = default;
  /// An empty sequence in the current world; an empty handle, with an error logged, without one.
  static Sequence Create();

  /// At the end of the timeline.
  Sequence& Append(const Tween& tween);
  /// At the same time as the tween placed last.
  Sequence& Join(const Tween& tween);
  /// At `atSeconds` from the start.
  Sequence& Insert(float atSeconds, const Tween& tween);
  /// At the start, moving everything already placed later by the tween's length.
  Sequence& Prepend(const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

 private:
  explicit Sequence(const std::shared_ptr<detail::SequenceCore>& core);
  std::shared_ptr<detail::SequenceCore> Timeline() const;
};

}  // namespace engine
