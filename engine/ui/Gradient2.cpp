/*
 * Blends linearly between two colours, alpha included, and copies them with their direction onto
 * another object.
 */
#include "engine/ui/Gradient2.h"

#include "engine/math/MathUtil.h"

namespace engine {

// At t = 0.25 the result is 75% Color1.
glm::vec4 Gradient2::Evaluate(float t) const { return color1_ + (color2_ - color1_) * MathUtil::Clamp01(t); }

Component* Gradient2::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<Gradient2>();
  if (copy == nullptr) return nullptr;
  copy->SetColors(color1_, color2_);
  copy->direction_ = direction_;
  return copy;
}

}  // namespace engine
