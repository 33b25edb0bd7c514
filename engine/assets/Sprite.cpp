/*
 * Checks the fixed 24-byte start of a PNG and takes the pixel size from it, touching no image
 * data.
 */
#include "engine/assets/Sprite.h"

#include <cstdint>
#include <limits>

namespace engine {
namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// The caller must make sure four bytes exist from `at`. The unsigned cast keeps bytes of 0x80 and
// above from sign-extending over the higher ones; 00 00 01 40 gives 320.
uint32_t ReadBigEndian(std::string_view bytes, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

}  // namespace

bool Sprite::ReadPngSize(std::string_view bytes, int& width, int& height) {
  if (bytes.size() < kPngHeaderBytes) return false;
  for (size_t i = 0; i < sizeof(kSignature); ++i) {
    if (static_cast<unsigned char>(bytes[i]) != kSignature[i]) return false;
  }
  // The image header is always the first chunk and always 13 bytes long.
  if (ReadBigEndian(bytes, 8) != 13 || bytes.substr(12, 4) != "IHDR") return false;
  const uint32_t w = ReadBigEndian(bytes, 16);
  const uint32_t h = ReadBigEndian(bytes, 20);
  constexpr uint32_t kMax = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
  // Values above the int32 limit would not survive the casts below.
  if (w == 0 || h == 0 || w > kMax || h > kMax) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

}  // namespace engine
