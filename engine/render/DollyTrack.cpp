/*
 * Turns a position on a path of straight segments into a world point and a direction. The length
 * and both evaluations transform the waypoints to world space on each call, so a moved track or an
 * edited list shows at once. The evaluations go through ToWaypointIndex, which reduces the three
 * units to one index: its whole part picks the segment and its fraction says how far along to go.
 */
#include "engine/render/DollyTrack.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"

namespace engine {
namespace {

// Four waypoints give three segments, or four when looped, the last leading back to the first.
size_t SegmentCount(size_t points, bool looped) {
  if (points < 2) return 0;
  return looped ? points : points - 1;
}

// Inside [0, span]: wrapped for a loop, clamped otherwise. Infinities and NaN cannot be wrapped;
// they go to the start (or, for an open path, to the end they point at).
float Bring(float value, float span, bool looped) {
  // A path without length has one valid position, 0; this also keeps a zero span away from the
  // wrap.
  if (std::isnan(value) || span <= 0.0f) return 0.0f;
  if (looped) return std::isfinite(value) ? MathUtil::Repeat(value, span) : 0.0f;
  return std::clamp(value, 0.0f, span);
}

}  // namespace

std::vector<glm::vec3> DollyTrack::WorldPoints() const {
  std::vector<glm::vec3> points;
  points.reserve(Waypoints.size());
  for (const glm::vec3& p : Waypoints) points.push_back(GetTransform().TransformPoint(p));
  return points;
}

float DollyTrack::PathLength() const {
  const std::vector<glm::vec3> points = WorldPoints();
  const size_t segments = SegmentCount(points.size(), Looped);
  float length = 0.0f;
  for (size_t i = 0; i < segments; ++i) length += glm::distance(points[i], points[(i + 1) % points.size()]);
  return length;
}

float DollyTrack::Standardize(float position, PathUnits units) const {
  switch (units) {
    case PathUnits::Waypoints:
      return Bring(position, static_cast<float>(SegmentCount(Waypoints.size(), Looped)), Looped);
    case PathUnits::Distance: return Bring(position, PathLength(), Looped);
    case PathUnits::Normalized: return Bring(position, 1.0f, Looped);
  }
  return 0.0f;
}

float DollyTrack::ToWaypointIndex(const std::vector<glm::vec3>& points, float position, PathUnits units) const {
  const size_t segments = SegmentCount(points.size(), Looped);
  if (segments == 0) return 0.0f;
  if (units == PathUnits::Waypoints) return Bring(position, static_cast<float>(segments), Looped);

  std::vector<float> lengths(segments);
  float total = 0.0f;
  for (size_t i = 0; i < segments; ++i) {
    lengths[i] = glm::distance(points[i], points[(i + 1) % points.size()]);
    total += lengths[i];
  }
  if (total <= 0.0f) return 0.0f;
  float distance =
      units == PathUnits::Normalized ? Bring(position, 1.0f, Looped) * total : Bring(position, total, Looped);
  // Walks the segments, using up the distance on the way. With lengths 3 and 5, distance 5 passes
  // the first with 2 left, and 2 / 5 gives index 1.4.
  for (size_t i = 0; i < segments; ++i) {
    // The last segment takes whatever remains, since rounding in the subtractions can leave
    // slightly more than its length.
    if (distance <= lengths[i] || i + 1 == segments) {
      // Coincident waypoints make a segment of zero length, which must not be divided by.
      const float fraction = lengths[i] > 0.0f ? std::min(distance / lengths[i], 1.0f) : 0.0f;
      return static_cast<float>(i) + fraction;
    }
    distance -= lengths[i];
  }
  return static_cast<float>(segments);
}

glm::vec3 DollyTrack::EvaluatePosition(float position, PathUnits units) const {
  const std::vector<glm::vec3> points = WorldPoints();
  if (points.empty()) return GetTransform().Position();
  const size_t segments = SegmentCount(points.size(), Looped);
  if (segments == 0) return points.front();
  const float index = ToWaypointIndex(points, position, units);
  // index is finite and within [0, segments], so the conversion is exact and in range.
  const size_t i = std::min(static_cast<size_t>(std::floor(index)), segments - 1);
  // At the end of an open path the index equals the segment count, so the last segment is used
  // with fraction 1 and gives the last waypoint.
  const float fraction = index - static_cast<float>(i);
  const glm::vec3& a = points[i];
  const glm::vec3& b = points[(i + 1) % points.size()];
  return a + (b - a) * fraction;
}

glm::vec3 DollyTrack::EvaluateTangent(float position, PathUnits units) const {
  const std::vector<glm::vec3> points = WorldPoints();
  const size_t segments = SegmentCount(points.size(), Looped);
  if (segments > 0) {
    const float index = ToWaypointIndex(points, position, units);
    const size_t i = std::min(static_cast<size_t>(std::floor(index)), segments - 1);
    const glm::vec3 along = points[(i + 1) % points.size()] - points[i];
    const float length = glm::length(along);
    // A segment between coincident waypoints has no direction to normalize.
    if (length > 1e-6f) return along / length;
  }
  return GetTransform().Forward();
}

}  // namespace engine
