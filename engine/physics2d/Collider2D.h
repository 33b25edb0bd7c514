#pragma once
// Base of the 2D colliders. A collider takes part in the trigger pass and in queries while it is
// active and enabled; its shape is re-read from its transform (world position, rotation, scale,
// through the parents) whenever that or a parent changed, so a collider under a scaling or moving
// object follows it.
// Only x and y count: the battle plane is z = constant.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine {

namespace detail {
struct ColliderShape;
}

/// An axis-aligned rectangle in world units.
struct Bounds2D {
  glm::vec2 Min{0.0f};
  glm::vec2 Max{0.0f};

  glm::vec2 Center() const { return (Min + Max) * 0.5f; }
  glm::vec2 Size() const { return Max - Min; }
};

class Collider2D : public Component {
 public:
  ~Collider2D() override;

  /// A trigger reports enter and exit to both objects; two non-triggers never report anything.
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool isTrigger);
  /// The shape's centre in the object's local units (scaled and rotated with it).
  glm::vec2 Offset() const { return offset_; }
  void SetOffset(glm::vec2 offset);
  /// The layer of this collider's object, read each time it is needed.
  int Layer() const;

  /// World bounds of the shape under the transform as it is now (zero size at the object's
  /// position when the shape is degenerate), whether or not the collider is enabled.
  Bounds2D Bounds() const;
  /// Whether the world point lies inside or on the shape under the transform as it is now.
  bool OverlapPoint(glm::vec2 point) const;

 protected:
  Collider2D() = default;
  /// Derived setters call this so a registered collider's shape is current at once.
  void ShapeChanged();

 private:
  friend class PhysicsScene2D;

  /// The world shape under the transform as it is now.
  virtual detail::ColliderShape BuildShape() const = 0;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool isTrigger_ = false;
  glm::vec2 offset_{0.0f};
};

}  // namespace engine
