/*
 * Adds up the straight x-y distances between neighbouring corners, ignoring z; a single corner
 * also gives 0.
 */
#include "engine/nav/NavMeshPath.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace engine {

float NavMeshPath::Length() const {
  float length = 0.0f;
  for (size_t i = 1; i < Corners.size(); ++i) {
    length += glm::distance(glm::vec2(Corners[i - 1]), glm::vec2(Corners[i]));
  }
  return length;
}

}  // namespace engine
