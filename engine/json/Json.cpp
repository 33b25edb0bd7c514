#include "engine/json/Json.h"

#include <charconv>
#include <cmath>
#include <exception>

namespace engine {
namespace {

// Counts bracket nesting outside strings before the parser sees the text. The parser itself
// copes with any depth, but dumping, copying and reading such a value recurse per level.
bool NestingWithinLimit(std::string_view text) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

Json NonFiniteText(double value) {
  if (std::isnan(value)) return Json("NaN");
  return Json(value > 0.0 ? "Infinity" : "-Infinity");
}

}  // namespace

ParseResult ParseJson(std::string_view text) {
  ParseResult result;
  if (!NestingWithinLimit(text)) {
    result.error = "JSON nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
    return result;
  }
  // The library reports errors by exception; they stop here.
  try {
    result.value = Json::parse(text.begin(), text.end());
    result.ok = true;
  } catch (const std::exception& e) {
    result.value = Json();
    result.error = e.what();
  }
  return result;
}

std::string Dump(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

Json JsonFromFloat(float value) {
  if (!std::isfinite(value)) return NonFiniteText(static_cast<double>(value));
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double shortest = 0.0;
  const auto read = std::from_chars(buffer, written.ptr, shortest);
  // The shortest float text read as a double must still narrow to the same float; if a rare
  // double rounding ever broke that, the exact widened value is the safe choice.
  if (written.ec == std::errc() && read.ec == std::errc() && static_cast<float>(shortest) == value) {
    return Json(shortest);
  }
  return Json(static_cast<double>(value));
}

Json JsonFromDouble(double value) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  return Json(value);
}

}  // namespace engine
