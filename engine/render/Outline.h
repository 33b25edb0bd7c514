#pragma once
// An outline drawn around the meshes of its object: on while the component is enabled. The look
// (colour and width in pixels) is the renderer's to draw.

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {

class Outline : public Component {
 public:
  static constexpr float kMaxWidth = 10.0f;

  const glm::vec4& OutlineColor() const { return color_; }
  void SetOutlineColor(const glm::vec4& color) { color_ = color; }
  /// Kept within [0, 10] pixels; NaN is ignored.
  float OutlineWidth() const { return width_; }
  void SetOutlineWidth(float width);

 private:
  glm::vec4 color_{1.0f};
  float width_ = 2.0f;
};

}  // namespace engine
