#pragma once
// A timeline of tweens and callbacks played as one tween. Internal to engine/tween; made and
// filled through the Sequence handle.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine::detail {

class SequenceCore final : public TweenCore {
 public:
  SequenceCore() { EaseKind = Ease::Linear; }

  /// Places `child` to start at `at` seconds (its own delay added). Refused, with a warning, once
  /// this sequence has started or sits in another sequence, and for a child that has started, is
  /// dead, already belongs to a sequence, or lives in another world. False when refused.
  bool Insert(double at, const std::shared_ptr<TweenCore>& child);
  bool Append(const std::shared_ptr<TweenCore>& child) { return Insert(DurationSeconds, child); }
  /// At the start of the tween or callback placed last.
  bool Join(const std::shared_ptr<TweenCore>& child) { return Insert(lastStart_, child); }
  /// At the start, everything else moved later by the child's length.
  bool Prepend(const std::shared_ptr<TweenCore>& child);
  bool AppendInterval(double seconds);
  bool PrependInterval(double seconds);
  bool InsertCallback(double at, Callback callback);
  bool AppendCallback(Callback callback) { return InsertCallback(DurationSeconds, std::move(callback)); }

  size_t ItemCount() const { return items_.size(); }

 protected:
  void Startup() override {}
  void Apply(double loop, double loopTime) override;

 private:
  struct Item {
    std::shared_ptr<TweenCore> Child;  // null for a callback
    Callback Call;
    double Start = 0.0;
    double Length = 0.0;
    uint64_t Order = 0;
  };

  bool Editable(const char* what);
  bool Accepts(const TweenCore& child);
  void Place(Item item);
  void Shift(double seconds);
  /// Moves the timeline to `to` (-1: before the start), children and callbacks with it; going
  /// forward it stops on the way at every start it passes.
  void MoveTo(double to, bool callbacks = true);
  /// One move of the timeline, with no stop on the way.
  void Pass(double to, bool callbacks);
  /// Position on the timeline for a time within a loop: mirrored on yoyo's way back, then eased.
  double Timeline(double loop, double loopTime) const;
  double LoopStart(double loop) const { return BackwardLoop(loop) ? DurationSeconds : 0.0; }
  double LoopEnd(double loop) const { return BackwardLoop(loop) ? 0.0 : DurationSeconds; }

  std::vector<Item> items_;  // by start, then by order of placing
  uint64_t nextOrder_ = 0;
  double lastStart_ = 0.0;
  double loop_ = -1.0;  // the loop the timeline is in; -1 before the first step
  double time_ = -1.0;  // where the timeline is; -1 before the start of the loop
};

}  // namespace engine::detail
