#pragma once
// Plane polygon helpers for the mesh build.

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class NavGeometry {
 public:
  /// Twice the signed area: positive for counter-clockwise points.
  static float SignedArea2(const std::vector<glm::vec2>& points);
  /// True when no two edges meet except neighbours at their shared corner.
  static bool IsSimple(const std::vector<glm::vec2>& points);
  /// True for a convex polygon in either winding (collinear points allowed).
  static bool IsConvex(const std::vector<glm::vec2>& points);
  /// Triangle corner indices of a simple polygon in either winding, by ear clipping; none for
  /// fewer than three points, a zero area or a self-crossing outline.
  static std::optional<std::vector<int>> Triangulate(const std::vector<glm::vec2>& points);
  static bool AllFinite(const std::vector<glm::vec2>& points);
};

}  // namespace engine
