/*
 * Startup reads the rotation once through the getter and fixes both ends; each Apply then works
 * from those stored values, not from the current rotation, and hands the result to the setter.
 */
#pragma once
// A rotation tween in one of the rotate modes. Internal to engine/tween.

#include <functional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenCore.h"

namespace engine::detail {

class RotationTweener final : public TweenCore {
 public:
  using Getter = std::function<glm::quat()>;
  using Setter = std::function<void(const glm::quat&)>;

  RotationTweener(Getter get, Setter set, const glm::vec3& endEuler, RotateMode mode)
      : get_(std::move(get)), set_(std::move(set)), end_(endEuler), mode_(mode) {}

 protected:
  void Startup() override;
  void Apply(double loop, double loopTime) override;

 private:
  Getter get_;
  Setter set_;
  // Euler end rotation, or the turn to add in the two AxisAdd modes.
  glm::vec3 end_;
  RotateMode mode_;
  glm::quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat endRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 startEuler_{0.0f};
};

}  // namespace engine::detail
