#include "engine/tween/SequenceCore.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

// Playing a timeline: every move of the sequence's clock becomes a move of its timeline from
// where it was to where it now is. Children that start after the new position are first put back
// to their start, latest first; then every child that has started is moved to its own time,
// earliest first, and callbacks passed on the way forward run in their place. So when several
// children change one property, the one placed latest among those under way wins, however large
// the step, and a child starting after another reads that one's end value as its start.
// A forward move also stops at every start it passes, so that a child starting there reads the
// value its property has at that moment, not the one it has at the end of the frame: the timeline
// is then a function of its time alone, whatever steps led there.
// A step that crosses a loop boundary finishes the loop it leaves (callbacks included), then
// enters the new loop from its start; whole loops jumped over in one step are skipped.

namespace engine::detail {

bool SequenceCore::Editable(const char* what) {
  const char* reason = nullptr;
  if (Killed) {
    reason = "it is dead";
  } else if (Started) {
    reason = "it has started";
  } else if (Parent != nullptr) {
    reason = "it sits inside another sequence";
  }
  if (reason == nullptr) return true;
  Log::Warning(std::string("Sequence: ") + what + " refused: " + reason);
  return false;
}

bool SequenceCore::Accepts(const TweenCore& child) {
  const char* reason = nullptr;
  if (&child == this) {
    reason = "a sequence cannot hold itself";
  } else if (child.Killed) {
    reason = "the tween is dead";
  } else if (child.Parent != nullptr) {
    reason = "the tween already belongs to a sequence";
  } else if (child.Started) {
    reason = "the tween has already started";
  } else if (child.Registry != Registry) {
    reason = "the tween belongs to another world";
  }
  if (reason == nullptr) return true;
  Log::Warning(std::string("Sequence: tween not added: ") + reason);
  return false;
}

void SequenceCore::Place(Item item) {
  item.Order = nextOrder_++;
  DurationSeconds = std::max(DurationSeconds, item.Start + item.Length);
  const auto at = std::upper_bound(items_.begin(), items_.end(), item,
                                   [](const Item& a, const Item& b) { return a.Start < b.Start; });
  items_.insert(at, std::move(item));
}

void SequenceCore::Shift(double seconds) {
  for (Item& item : items_) item.Start += seconds;
  DurationSeconds += seconds;
  lastStart_ += seconds;
}

bool SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& child) {
  if (!child || !Editable("adding a tween") || !Accepts(*child)) return false;
  if (child->Endless()) {
    Log::Warning("Sequence: an endless tween plays once inside a sequence");
    child->Loops = 1;
  }
  at = std::isfinite(at) ? std::max(at, 0.0) : 0.0;
  lastStart_ = at;
  // The child's delay becomes part of its place; its own clock then starts with its first move.
  Item item;
  item.Child = child;
  item.Start = at + child->DelaySeconds;
  item.Length = child->FullDuration();
  child->DelaySeconds = 0.0;
  child->Parent = this;
  Place(std::move(item));
  return true;
}

bool SequenceCore::Prepend(const std::shared_ptr<TweenCore>& child) {
  if (!child || !Editable("prepending a tween") || !Accepts(*child)) return false;
  Shift(child->DelaySeconds + (child->Endless() ? child->DurationSeconds : child->FullDuration()));
  return Insert(0.0, child);
}

bool SequenceCore::AppendInterval(double seconds) {
  if (!Editable("adding an interval")) return false;
  if (std::isfinite(seconds) && seconds > 0.0) DurationSeconds += seconds;
  return true;
}

bool SequenceCore::PrependInterval(double seconds) {
  if (!Editable("adding an interval")) return false;
  if (std::isfinite(seconds) && seconds > 0.0) Shift(seconds);
  return true;
}

bool SequenceCore::InsertCallback(double at, Callback callback) {
  if (!Editable("adding a callback")) return false;
  Item item;
  item.Call = std::move(callback);
  item.Start = std::isfinite(at) ? std::max(at, 0.0) : 0.0;
  Place(std::move(item));
  return true;
}

double SequenceCore::Timeline(double loop, double loopTime) const {
  if (!(DurationSeconds > 0.0)) return 0.0;
  const double linear = std::clamp(loopTime, 0.0, DurationSeconds);
  const double raw = BackwardLoop(loop) ? DurationSeconds - linear : linear;
  if (!Curve && EaseKind == Ease::Linear) return raw;
  const double eased = static_cast<double>(Eased(static_cast<float>(raw / DurationSeconds)));
  return std::clamp(eased * DurationSeconds, 0.0, DurationSeconds);
}

void SequenceCore::MoveTo(double to, bool callbacks) {
  const double from = time_;
  if (to > from) {
    double stop = from;
    for (const Item& item : items_) {
      if (item.Start <= stop || item.Start >= to) continue;
      stop = item.Start;
      Pass(stop, callbacks);
      if (Killed) return;
    }
  }
  Pass(to, callbacks);
}

void SequenceCore::Pass(double to, bool callbacks) {
  const double from = time_;
  time_ = to;
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (!it->Child || to >= it->Start) continue;
    TweenCore& child = *it->Child;
    if (child.Killed || !child.Started || child.Position <= 0.0) continue;
    if (!child.Alive()) {
      child.Killed = true;
      continue;
    }
    child.Goto(0.0);
    if (Killed) return;
  }
  for (Item& item : items_) {
    if (item.Start > to) break;
    if (!item.Child) {
      if (callbacks && from < item.Start && !Run(item.Call)) return;
      continue;
    }
    TweenCore& child = *item.Child;
    if (child.Killed) continue;
    // A child whose target is gone drops out quietly; the sequence keeps its timing.
    if (!child.Alive()) {
      child.Killed = true;
      continue;
    }
    const double local = std::min(to - item.Start, item.Length);
    if (child.Started && child.Position == local) continue;
    child.Goto(local);
    if (Killed) return;
  }
}

void SequenceCore::Apply(double loop, double loopTime) {
  const double to = Timeline(loop, loopTime);
  if (loop_ < 0.0) {
    loop_ = 0.0;
    time_ = -1.0;
  }
  if (loop > loop_) {
    MoveTo(LoopEnd(loop_));
    if (Killed) return;
    if (Loop == LoopType::Yoyo) {
      MoveTo(LoopStart(loop));
      if (Killed) return;
      // A forward loop passes its callbacks at time 0 again.
      if (!BackwardLoop(loop)) time_ = -1.0;
    } else {
      MoveTo(-1.0);
      if (Killed) return;
    }
    loop_ = loop;
  } else if (loop < loop_) {
    // Played backward into an earlier loop: only as the child of a sequence on its way back.
    MoveTo(LoopStart(loop_), false);
    if (Killed) return;
    if (Loop != LoopType::Yoyo) {
      MoveTo(LoopEnd(loop), false);
      if (Killed) return;
    }
    loop_ = loop;
  }
  MoveTo(to);
}

}  // namespace engine::detail
