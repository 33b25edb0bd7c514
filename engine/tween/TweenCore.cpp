/*
 * Advances a tween's clock and turns a position in seconds into a loop index, a time within that
 * loop and a series of callbacks. Goto is the entry: it captures start values once through
 * Startup, hands the loop and time to the derived class's Apply, then reports updates, finished
 * loops and completion. Derived classes can shape their value with LoopProgress followed by Eased.
 * A callback may kill the tween, so Goto checks after each one before going on.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::detail {

namespace {

// Lowers the count on every exit from Goto, early returns and exceptions included. Being a count,
// it stays above 0 until the outermost of nested calls ends.
class BusyScope {
 public:
  explicit BusyScope(int& busy) : busy_(busy) { ++busy_; }
  ~BusyScope() { --busy_; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  int& busy_;
};

}  // namespace

double TweenCore::FullDuration() const {
  if (!(DurationSeconds > 0.0)) return 0.0;
  if (Loops < 0) return std::numeric_limits<double>::infinity();
  return DurationSeconds * static_cast<double>(std::max(Loops, 1));
}

double TweenCore::CompletedLoops() const { return lastCompletedLoops_; }

bool TweenCore::BackwardLoop(double loop) const { return Loop == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0; }

float TweenCore::LoopProgress(double loop, double loopTime) const {
  if (!(DurationSeconds > 0.0)) return 1.0f;
  const double linear = std::clamp(loopTime / DurationSeconds, 0.0, 1.0);
  return static_cast<float>(BackwardLoop(loop) ? 1.0 - linear : linear);
}

float TweenCore::Eased(float linear) const {
  // Progress is scaled to the curve's own time: with an end time of 2, progress 0.25 reads the
  // curve at 0.5.
  if (Curve && !Curve->Empty()) return Curve->Evaluate(linear * Curve->EndTime());
  return EaseValue(EaseKind, linear, Overshoot, Period);
}

bool TweenCore::Run(const Callback& callback) {
  if (Killed) return false;
  if (callback) {
    // A copy, so that a callback replacing itself through its handle does not free running code.
    const Callback call = callback;
    call();
  }
  return !Killed;
}

void TweenCore::MarkKilled(bool runOnKill) {
  if (Killed) return;
  // Set before OnKill runs, so a kill from inside that callback returns at once and OnKill cannot
  // run twice.
  Killed = true;
  if (runOnKill && OnKill) {
    const Callback call = OnKill;
    call();
  }
}

void TweenCore::Goto(double position) {
  if (Killed) return;
  const BusyScope busy(Busy);
  Position = position;
  const double active = position - DelaySeconds;
  // While waiting, the position is stored but nothing is applied. Once started, a move back into
  // the delay clamps to 0 and applies the start value.
  if (!Started && active < 0.0) return;

  const double full = FullDuration();
  const double at = std::clamp(active, 0.0, full);
  if (!Started) {
    Started = true;
    Startup();
    if (!Run(OnStart)) return;
  }

  // Loop index and time within it, as whole-number doubles: no conversion to an integer type, so
  // endless tweens can run for any time.
  double loop = 0.0;
  double loopTime = 0.0;
  const bool complete = !Endless() && at >= full;
  if (DurationSeconds > 0.0) {
    if (complete) {
      // The exact end belongs to the last loop. With duration 2 and 3 loops, 6 seconds gives loop
      // 2 at time 2; plain division would give loop 3 at time 0.
      loop = static_cast<double>(std::max(Loops, 1)) - 1.0;
      loopTime = DurationSeconds;
    } else {
      loop = std::floor(at / DurationSeconds);
      loopTime = at - loop * DurationSeconds;
    }
  }
  Apply(loop, loopTime);
  if (!Run(OnUpdate)) return;

  const double done = complete ? loop + 1.0 : loop;
  const bool stepped = done > lastCompletedLoops_;
  // Also lowered on backward moves, so a loop played again reports its end again; several loops
  // passed in one step report once.
  lastCompletedLoops_ = done;
  if (stepped && !Run(OnStepComplete)) return;

  if (complete && !Completed) {
    Completed = true;
    Run(OnComplete);
  } else if (!complete) {
    // Moving back from the end re-arms OnComplete for the next arrival.
    Completed = false;
  }
}

}  // namespace engine::detail
