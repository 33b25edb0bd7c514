#pragma once
// A box collider: a rectangle of `Size` local units centred on the offset. Its world shape is the
// exact image of that rectangle under the transform, so a rotated or non-uniformly scaled box is
// an oriented polygon whose faces lie where InverseTransformPoint puts them (x = +-Size.x / 2,
// y = +-Size.y / 2 in local units).

#include <array>

#include "engine/physics2d/Collider2D.h"

namespace engine {

class BoxCollider2D final : public Collider2D {
 public:
  BoxCollider2D() = default;
  explicit BoxCollider2D(glm::vec2 size);

  /// Local size, 1 x 1 by default; negative or NaN components are stored as 0 (a box with no
  /// area takes no part).
  glm::vec2 Size() const { return size_; }
  void SetSize(glm::vec2 size);

  /// The world corners under the transform as it is now, from local (-x, -y) counter-clockwise
  /// in local terms.
  std::array<glm::vec2, 4> WorldCorners() const;

 private:
  detail::ColliderShape BuildShape() const override;

  glm::vec2 size_{1.0f, 1.0f};
};

}  // namespace engine
