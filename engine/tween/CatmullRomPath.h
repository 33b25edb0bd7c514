#pragma once
// A Catmull-Rom spline through a list of points, measured so that a point can be found by the
// distance travelled along it (movement along the path at constant speed).

#include <cstddef>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class CatmullRomPath {
 public:
  static constexpr int kDefaultResolution = 10;

  CatmullRomPath() = default;
  /// The spline passes through every point in order. Each segment is measured with `resolution`
  /// straight pieces (clamped to [1, 1000]); the ends continue the first and last segments.
  explicit CatmullRomPath(std::vector<glm::vec3> points, int resolution = kDefaultResolution);

  const std::vector<glm::vec3>& Points() const { return points_; }
  size_t SegmentCount() const { return points_.size() < 2 ? 0 : points_.size() - 1; }
  int Resolution() const { return resolution_; }
  /// Measured length: the sum of the straight pieces.
  float Length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
  /// Measured distance from the start to point `index` (clamped to the last point).
  float DistanceToPoint(size_t index) const;

  /// The spline on segment `segment` (from point segment to point segment + 1) at local `t` in [0, 1].
  glm::vec3 PointOnSegment(size_t segment, float t) const;
  /// Direction of travel (not normalised) on a segment; zero where the path does not move.
  glm::vec3 TangentOnSegment(size_t segment, float t) const;

  /// The point `distance` along the path (clamped to [0, Length]); point i is reached exactly at
  /// DistanceToPoint(i). The origin for an empty path, the only point for a single one.
  glm::vec3 PointAtDistance(float distance) const;
  /// The point at `percent` (clamped to [0, 1]) of the length: constant speed along the path.
  glm::vec3 PointAtPercent(float percent) const;
  glm::vec3 TangentAtPercent(float percent) const;

 private:
  struct Place {
    size_t Segment = 0;
    float T = 0.0f;
  };
  Place Locate(float distance) const;
  void ControlPoints(size_t segment, glm::vec3& p0, glm::vec3& p1, glm::vec3& p2, glm::vec3& p3) const;

  std::vector<glm::vec3> points_;
  int resolution_ = kDefaultResolution;
  std::vector<float> lengths_;  // cumulative, one entry per piece boundary: segments * resolution + 1
};

}  // namespace engine
