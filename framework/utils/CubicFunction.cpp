#include "framework/utils/CubicFunction.h"

#include <cfloat>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace HBPlugin {
namespace {

void ReadNumber(const nlohmann::ordered_json& json, const char* key, float& field) {
  if (!json.is_object()) {
    return;
  }
  const auto it = json.find(key);
  if (it == json.end() || !it->is_number()) {
    return;
  }
  // Narrowing a double beyond the float range is undefined, so such values are refused too.
  const double value = it->get<double>();
  if (std::fabs(value) <= static_cast<double>(FLT_MAX)) {
    field = static_cast<float>(value);
  }
}

// The shortest decimal that reads back as the same float, so a saved 0.1f is written "0.1"
// rather than the double 0.10000000149011612.
double ShortestDecimal(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (result.ec != std::errc{}) {
    return static_cast<double>(value);
  }
  double parsed = 0.0;
  const auto back = std::from_chars(buffer, result.ptr, parsed);
  return back.ec == std::errc{} ? parsed : static_cast<double>(value);
}

}  // namespace

float CubicFunction::Value(float X) const {
  // Kept in float on purpose: the tables were tuned against single-precision results, and
  // rounding to whole costs later can flip on the last bit.
  const float square = X * X;
  const float cube = square * X;
  return A * cube + B * square + C * X + D;
}

void to_json(nlohmann::ordered_json& json, const CubicFunction& curve) {
  json = nlohmann::ordered_json{{"A", ShortestDecimal(curve.A)},
                                {"B", ShortestDecimal(curve.B)},
                                {"C", ShortestDecimal(curve.C)},
                                {"D", ShortestDecimal(curve.D)}};
}

void from_json(const nlohmann::ordered_json& json, CubicFunction& curve) {
  ReadNumber(json, "A", curve.A);
  ReadNumber(json, "B", curve.B);
  ReadNumber(json, "C", curve.C);
  ReadNumber(json, "D", curve.D);
}

}  // namespace HBPlugin
