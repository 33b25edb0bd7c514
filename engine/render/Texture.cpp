/*
 * Builds texture descriptions from a sprite's fields or from given values.
 */
#include "engine/render/Texture.h"

#include <utility>

#include "engine/assets/Sprite.h"

namespace engine {

// Copies the fields, so later changes to the sprite do not reach the texture.
std::shared_ptr<const Texture> Texture::FromSprite(const Sprite& sprite) {
  auto texture = std::make_shared<Texture>();
  texture->Name = sprite.Name;
  texture->Address = sprite.Address;
  texture->Width = sprite.Width;
  texture->Height = sprite.Height;
  return texture;
}

// Leaves Address empty; without size arguments the texture is 0 x 0.
std::shared_ptr<const Texture> Texture::Make(std::string name, int width, int height) {
  auto texture = std::make_shared<Texture>();
  texture->Name = std::move(name);
  texture->Width = width;
  texture->Height = height;
  return texture;
}

}  // namespace engine
