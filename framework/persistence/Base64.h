#pragma once
// Standard Base64 (RFC 4648 alphabet A-Z a-z 0-9 + /, "=" filling the last group, no line
// breaks), as the stored records use it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace HBPlugin {

class Base64 {
 public:
  Base64() = delete;

  static std::string Encode(const std::vector<uint8_t>& bytes);
  /// nullopt for anything but whole four-character groups of the alphabet with at most two "="
  /// at the very end. Spaces, tabs and line breaks between characters are skipped, as the phone
  /// platform's reader skipped them.
  static std::optional<std::vector<uint8_t>> Decode(std::string_view text);
};

}  // namespace HBPlugin
