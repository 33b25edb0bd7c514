#pragma once
// Display names for computer opponents.

#include <span>
#include <string>

namespace QV {

class RandomNames {
 public:
  /// The table, in its fixed order (457 names).
  static const std::span<const char* const> Names;
  /// A uniformly random entry of Names, drawn from engine::Random; repeats are possible.
  static std::string GetName();
};

}  // namespace QV
