/*
 * Turns a buggy's two front wheels by the angle between its facing and its movement, and switches
 * the wheel spinners on and off with that movement. Awake gathers the spinners; Update then reads
 * Move each frame and does nothing while it is unset.
 */
#include "game/core/mechvisual/BuggyWheelRotation.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"

namespace Davud {
namespace {

/// Normalised linear interpolation along the shorter arc, t in [0, 1].
glm::quat Nlerp(const glm::quat& from, glm::quat to, float t) {
  // A quaternion and its negative are the same rotation; flipping one keeps the blend on the
  // shorter way round.
  if (glm::dot(from, to) < 0.0f) to = -to;
  const glm::quat mixed = from * (1.0f - t) + to * t;
  const float length = glm::length(mixed);
  return length > 0.0f ? mixed / length : from;
}

}  // namespace

float BuggyWheelRotation::SignedAngle(glm::vec2 from, glm::vec2 to) {
  const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  // A zero direction, as when standing, ends here and avoids a division by zero.
  if (!(denominator >= 1e-15f)) return 0.0f;
  // Rounding can push the ratio just past 1, where acos would return NaN.
  const float cosine = engine::MathUtil::Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
  const float angle = std::acos(cosine) * (180.0f / 3.14159265358979f);
  // From (1, 0) to (0, 1) the cross product is 1, giving +90; swapping the two gives -90.
  return (from.x * to.y - from.y * to.x) >= 0.0f ? angle : -angle;
}

void BuggyWheelRotation::Awake() {
  // A list filled beforehand is kept as it is.
  if (!RotatedWheels.empty()) return;
  for (HBPlugin::Rotate* spinner : Owner().GetComponentsInChildren<HBPlugin::Rotate>(true)) {
    RotatedWheels.emplace_back(spinner);
  }
}

void BuggyWheelRotation::Update() {
  const AMovement2D* move = Move.Get();
  if (move == nullptr) return;

  const glm::vec3 forward = GetTransform().Forward();
  const float steer = SignedAngle(glm::vec2(forward.x, forward.y), move->GetMoveDirection());
  // Straight ahead keeps the wheels as they stand; a non-finite direction is no direction.
  if (std::isfinite(steer) && 2.0f * steer != 0.0f) {
    const float t = engine::MathUtil::Clamp01(engine::Time::DeltaTime() * TurningSpeed);
    // The wheels aim at twice the steering angle, reversed: a steer of 30 degrees targets -60
    // about the local Y axis.
    const glm::quat target = engine::MathUtil::AngleAxis(-2.0f * steer, glm::vec3(0.0f, 1.0f, 0.0f));
    for (const engine::Ref<engine::GameObject>& wheel : {LeftWheel, RightWheel}) {
      if (engine::GameObject* go = wheel.Get()) {
        engine::Transform& transform = go->GetTransform();
        transform.SetLocalRotation(Nlerp(transform.LocalRotation(), target, t));
      }
    }
  }

  const bool moving = move->IsMoving();
  for (const engine::Ref<HBPlugin::Rotate>& ref : RotatedWheels) {
    HBPlugin::Rotate* spinner = ref.Get();
    // Touches a spinner only when its state has to change.
    if (spinner != nullptr && spinner->Enabled() != moving) spinner->SetEnabled(moving);
  }
}

}  // namespace Davud
