#pragma once
// Draws a sprite in the world, tinted by its colour (kept apart from the material's).

#include <glm/glm.hpp>
#include <memory>

#include "engine/assets/Sprite.h"
#include "engine/render/Renderer.h"

namespace engine {

class SpriteRenderer : public Renderer {
 public:
  std::shared_ptr<const Sprite> SpriteImage;
  glm::vec4 Color{1.0f};
  bool FlipX = false;
  bool FlipY = false;
};

}  // namespace engine
