#pragma once
// An image a material samples, as the headless engine knows it: its name, where it came from and
// its pixel size. Nothing is decoded; a renderer added later reads the file itself.

#include <memory>
#include <string>

namespace engine {

struct Sprite;

struct Texture {
  std::string Name;
  /// The address it was loaded under; empty for a texture made in code.
  std::string Address;
  int Width = 0;
  int Height = 0;

  /// The texture of a loaded sprite (skins and backgrounds are loaded as sprites).
  static std::shared_ptr<const Texture> FromSprite(const Sprite& sprite);
  static std::shared_ptr<const Texture> Make(std::string name, int width = 0, int height = 0);
};

}  // namespace engine
