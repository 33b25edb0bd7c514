#pragma once
// The JSON value of the engine (insertion-ordered, so fields come out in declaration order) and
// the two text conversions, which never throw.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

struct ParseResult {
  bool ok = false;
  /// Null when parsing failed.
  Json value;
  /// Empty on success; otherwise the parser's message (with the byte position).
  std::string error;
};

/// Texts nested deeper than this are refused rather than risk the stack of later walks.
inline constexpr int kMaxJsonDepth = 256;

/// Parses one JSON document (surrounding white space allowed, nothing else after it).
ParseResult ParseJson(std::string_view text);

/// Compact text without indentation. Bytes that are not UTF-8 are written as U+FFFD instead of
/// failing the whole dump.
std::string Dump(const Json& value);

/// A float as the shortest decimal that reads back as the same float (0.1f is written 0.1, not
/// 0.100000001490116); NaN and the infinities as the texts "NaN", "Infinity", "-Infinity".
Json JsonFromFloat(float value);
/// A double as a number, or one of the three texts above when it is not finite.
Json JsonFromDouble(double value);

}  // namespace engine
