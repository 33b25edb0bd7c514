#include "framework/effects/Rotate.h"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"

namespace HBPlugin {

namespace {
// Below this squared length a vector counts as zero (the engine's vector tolerance).
constexpr float kZeroSquared = 1e-10f;
}  // namespace

void Rotate::Turn(engine::Transform& transform, const glm::vec3& degrees, ESpace space) {
  const glm::quat turn = engine::MathUtil::Euler(degrees);
  if (space == ESpace::Self) {
    transform.SetLocalRotation(transform.LocalRotation() * turn);
  } else {
    transform.SetRotation(turn * transform.Rotation());
  }
}

void Rotate::Start() {
  if (glm::dot(RotateSpeed, RotateSpeed) < kZeroSquared) SetEnabled(false);
}

void Rotate::Update() { Turn(GetTransform(), RotateSpeed * engine::Time::DeltaTime(), Space); }

}  // namespace HBPlugin
