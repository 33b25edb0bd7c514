#pragma once
// A collider's shape in world coordinates, held as a Box2D shape under the identity transform.
// Internal to engine/physics2d: nothing outside this folder includes Box2D through it.

#include <box2d/box2d.h>

#include <array>
#include <glm/vec2.hpp>

namespace engine::detail {

struct ColliderShape {
  /// Shapes further than this from the origin (or larger) take no part: Box2D's tree works in
  /// single precision and its fat bounds must stay finite.
  static constexpr float kMaxCoordinate = 1.0e6f;

  enum class Kind { None, Circle, Polygon };

  /// A circle; None for a non-finite or out-of-range centre or radius (a negative radius counts as 0).
  static ColliderShape Circle(glm::vec2 center, float radius);
  /// A convex quadrilateral from its corners in order around it (either winding); None when it
  /// has no area or a corner is non-finite or out of range.
  static ColliderShape Quad(const std::array<glm::vec2, 4>& corners);

  bool Valid() const { return kind != Kind::None; }
  const b2Shape* Get() const;
  /// Inclusive of the boundary; false for None.
  bool Contains(glm::vec2 point) const;
  /// Box2D's ray cast: only faces the ray enters from outside are reported.
  bool RayCast(b2RayCastOutput& out, const b2RayCastInput& in) const;
  /// The first contact of a circle of `radius` moved along the ray, which must start clear of the
  /// shape: the fraction at which the circle's centre stops and the shape's outward normal there.
  bool SweepCircle(b2RayCastOutput& out, const b2RayCastInput& in, float radius) const;
  /// True when the shapes overlap or touch; false when either is None.
  bool Overlaps(const ColliderShape& other) const;

  Kind kind = Kind::None;
  b2CircleShape circle;
  b2PolygonShape polygon;
  b2AABB aabb{};
};

/// The identity placement: every shape is already in world coordinates.
const b2Transform& IdentityTransform();

}  // namespace engine::detail
