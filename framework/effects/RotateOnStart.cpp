/*
 * Applies a single turn through Rotate::Turn, so Space means the same here as for a continuous
 * spin.
 */
#include "framework/effects/RotateOnStart.h"

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "framework/effects/Rotate.h"

namespace HBPlugin {

glm::vec3 RotateOnStart::PickAngles() const {
  if (!bRandomBetween) return Angles;
  glm::vec3 out;
  // Angles of (0, 90, 0) leave x and z at 0.
  for (int axis = 0; axis < 3; ++axis) {
    const float a = Angles[axis];
    out[axis] = engine::Random::Range(bUseNegativesInRandom ? -a : 0.0f, a);
  }
  return out;
}

void RotateOnStart::Start() { Rotate::Turn(GetTransform(), PickAngles(), Space); }

}  // namespace HBPlugin
