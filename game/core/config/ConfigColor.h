#pragma once
// Colours as the configuration files write them: four numbers in [0, 1] (r, g, b, a; three give
// alpha 1) or a text "#RRGGBB" / "#RRGGBBAA".

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/json/Json.h"

namespace QV {

class ConfigColor {
 public:
  /// False (and `out` untouched) for anything else, numbers outside [0, 1] included.
  static bool Parse(const engine::Json& json, glm::vec4& out);
  /// Parses every entry; false with `error` naming the first bad entry ("RarityColors[2]: ...").
  static bool ParseList(const std::vector<engine::Json>& raw, const std::string& field, std::vector<glm::vec4>& out,
                        std::string& error);
};

}  // namespace QV
