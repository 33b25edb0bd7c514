#pragma once
// A four-corner colour gradient laid over its element's graphic: each corner's colour, blended
// across the rectangle.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/ui/UIBehaviour.h"

namespace engine {

class Gradient4 final : public UIBehaviour {
 public:
  const glm::vec4& TopLeft() const { return topLeft_; }
  const glm::vec4& TopRight() const { return topRight_; }
  const glm::vec4& BottomLeft() const { return bottomLeft_; }
  const glm::vec4& BottomRight() const { return bottomRight_; }
  void SetTopLeft(const glm::vec4& color) { topLeft_ = color; }
  void SetTopRight(const glm::vec4& color) { topRight_ = color; }
  void SetBottomLeft(const glm::vec4& color) { bottomLeft_ = color; }
  void SetBottomRight(const glm::vec4& color) { bottomRight_ = color; }
  /// All four at once, in reading order.
  void SetColors(const glm::vec4& topLeft, const glm::vec4& topRight, const glm::vec4& bottomLeft,
                 const glm::vec4& bottomRight);
  /// The blended colour at `uv` (0,0 bottom-left .. 1,1 top-right), clamped to the rectangle.
  glm::vec4 Evaluate(glm::vec2 uv) const;

  Component* CloneOnto(GameObject& target) const override;

 private:
  glm::vec4 topLeft_{1.0f};
  glm::vec4 topRight_{1.0f};
  glm::vec4 bottomLeft_{1.0f};
  glm::vec4 bottomRight_{1.0f};
};

}  // namespace engine
