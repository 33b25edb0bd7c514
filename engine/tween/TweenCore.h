#pragma once
// The shared state of one tween or sequence: its settings, its clock and its callbacks. Handles
// (Tween, Sequence) refer to it weakly; the registry of its world, or the sequence holding it,
// owns it. Internal to engine/tween.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenTarget.h"

namespace engine {

/// How a tween repeats: from the start again, back and forth, or each loop continuing from
/// where the last one ended.
enum class LoopType { Restart = 0, Yoyo = 1, Incremental = 2 };

namespace detail {

class SequenceCore;
class TweenRegistry;

class TweenCore {
 public:
  using Callback = std::function<void()>;

  TweenCore() = default;
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // --- settings
  double DurationSeconds = 0.0;  // one loop
  double DelaySeconds = 0.0;
  int Loops = 1;  // -1: endless
  LoopType Loop = LoopType::Restart;
  bool Unscaled = false;
  bool Relative = false;
  bool OrientToPath = false;
  Ease EaseKind = Ease::Unset;
  float Overshoot = kDefaultOvershoot;
  float Period = 0.0f;
  std::shared_ptr<const AnimationCurve> Curve;
  TweenTarget Target;  // identity for kill-by-target
  TweenTarget Link;    // life only (SetLink)

  Callback OnStart, OnUpdate, OnStepComplete, OnComplete, OnKill;

  // --- state
  double Position = 0.0;  // seconds advanced, delay included
  bool Started = false;   // start values captured, OnStart run
  bool Completed = false;
  bool Killed = false;
  bool Paused = false;
  int Busy = 0;  // > 0 while this tween's own Goto runs (and so its callbacks)
  SequenceCore* Parent = nullptr;
  TweenRegistry* Registry = nullptr;  // the owner of a top-level tween; it outlives the tween
  uint64_t BornFrame = 0;
  bool BornInFrame = false;

  bool Endless() const { return Loops < 0 && DurationSeconds > 0.0; }
  /// Duration of all loops (infinite for endless tweens), delay excluded.
  double FullDuration() const;
  /// Both the target and the link still exist.
  bool Alive() const { return Target.Alive() && Link.Alive(); }
  /// Loops finished so far (the last one included once the tween is complete).
  double CompletedLoops() const;

  /// Moves the tween's clock to `position` (delay included): captures its start values on the
  /// first move past the delay, applies its value and runs its callbacks. Backward moves are
  /// allowed (a sequence plays its children backward in a yoyo). Stops early when a callback
  /// kills it.
  void Goto(double position);

  /// Marks the tween dead; runs OnKill once when asked. Its owner drops it later.
  void MarkKilled(bool runOnKill);

 protected:
  /// Reads the start values from the target.
  virtual void Startup() = 0;
  /// Applies the value at `loopTime` seconds into loop `loop` (0-based; a whole number).
  virtual void Apply(double loop, double loopTime) = 0;

  /// Linear progress through a loop, mirrored on the backward loops of a yoyo: 0 to 1.
  float LoopProgress(double loop, double loopTime) const;
  /// The tween's ease (or curve) applied to linear progress.
  float Eased(float linear) const;
  bool BackwardLoop(double loop) const;
  /// How many whole changes an incremental tween has added by loop `loop`; 0 for other loop types.
  double IncrementalOffset(double loop) const { return Loop == LoopType::Incremental ? loop : 0.0; }

  /// Runs a callback unless the tween died; false when it is (or becomes) dead.
  bool Run(const Callback& callback);

 private:
  double lastCompletedLoops_ = 0.0;
};

}  // namespace detail
}  // namespace engine
