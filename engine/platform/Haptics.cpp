/*
 * Collects pulses only while enabled; switching off drops later pulses but keeps those already
 * recorded until they are cleared.
 */
#include "engine/platform/Haptics.h"

namespace engine {

void DesktopHaptics::Pulse(HapticStrength strength) {
  if (enabled_) {
    pulses_.push_back(strength);
  }
}

void DesktopHaptics::SetEnabled(bool enabled) { enabled_ = enabled; }

bool DesktopHaptics::Enabled() const { return enabled_; }

const std::vector<IHaptics::HapticStrength>& DesktopHaptics::Pulses() const { return pulses_; }

void DesktopHaptics::ClearPulses() { pulses_.clear(); }

}  // namespace engine
