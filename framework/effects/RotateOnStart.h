#pragma once
// Turns its object once when it starts: by Angles, or by a random angle per axis up to Angles
// (scattered props, a crate that does not sit square).

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "framework/effects/ESpace.h"

namespace HBPlugin {

class RotateOnStart : public engine::Component {
 public:
  /// Draw each axis's angle instead of taking Angles as it is.
  bool bRandomBetween = false;
  /// Draws from [-A, A] rather than [0, A] (A the axis's value of Angles, ends included).
  bool bUseNegativesInRandom = false;
  /// Degrees.
  glm::vec3 Angles{0.0f};
  ESpace Space = ESpace::World;

  /// The turn Start applies: Angles, or a fresh draw per axis (x, then y, then z).
  glm::vec3 PickAngles() const;

 protected:
  void Start() override;
};

}  // namespace HBPlugin
