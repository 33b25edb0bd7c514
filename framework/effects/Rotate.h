#pragma once
// A constant spin: RotateSpeed degrees per second about each axis, in scaled time. A spin of zero
// switches itself off when it starts (wheels of a mech standing still cost nothing).

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "framework/effects/ESpace.h"

namespace HBPlugin {

class Rotate : public engine::Component {
 public:
  /// Degrees per second about x, y and z.
  glm::vec3 RotateSpeed{0.0f};
  ESpace Space = ESpace::World;

  /// Turns `transform` by the Euler angles (degrees) about its own axes or the world's.
  static void Turn(engine::Transform& transform, const glm::vec3& degrees, ESpace space);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace HBPlugin
