/*
 * Sends haptic pulses to the platform, throttled by one timestamp that all strengths share, so a
 * light pulse also holds back a heavy one.
 */
#include "framework/utils/VibroController.h"

#include "engine/core/Time.h"
#include "engine/platform/Platform.h"

namespace HBPlugin {
namespace {
double g_lastVibroTime = 0.0;
}

void VibroController::Vibrate(EVibroPower power) {
  const double now = engine::Time::TimeSinceStart();
  // A rejected request leaves the timestamp alone, so steady requests cannot extend the cooldown:
  // after one at 10.0 s, the next passes just after 10.25 s.
  if (now - g_lastVibroTime <= CooldownSec) return;
  using Strength = engine::IHaptics::HapticStrength;
  switch (power) {
    case EVibroPower::HEAVY: engine::Platform::Haptics()->Pulse(Strength::Heavy); break;
    case EVibroPower::MEDIUM: engine::Platform::Haptics()->Pulse(Strength::Medium); break;
    case EVibroPower::LIGHT: engine::Platform::Haptics()->Pulse(Strength::Light); break;
  }
  g_lastVibroTime = now;
}

double VibroController::LastVibroTime() { return g_lastVibroTime; }
void VibroController::Reset() { g_lastVibroTime = 0.0; }

}  // namespace HBPlugin
