#pragma once
// Places its object between a "left" and a "right" pose by the screen's aspect ratio: the left
// pose at AspectRange.x or narrower, the right one at AspectRange.y or wider, in between in
// proportion. Once when it starts, and every frame when asked.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace QV {

class AspectRatioTransform : public engine::Component {
 public:
  glm::vec2 AspectRange{1.5f, 2.0f};
  float CurrentAspect = 0.0f;
  bool bModifyPosition = false;
  /// World positions.
  glm::vec3 LeftPos{0.0f};
  glm::vec3 RightPos{0.0f};
  bool bModifyRotation = false;
  /// Local Euler angles in degrees.
  glm::vec3 LeftRot{0.0f};
  glm::vec3 RightRot{0.0f};
  bool bUpdateOnUpdate = false;

  /// How far toward the right pose an aspect lies, in [0, 1]. Equal ends of the range step from
  /// left to right at that aspect.
  float Blend(float Aspect) const;
  /// Reads the main camera's aspect and applies the poses.
  void Apply();

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace QV
