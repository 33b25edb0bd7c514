#pragma once
// A picture read back from the window: RGBA bytes, rows from the top, as image files store them.

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace engine::desktop {

struct Pixels {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Rgba;  // Width * Height * 4, first row at the top

  bool Empty() const { return Width <= 0 || Height <= 0; }
  /// The colour (0..1) at a screen point in the engine's convention: pixels from the bottom-left.
  /// Outside the picture: all zero.
  glm::vec4 AtScreen(int x, int y) const;
  /// Writes a PNG file; false with `error` set when it cannot.
  bool WritePng(const std::string& path, std::string& error) const;
  /// Reads an image file (PNG or JPEG); empty with `error` set when it cannot.
  static Pixels ReadFile(const std::string& path, std::string& error);
};

}  // namespace engine::desktop
