#include "engine/core/Transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"

namespace engine {

void Transform::SetLocalRotation(const glm::quat& q) {
  const float len = glm::length(q);
  localRotation_ = len > 1e-12f ? q / len : glm::quat(1, 0, 0, 0);
}

glm::vec3 Transform::LocalEulerAngles() const { return MathUtil::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(MathUtil::Euler(degrees)); }

glm::mat4 Transform::LocalMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
  m *= glm::mat4_cast(localRotation_);
  m = glm::scale(m, localScale_);
  return m;
}

glm::mat4 Transform::LocalToWorldMatrix() const {
  const GameObject* parent = owner_.Parent();
  return parent != nullptr ? parent->GetTransform().LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::mat4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

glm::vec3 Transform::Position() const {
  const GameObject* parent = owner_.Parent();
  return parent != nullptr ? parent->GetTransform().TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
  const GameObject* parent = owner_.Parent();
  localPosition_ = parent != nullptr ? parent->GetTransform().InverseTransformPoint(world) : world;
}

glm::quat Transform::Rotation() const {
  const GameObject* parent = owner_.Parent();
  return parent != nullptr ? parent->GetTransform().Rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
  const GameObject* parent = owner_.Parent();
  SetLocalRotation(parent != nullptr ? glm::inverse(parent->GetTransform().Rotation()) * world : world);
}

glm::vec3 Transform::EulerAngles() const { return MathUtil::EulerAngles(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(MathUtil::Euler(degrees)); }

glm::vec3 Transform::LossyScale() const {
  const GameObject* parent = owner_.Parent();
  return parent != nullptr ? parent->GetTransform().LossyScale() * localScale_ : localScale_;
}

glm::vec3 Transform::Right() const { return Rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::Up() const { return Rotation() * glm::vec3(0, 1, 0); }
glm::vec3 Transform::Forward() const { return Rotation() * glm::vec3(0, 0, 1); }

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
  return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
  return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& world) const {
  return glm::inverse(Rotation()) * world;
}

void Transform::Rotate(const glm::vec3& axis, float degrees) {
  SetRotation(MathUtil::AngleAxis(degrees, axis) * Rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
  const glm::vec3 dir = target - Position();
  if (glm::dot(dir, dir) < 1e-12f) return;
  SetRotation(MathUtil::LookRotation(dir, worldUp));
}

}  // namespace engine
