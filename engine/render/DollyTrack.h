#pragma once
// A path of waypoints (in the track object's local space) that a virtual camera or a dolly cart
// rides along. Between waypoints the path is straight.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

/// How a position along a track is counted.
enum class PathUnits {
  /// Waypoint index: 0 the first waypoint, 1.5 halfway from the second to the third.
  Waypoints,
  /// World distance from the first waypoint.
  Distance,
  /// Fraction of the whole length: 0 the start, 1 the end.
  Normalized,
};

class DollyTrack : public Component {
 public:
  /// Local to this object's transform (its scale applies).
  std::vector<glm::vec3> Waypoints;
  /// The last waypoint joins the first, and positions wrap around instead of stopping at the ends.
  bool Looped = false;

  /// World length of the path (with the closing segment when looped).
  float PathLength() const;
  /// A position brought inside the path: clamped to its ends, or wrapped when looped. NaN gives 0.
  float Standardize(float position, PathUnits units) const;
  /// The world point at a position. The object's own position when there are no waypoints.
  glm::vec3 EvaluatePosition(float position, PathUnits units) const;
  /// The unit direction of travel at a position; forward (+z of the object) when it has none.
  glm::vec3 EvaluateTangent(float position, PathUnits units) const;

 private:
  std::vector<glm::vec3> WorldPoints() const;
  // The position as a waypoint index in [0, segments].
  float ToWaypointIndex(const std::vector<glm::vec3>& points, float position, PathUnits units) const;
};

}  // namespace engine
