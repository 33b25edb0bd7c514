#pragma once
// A path over a navigation mesh, as corner points in the battle plane.

#include <vector>

#include <glm/vec3.hpp>

namespace engine {

enum class NavMeshPathStatus {
  Complete,  ///< reaches the destination
  Partial,   ///< ends at the reachable point closest to the destination
  Invalid,   ///< no path
};

struct NavMeshPath {
  NavMeshPathStatus Status = NavMeshPathStatus::Invalid;
  /// Start, turning points, end; z is the mesh's plane z.
  std::vector<glm::vec3> Corners;

  /// Sum of the corner-to-corner distances in the plane; 0 without corners.
  float Length() const;
};

}  // namespace engine
