/*
 * Builds identifier text from sixteen random bytes and checks the layout of existing text by
 * character position, without looking at version or variant bits.
 */
#include "framework/persistence/Guid.h"

#include <array>
#include <cstdint>
#include <random>

namespace HBPlugin {

std::string Guid::NewText() {
  std::random_device source;
  std::array<uint8_t, 16> bytes{};
  for (size_t i = 0; i < bytes.size(); i += 4) {
    const uint32_t word = source();
    for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>((word >> (8 * k)) & 0xFF);
  }
  // Overwrites the high nibble with the version, so 0xAB becomes 0x4B.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
  // Forces the top two bits to 10, so 0xFF becomes 0xBF and the fourth group starts with 8, 9, a
  // or b.
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);

  constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0F]);
  }
  return text;
}

bool Guid::IsWellFormed(std::string_view text) {
  if (text.size() != 36) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // Offsets count earlier hyphens: byte 6 starts at 2*6+1 = 13.
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (c != '-') return false;
    } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

}  // namespace HBPlugin
