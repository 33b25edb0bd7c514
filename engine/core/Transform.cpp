/*
 * Stores a local pose and derives the world pose from it on demand. Setters write local values and
 * call MarkChanged, which marks the subtree stale and tells observers; world getters go through
 * Refresh, which recomputes up to the nearest clean ancestor. World setters first convert into the
 * parent's space, so the local values remain the only source of truth.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"

namespace engine {

void Transform::SetLocalRotation(const glm::quat& q) {
  const float len = glm::length(q);
  // Any quaternion is brought to unit length; one of near-zero or NaN length becomes the identity,
  // since dividing by it would spoil every pose below.
  localRotation_ = len > 1e-12f ? q / len : glm::quat(1, 0, 0, 0);
  MarkChanged();
}

void Transform::MarkChanged() {
  // A stale transform's subtree is stale already (see the header), so the walk stops there.
  if (stale_) return;
  // Set before the observers run, so one that reads the pose gets it recomputed from the new local
  // values.
  stale_ = true;
  inverseStale_ = true;
  // Observers may read poses; copy in case one adds or removes an observer meanwhile.
  if (!observers_.empty()) {
    // With a single observer no further element is read after the call, so the copy can be
    // skipped.
    if (observers_.size() == 1) {
      observers_.front()->TransformChanged(*this);
    } else {
      const auto observers = observers_;
      for (TransformObserver* o : observers) o->TransformChanged(*this);
    }
  }
  for (size_t i = 0; i < owner_.ChildCount(); ++i) owner_.Child(i)->GetTransform().MarkChanged();
}

// Null and duplicate observers are ignored. The pointer is not owned, so an observer must be
// removed before it is freed.
void Transform::AddObserver(TransformObserver* observer) {
  if (observer != nullptr && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
    observers_.push_back(observer);
  }
}

void Transform::RemoveObserver(TransformObserver* observer) { std::erase(observers_, observer); }

void Transform::Recompute() const {
  const GameObject* parent = owner_.Parent();
  if (parent != nullptr) {
    const Transform& p = parent->GetTransform();
    // The parent comes first, and recursively its own parents, so a clean transform never sits
    // below a stale one; MarkChanged relies on that when it stops early.
    p.Refresh();
    world_ = p.world_ * LocalMatrix();
    worldRotation_ = p.worldRotation_ * localRotation_;
    lossyScale_ = p.lossyScale_ * localScale_;
  } else {
    world_ = LocalMatrix();
    worldRotation_ = localRotation_;
    lossyScale_ = localScale_;
  }
  stale_ = false;
}

glm::vec3 Transform::LocalEulerAngles() const { return MathUtil::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(MathUtil::Euler(degrees)); }

// Scale applies first, then rotation, then translation: with position (5,0,0), no rotation and
// scale 2, the point (1,0,0) lands at (7,0,0).
glm::mat4 Transform::LocalMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  m = glm::scale(m, localScale_);
  return m;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
  Refresh();
  return world_;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
  Refresh();
  // The inverse has its own flag, so it is computed only when asked for and at most once per
  // change.
  if (inverseStale_) {
    worldInverse_ = glm::inverse(world_);
    inverseStale_ = false;
  }
  return worldInverse_;
}

glm::vec3 Transform::Position() const {
  const GameObject* parent = owner_.Parent();
  // The local position is already in the parent's space, so only the parent's matrix is needed.
  if (parent == nullptr) return localPosition_;
  const Transform& p = parent->GetTransform();
  p.Refresh();
  return glm::vec3(p.world_ * glm::vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(const glm::vec3& world) {
  const GameObject* parent = owner_.Parent();
  localPosition_ = parent != nullptr ? parent->GetTransform().InverseTransformPoint(world) : world;
  MarkChanged();
}

glm::quat Transform::Rotation() const {
  Refresh();
  return worldRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
  const GameObject* parent = owner_.Parent();
  // Takes the parent's turn out first: under a parent turned 90 degrees about y, a world turn of
  // 90 about y is stored as no local turn.
  SetLocalRotation(parent != nullptr ? glm::inverse(parent->GetTransform().Rotation()) * world : world);
}

glm::vec3 Transform::EulerAngles() const { return MathUtil::EulerAngles(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(MathUtil::Euler(degrees)); }

glm::vec3 Transform::LossyScale() const {
  Refresh();
  return lossyScale_;
}

glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  Refresh();
  return glm::vec3(world_ * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  // Rotation only: unlike the point version, scale and position have no effect.
  return glm::inverse(Rotation()) * world;
}

void Transform::Rotate(const glm::vec3& axis, float degrees) {
  // The new turn multiplies from the left, which makes the axis a world axis; on the right it
  // would be a local one.
  SetRotation(MathUtil::AngleAxis(degrees, axis) * Rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - Position();
  // A target within about 1e-6 units gives no usable direction, so the rotation is kept.
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(MathUtil::LookRotation(dir, worldUp));
}

}  // namespace engine
