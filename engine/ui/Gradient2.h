#pragma once
// A two-colour gradient laid over its element's graphic, from Color1 to Color2: left to right when
// horizontal, top to bottom when vertical.

#include <glm/vec4.hpp>

#include "engine/ui/UIBehaviour.h"

namespace engine {

class Gradient2 final : public UIBehaviour {
 public:
  enum class Direction { Horizontal, Vertical };

  const glm::vec4& Color1() const { return color1_; }
  const glm::vec4& Color2() const { return color2_; }
  void SetColor1(const glm::vec4& color) { color1_ = color; }
  void SetColor2(const glm::vec4& color) { color2_ = color; }
  void SetColors(const glm::vec4& first, const glm::vec4& second) {
    color1_ = first;
    color2_ = second;
  }
  Direction GetDirection() const { return direction_; }
  void SetDirection(Direction direction) { direction_ = direction; }
  /// The colour at `t` along the direction (0 = Color1, 1 = Color2), clamped.
  glm::vec4 Evaluate(float t) const;

  Component* CloneOnto(GameObject& target) const override;

 private:
  glm::vec4 color1_{1.0f};
  glm::vec4 color2_{1.0f};
  Direction direction_ = Direction::Vertical;
};

}  // namespace engine
