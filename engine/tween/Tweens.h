#pragma once
// The tweens of the current world as a whole: the frame system that runs them, kill and complete
// by target, and counts.
//
// Every world runs its tweens in its FramePhase::Tweens phase. Install puts the system in; the
// first tween made in a world installs it too, so calling Install is only needed to fix the
// moment. A tween made during a frame before that phase starts there with no time passed; one
// made between frames, or by a tween's callback, first advances in the next frame. Each then
// advances by the frame's delta time (scaled, or unscaled after SetUpdate(true)).
//
// Only top-level tweens are counted and found by target: a tween inside a sequence belongs to it.

#include "engine/tween/TweenTarget.h"

namespace engine {

class World;

class Tweens {
 public:
  /// Adds the tween system to `world`'s Tweens phase; doing it again changes nothing.
  static void Install(World& world);
  static bool IsInstalled(const World& world);

  /// Kills the tweens whose target is `target` (completing the finite ones first when asked);
  /// returns how many. Tweens whose callback is running are killed where they stand.
  static int Kill(TweenTarget target, bool complete = false);
  /// Completes the finite tweens whose target is `target`; returns how many. Endless ones go on.
  static int Complete(TweenTarget target);
  static int KillAll(bool complete = false);
  /// Completes every finite tween present now, in the order they were made (delays, loops and
  /// all); endless tweens and tweens made by the callbacks meanwhile go on. Returns how many.
  static int CompleteAll();

  /// Some live tween has `target` as its target (and, when asked, is not paused).
  static bool IsTweening(TweenTarget target, bool alsoCheckIfPlaying = false);
  /// Live tweens: made, not finished or killed, target present. Paused and waiting ones count.
  static int ActiveCount();
  /// Live tweens that are not paused.
  static int PlayingCount();
};

}  // namespace engine
