/*
 * Evaluates a smooth curve through given points and maps travelled distance to a place on it. The
 * constructor samples each segment once and stores running lengths at the piece boundaries.
 * Distance and percent queries search that table for a segment and a local t, then evaluate the
 * cubic there. The table is built from the points and resolution together, so changing either
 * would require measuring again.
 */
#include "engine/tween/CatmullRomPath.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <glm/geometric.hpp>

namespace engine {

CatmullRomPath::CatmullRomPath(std::vector<glm::vec3> points, int resolution)
    : points_(std::move(points)), resolution_(std::clamp(resolution, 1, 1000)) {
  const size_t segments = SegmentCount();
  if (segments == 0) return;
  const auto pieces = static_cast<size_t>(resolution_);
  // One entry per piece boundary plus the leading 0: three points at resolution 10 give 21
  // entries, with the middle point at index 10.
  lengths_.reserve(segments * pieces + 1);
  lengths_.push_back(0.0f);
  // Summed in double so that rounding does not build up over many short pieces.
  double total = 0.0;
  for (size_t s = 0; s < segments; ++s) {
    glm::vec3 previous = points_[s];
    for (size_t j = 1; j <= pieces; ++j) {
      // The last piece ends on the point itself, so the measured ends match the points exactly.
      const glm::vec3 next =
          j == pieces ? points_[s + 1] : PointOnSegment(s, static_cast<float>(j) / static_cast<float>(pieces));
      total += static_cast<double>(glm::distance(previous, next));
      lengths_.push_back(static_cast<float>(total));
      previous = next;
    }
  }
}

float CatmullRomPath::DistanceToPoint(size_t index) const {
  if (lengths_.empty()) return 0.0f;
  // Points sit at multiples of the resolution in the table, and an index past the end is held to
  // the last point.
  const size_t boundary = std::min(index, SegmentCount()) * static_cast<size_t>(resolution_);
  return lengths_[boundary];
}

void CatmullRomPath::ControlPoints(size_t segment, glm::vec3& p0, glm::vec3& p1, glm::vec3& p2, glm::vec3& p3) const {
  // Beyond the ends the path continues in a straight line, mirroring the neighbour point, so the
  // first and last segments leave and arrive along their own chords.
  p1 = points_[segment];
  // Requires segment + 1 to be a valid point, which callers check. p1 and p2 are set first because
  // the mirrored ends are computed from them: points at 0 and 10 get neighbours -10 and 20, making
  // the segment an even straight line.
  p2 = points_[segment + 1];
  p0 = segment > 0 ? points_[segment - 1] : 2.0f * p1 - p2;
  p3 = segment + 2 < points_.size() ? points_[segment + 2] : 2.0f * p2 - p1;
}

glm::vec3 CatmullRomPath::PointOnSegment(size_t segment, float t) const {
  if (points_.empty()) return glm::vec3(0.0f);
  // Also covers a single point, which has no segments. Past this check the cubic gives p1 at t = 0
  // and p2 at t = 1.
  if (segment >= SegmentCount()) return points_.back();
  glm::vec3 p0, p1, p2, p3;
  ControlPoints(segment, p0, p1, p2, p3);
  const float t2 = t * t;
  const float t3 = t2 * t;
  return 0.5f * ((2.0f * p1) + (p2 - p0) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * t3);
}

glm::vec3 CatmullRomPath::TangentOnSegment(size_t segment, float t) const {
  if (SegmentCount() == 0) return glm::vec3(0.0f);
  // The zero check above keeps the subtraction from wrapping. The result below is the derivative
  // of PointOnSegment's cubic by t, so at t = 0 it is half of p2 - p0.
  segment = std::min(segment, SegmentCount() - 1);
  glm::vec3 p0, p1, p2, p3;
  ControlPoints(segment, p0, p1, p2, p3);
  return 0.5f * ((p2 - p0) + 2.0f * (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t +
                 3.0f * (3.0f * p1 - p0 - 3.0f * p2 + p3) * t * t);
}

CatmullRomPath::Place CatmullRomPath::Locate(float distance) const {
  const float total = Length();
  // Callers ensure there is at least one segment. Written as a negation so that NaN also lands at
  // the start.
  if (!(distance > 0.0f)) return {0, 0.0f};
  if (distance >= total) return {SegmentCount() - 1, 1.0f};
  // The piece whose end lies beyond `distance`; pieces of zero length are passed over.
  const auto after = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
  // The early returns leave 0 < distance < total, so the search finds neither the first entry nor
  // the end. With resolution 2 and lengths 0, 1, 2, 3, 4, distance 2.5 falls in piece 2, halfway:
  // segment 1, t = (0 + 0.5) / 2 = 0.25.
  const auto piece = static_cast<size_t>(std::distance(lengths_.begin(), after)) - 1;
  const float start = lengths_[piece];
  const float span = lengths_[piece + 1] - start;
  const float within = span > 0.0f ? std::clamp((distance - start) / span, 0.0f, 1.0f) : 0.0f;
  const auto pieces = static_cast<size_t>(resolution_);
  const size_t segment = piece / pieces;
  const float t = (static_cast<float>(piece % pieces) + within) / static_cast<float>(pieces);
  return {segment, t};
}

glm::vec3 CatmullRomPath::PointAtDistance(float distance) const {
  if (points_.empty()) return glm::vec3(0.0f);
  if (points_.size() == 1) return points_.front();
  const Place place = Locate(distance);
  // Returning the stored points at the ends of a segment avoids the cubic's rounding.
  if (place.T <= 0.0f) return points_[place.Segment];
  if (place.T >= 1.0f) return points_[place.Segment + 1];
  return PointOnSegment(place.Segment, place.T);
}

glm::vec3 CatmullRomPath::PointAtPercent(float percent) const {
  const float p = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 1.0f);
  if (p >= 1.0f) return points_.empty() ? glm::vec3(0.0f) : points_.back();
  return PointAtDistance(p * Length());
}

glm::vec3 CatmullRomPath::TangentAtPercent(float percent) const {
  if (SegmentCount() == 0) return glm::vec3(0.0f);
  const float p = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 1.0f);
  // Percent is a share of length, not of t, so this matches PointAtPercent's place. The tangent's
  // size still varies, being a rate by t.
  const Place place = Locate(p * Length());
  return TangentOnSegment(place.Segment, place.T);
}

}  // namespace engine
