#pragma once
// Random 128-bit identifiers in the common text form: 36 characters, lower-case hexadecimal in
// groups 8-4-4-4-12 joined by hyphens, marked as version 4 (random).

#include <string>
#include <string_view>

namespace HBPlugin {

class Guid {
 public:
  Guid() = delete;

  /// A new identifier from the system's entropy source (not engine::Random: two installs seeded
  /// alike must still differ).
  static std::string NewText();
  /// Whether `text` has the form above (any version, either case).
  static bool IsWellFormed(std::string_view text);
};

}  // namespace HBPlugin
