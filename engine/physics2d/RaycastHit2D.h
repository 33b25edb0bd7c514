#pragma once
// What a ray or circle cast found.

#include <glm/vec2.hpp>

namespace engine {

class Collider2D;

struct RaycastHit2D {
  /// Where the ray meets the collider's surface (the origin for a cast that starts inside).
  glm::vec2 Point{0.0f};
  /// Unit surface normal at the point, pointing out of the collider (against the cast for one
  /// that starts inside).
  glm::vec2 Normal{0.0f};
  /// The cast shape's centre at the hit: the point itself for a ray.
  glm::vec2 Centroid{0.0f};
  /// World units from the origin along the direction.
  float Distance = 0.0f;
  /// Distance over the requested distance; 0 for an unbounded cast.
  float Fraction = 0.0f;
  /// The collider hit; null when nothing was. Valid until colliders change: keep a
  /// Ref<Collider2D>, not this pointer, across frames.
  Collider2D* Collider = nullptr;

  explicit operator bool() const { return Collider != nullptr; }
};

}  // namespace engine
