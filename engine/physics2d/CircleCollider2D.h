#pragma once
// A circle collider: `Radius` in local units around the offset. Under a non-uniform scale the
// circle stays round, its radius scaled by the larger of |x| and |y| of the world scale.

#include "engine/physics2d/Collider2D.h"

namespace engine {

class CircleCollider2D final : public Collider2D {
 public:
  CircleCollider2D() = default;
  explicit CircleCollider2D(float radius);

  /// Local radius, 0.5 by default; a negative or NaN value is stored as 0.
  float Radius() const { return radius_; }
  void SetRadius(float radius);

  /// The world centre and radius under the transform as it is now.
  glm::vec2 WorldCenter() const;
  float WorldRadius() const;

 private:
  detail::ColliderShape BuildShape() const override;

  float radius_ = 0.5f;
};

}  // namespace engine
