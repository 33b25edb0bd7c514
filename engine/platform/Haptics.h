#pragma once
// The device's vibration service. Callers throttle and decide strength; this only delivers.

#include <vector>

namespace engine {

class IHaptics {
 public:
  enum class HapticStrength { Light, Medium, Heavy };

  virtual ~IHaptics() = default;

  /// Plays one pulse, or nothing while disabled.
  virtual void Pulse(HapticStrength strength) = 0;
  /// The player's switch: while off, pulses are dropped (not queued).
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

/// Desktops have no vibration hardware. The pulses that would have been played are kept so a
/// headless run or a test can see them; nothing is logged. Enabled at construction.
class DesktopHaptics : public IHaptics {
 public:
  void Pulse(HapticStrength strength) override;
  void SetEnabled(bool enabled) override;
  bool Enabled() const override;

  /// Every pulse played while enabled, oldest first.
  const std::vector<HapticStrength>& Pulses() const;
  void ClearPulses();

 private:
  std::vector<HapticStrength> pulses_;
  bool enabled_ = true;
};

/// The test double is the desktop service itself: recording is all either needs to do.
using FakeHaptics = DesktopHaptics;

}  // namespace engine
