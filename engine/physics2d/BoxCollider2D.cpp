/*
 * Keeps a box size free of negatives and NaN, and turns it and the collider's offset into four
 * world corners that make a quad. The full matrix is applied to each corner, so parent rotation
 * and scale shape the quad too.
 */
#include "engine/physics2d/BoxCollider2D.h"

#include <cmath>
#include <glm/mat4x4.hpp>

#include "engine/core/Transform.h"
#include "engine/physics2d/ColliderShape.h"

namespace engine {
namespace {

// NaN needs its own test because it compares false with 0; positive infinity passes through.
float Sanitised(float v) { return std::isnan(v) || v < 0.0f ? 0.0f : v; }

}  // namespace

BoxCollider2D::BoxCollider2D(glm::vec2 size) : size_(Sanitised(size.x), Sanitised(size.y)) {}

void BoxCollider2D::SetSize(glm::vec2 size) {
  size_ = glm::vec2(Sanitised(size.x), Sanitised(size.y));
  ShapeChanged();
}

std::array<glm::vec2, 4> BoxCollider2D::WorldCorners() const {
  // One matrix for all four corners: the parents are walked once.
  const glm::mat4 m = GetTransform().LocalToWorldMatrix();
  const glm::vec2 h = size_ * 0.5f;
  const glm::vec2 o = Offset();
  // Counter-clockwise from the lower left: size (2, 1) with offset (1, 0) gives (0, -0.5), (2,
  // -0.5), (2, 0.5), (0, 0.5).
  const std::array<glm::vec2, 4> local = {o + glm::vec2(-h.x, -h.y), o + glm::vec2(h.x, -h.y), o + glm::vec2(h.x, h.y),
                                          o + glm::vec2(-h.x, h.y)};
  std::array<glm::vec2, 4> world;
  for (size_t i = 0; i < 4; ++i) world[i] = glm::vec2(m * glm::vec4(local[i], 0.0f, 1.0f));
  return world;
}

detail::ColliderShape BoxCollider2D::BuildShape() const { return detail::ColliderShape::Quad(WorldCorners()); }

}  // namespace engine
