#pragma once
// A throttled haptic pulse: at most one per quarter second of scaled game time.

#include "engine/platform/Haptics.h"

namespace HBPlugin {

class VibroController {
 public:
  enum class EVibroPower { LIGHT = 0, MEDIUM = 1, HEAVY = 2 };

  static constexpr double CooldownSec = 0.25;

  /// Plays a pulse unless one was asked for within the cooldown. The time of the request is
  /// remembered even when the strength maps to no pulse.
  static void Vibrate(EVibroPower power);

  /// Seconds of scaled game time of the last request that passed the cooldown (0 at start).
  static double LastVibroTime();
  /// Back to the start state (a new run, or a test).
  static void Reset();
};

}  // namespace HBPlugin
