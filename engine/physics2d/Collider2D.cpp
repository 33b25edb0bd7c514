/*
 * Ties a collider's component life to the physics scene of its world: enabling adds it, disabling
 * removes it, destroying also drops its ignored pairs, and setters pass changes on in between.
 */
#include "engine/physics2d/Collider2D.h"

#include "engine/core/GameObject.h"
#include "engine/physics2d/ColliderShape.h"
#include "engine/physics2d/PhysicsScene2D.h"

namespace engine {

Collider2D::~Collider2D() = default;

void Collider2D::SetOffset(glm::vec2 offset) {
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::SetIsTrigger(bool isTrigger) {
  if (isTrigger_ == isTrigger) return;
  isTrigger_ = isTrigger;
  if (!IsAttached()) return;
  // The shape is unchanged; only the pairs it may form differ, so the scene looks for pairs again.
  if (PhysicsScene2D* scene = PhysicsScene2D::Find(GetWorld())) scene->TriggerChanged(*this);
}

int Collider2D::Layer() const { return Owner().Layer(); }

Bounds2D Collider2D::Bounds() const {
  const detail::ColliderShape shape = BuildShape();
  if (!shape.Valid()) {
    // An invalid shape leaves its aabb at zero, which would place the bounds at the world origin.
    const glm::vec3 p = GetTransform().Position();
    return Bounds2D{glm::vec2(p), glm::vec2(p)};
  }
  return Bounds2D{glm::vec2(shape.aabb.lowerBound.x, shape.aabb.lowerBound.y),
                  glm::vec2(shape.aabb.upperBound.x, shape.aabb.upperBound.y)};
}

bool Collider2D::OverlapPoint(glm::vec2 point) const { return BuildShape().Contains(point); }

void Collider2D::ShapeChanged() {
  // Find rather than Of: changing a shape never creates a scene, and Refresh skips a collider
  // without an entry.
  if (PhysicsScene2D* scene = PhysicsScene2D::Find(GetWorld())) scene->Refresh(*this);
}

void Collider2D::OnEnable() { PhysicsScene2D::Of(GetWorld()).Add(*this); }

void Collider2D::OnDisable() {
  if (PhysicsScene2D* scene = PhysicsScene2D::Find(GetWorld())) scene->Remove(*this);
}

void Collider2D::OnDestroy() {
  if (PhysicsScene2D* scene = PhysicsScene2D::Find(GetWorld())) scene->Forget(*this);
}

}  // namespace engine
