/*
 * Blends four corner colours bilinearly and copies them onto another object.
 */
#include "engine/ui/Gradient4.h"

#include "engine/math/MathUtil.h"

namespace engine {

void Gradient4::SetColors(const glm::vec4& topLeft, const glm::vec4& topRight, const glm::vec4& bottomLeft,
                          const glm::vec4& bottomRight) {
  topLeft_ = topLeft;
  topRight_ = topRight;
  bottomLeft_ = bottomLeft;
  bottomRight_ = bottomRight;
}

glm::vec4 Gradient4::Evaluate(glm::vec2 uv) const {
  const float u = MathUtil::Clamp01(uv.x);
  const float v = MathUtil::Clamp01(uv.y);
  // Blend along the bottom and top edges by u, then between those two results by v, which grows
  // upward. At (0.5, 0.25) each bottom corner weighs 0.375 and each top corner 0.125.
  const glm::vec4 bottom = bottomLeft_ + (bottomRight_ - bottomLeft_) * u;
  const glm::vec4 top = topLeft_ + (topRight_ - topLeft_) * u;
  return bottom + (top - bottom) * v;
}

Component* Gradient4::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<Gradient4>();
  if (copy == nullptr) return nullptr;
  copy->SetColors(topLeft_, topRight_, bottomLeft_, bottomRight_);
  return copy;
}

}  // namespace engine
