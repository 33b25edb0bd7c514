#pragma once
// One flying reward icon. Started by SetDistort it waits its turn in the bunch (SmallDelay per
// index), appears and drifts a little while it swells, flies along a curve into the destination
// shrinking to EndScale, and on landing punches the destination, plays AudioSound and removes
// itself (back to its pool, or released). The icon that carries the bunch removes the bunch too.
//
// Every tween belongs to the icon: destroying it mid-flight ends the effect silently. A
// destination destroyed before the flight leaves the icon to land where it is.

#include <glm/vec3.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace HBPlugin {

class UIResVFX : public engine::Component {
 public:
  /// Half-range of the random drift per axis (the icon's local units: pixels on a canvas).
  glm::vec3 DistortRange{180.0f, 150.0f, 0.0f};
  /// Scale on arrival, on every axis.
  float EndScale = 0.3f;
  /// Seconds of wait per icon index.
  float SmallDelay = 0.08f;
  /// Seconds of the swell.
  float DistortDuration = 0.35f;
  /// Seconds of the flight.
  float PathDuration = 0.6f;
  /// Shift of the flight's middle point from halfway.
  glm::vec3 MiddlePointOffset{-1.0f, 2.0f, 0.0f};
  /// Sound id played on landing; none when empty.
  std::string AudioSound;
  /// The icon's index in its bunch.
  int Idx = 0;
  /// The bunch to remove when this icon lands; none for all but the last icon.
  engine::Ref<engine::GameObject> Bunch;

  /// Seconds of the drift (fixed; the swell's own length is DistortDuration).
  static constexpr float kDriftDuration = 0.35f;
  /// The swell grows the scale by this factor.
  static constexpr float kSwellFactor = 1.5f;
  /// The destination's punch on every landing: size (every axis), seconds, vibrato, elasticity.
  static constexpr float kLandingPunch = 0.1f;
  static constexpr float kLandingPunchDuration = 0.1f;
  static constexpr int kLandingPunchVibrato = 10;
  static constexpr float kLandingPunchElasticity = 1.0f;
  /// Pieces per segment of the flight path.
  static constexpr int kPathResolution = 10;

  /// Starts this icon: stores `index` and `bunch`, deactivates the object until its turn, then
  /// drifts, swells, flies to `destination` and lands. A flight still under way starts over.
  void SetDistort(int index, engine::GameObject* destination, engine::GameObject* bunch);

  /// The destination of the running flight; absent once it was destroyed.
  engine::GameObject* Destination() const { return destination_.Get(); }

 private:
  void Fly();
  void Land();

  engine::Ref<engine::GameObject> destination_;
};

}  // namespace HBPlugin
