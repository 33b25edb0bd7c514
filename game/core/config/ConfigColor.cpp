/*
 * Converts a JSON colour, either hex text or an array of numbers, to an RGBA vector with channels
 * from 0 to 1. ParseList runs Parse on each entry and stops at the first failure. Both build their
 * result in a local and assign `out` last, so a failure leaves the caller's value alone.
 */
#include "game/core/config/ConfigColor.h"

namespace QV {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ConfigColor::Parse(const engine::Json& json, glm::vec4& out) {
  if (json.is_string()) {
    const std::string& text = json.get_ref<const std::string&>();
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    // Starting from ones gives alpha 1 when only three channels are written.
    glm::vec4 color(1.0f);
    // Each pass reads the two digits after position i, skipping the '#', and i / 2 is the channel.
    // "#FF8000" gives 255, 128 and 0, so about (1, 0.502, 0, 1).
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
      const int high = HexDigit(text[i + 1]);
      const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
      if (high < 0 || low < 0) return false;
      color[static_cast<glm::length_t>(i / 2)] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    out = color;
    return true;
  }
  if (!json.is_array() || (json.size() != 3 && json.size() != 4)) return false;
  glm::vec4 color(1.0f);
  for (size_t i = 0; i < json.size(); ++i) {
    // Integers count as numbers, so [1, 0, 0] is opaque red, while a channel of 255 is refused by
    // the range test.
    if (!json[i].is_number()) return false;
    const double value = json[i].get<double>();
    if (!(value >= 0.0 && value <= 1.0)) return false;
    color[static_cast<glm::length_t>(i)] = static_cast<float>(value);
  }
  out = color;
  return true;
}

bool ConfigColor::ParseList(const std::vector<engine::Json>& raw, const std::string& field, std::vector<glm::vec4>& out,
                            std::string& error) {
  std::vector<glm::vec4> colors;
  colors.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    glm::vec4 color(1.0f);
    if (!Parse(raw[i], color)) {
      error = "field '" + field + "[" + std::to_string(i) + "]': expected a colour (four numbers in [0, 1] or " +
              "\"#RRGGBB\" / \"#RRGGBBAA\"), found " + engine::Dump(raw[i]);
      return false;
    }
    colors.push_back(color);
  }
  out = std::move(colors);
  return true;
}

}  // namespace QV
