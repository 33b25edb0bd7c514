/*
 * Holds a picture as RGBA bytes and moves it to and from image files through the stb libraries.
 * Rows are stored from the top while AtScreen counts from the bottom, so it flips the row.
 */
#include "engine/desktop/Pixels.h"

#include <climits>
#include <cstring>
#include <stb_image.h>
#include <stb_image_write.h>

namespace engine::desktop {

glm::vec4 Pixels::AtScreen(int x, int y) const {
  if (x < 0 || y < 0 || x >= Width || y >= Height) return glm::vec4(0.0f);
  const size_t row = static_cast<size_t>(Height - 1 - y);
  // In a picture 4 wide and 3 high, point (1, 0) is in row 2 and starts at byte (2 * 4 + 1) * 4 =
  // 36.
  const size_t at = (row * static_cast<size_t>(Width) + static_cast<size_t>(x)) * 4;
  return glm::vec4(Rgba[at], Rgba[at + 1], Rgba[at + 2], Rgba[at + 3]) / 255.0f;
}

bool Pixels::WritePng(const std::string& path, std::string& error) const {
  if (Empty() || Rgba.size() != static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4) {
    error = "no picture to write";
    return false;
  }
  // The row length in bytes, Width * 4, is passed on as an int and must not overflow.
  if (Width > INT_MAX / 4) {
    error = "picture too wide";
    return false;
  }
  if (stbi_write_png(path.c_str(), Width, Height, 4, Rgba.data(), Width * 4) == 0) {
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

Pixels Pixels::ReadFile(const std::string& path, std::string& error) {
  Pixels out;
  int w = 0;
  int h = 0;
  int channels = 0;
  // The last argument asks for four channels whatever the file holds, so the size worked out below
  // fits.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (data == nullptr) {
    const char* why = stbi_failure_reason();
    error = "cannot read image '" + path + "': " + (why != nullptr ? why : "unknown reason");
    return out;
  }
  out.Width = w;
  out.Height = h;
  out.Rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  std::memcpy(out.Rgba.data(), data, out.Rgba.size());
  stbi_image_free(data);
  return out;
}

}  // namespace engine::desktop
