#pragma once
// A cubic curve authored as four coefficients; upgrade tables evaluate it at a level.

#include <nlohmann/json_fwd.hpp>

namespace HBPlugin {

struct CubicFunction {
  float A = 0.0f;
  float B = 0.0f;
  float C = 0.0f;
  float D = 0.0f;

  /// A*X^3 + B*X^2 + C*X + D, every step in single precision.
  float Value(float X) const;

  friend bool operator==(const CubicFunction&, const CubicFunction&) = default;
};

/// Writes {"A":..,"B":..,"C":..,"D":..}.
void to_json(nlohmann::ordered_json& json, const CubicFunction& curve);
/// Lenient: a field that is missing or not a number keeps the value already in `curve`;
/// never throws.
void from_json(const nlohmann::ordered_json& json, CubicFunction& curve);

}  // namespace HBPlugin
