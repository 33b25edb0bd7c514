/*
 * Turns a local radius and offset into a world circle: the radius setter stores a cleaned value
 * and then has the scene re-read the shape, while BuildShape computes centre and radius from the
 * transform afresh.
 */
#include "engine/physics2d/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics2d/ColliderShape.h"

namespace engine {
namespace {

float Sanitised(float radius) { return std::isnan(radius) || radius < 0.0f ? 0.0f : radius; }

}  // namespace

CircleCollider2D::CircleCollider2D(float radius) : radius_(Sanitised(radius)) {}

void CircleCollider2D::SetRadius(float radius) {
  radius_ = Sanitised(radius);
  ShapeChanged();
}

glm::vec2 CircleCollider2D::WorldCenter() const {
  return glm::vec2(GetTransform().TransformPoint(glm::vec3(Offset(), 0.0f)));
}

float CircleCollider2D::WorldRadius() const {
  const glm::vec3 scale = GetTransform().LossyScale();
  // Absolute values keep a mirrored object's radius positive: scale (-3, 2) with radius 0.5 gives
  // 1.5.
  return radius_ * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

detail::ColliderShape CircleCollider2D::BuildShape() const {
  return detail::ColliderShape::Circle(WorldCenter(), WorldRadius());
}

}  // namespace engine
