#pragma once
// A half-line in world space: where it starts and the unit direction it runs in.

#include <glm/glm.hpp>

namespace engine {

struct Ray {
  glm::vec3 Origin{0.0f};
  /// Unit length when made by the camera.
  glm::vec3 Direction{0.0f, 0.0f, 1.0f};

  glm::vec3 GetPoint(float distance) const { return Origin + Direction * distance; }
};

}  // namespace engine
