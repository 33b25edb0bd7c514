/*
 * Evaluates a quadratic curve and inverts it, treating a curve without its square term apart
 * because the root formula divides by 2A.
 */
#include "framework/progress/QuadraticFunction.h"

#include <cmath>

namespace HBPlugin {

float QuadraticFunction::Value(float x) const { return C + A * x * x + B * x; }

std::optional<float> QuadraticFunction::GetPositiveRootFor(float v) const {
  float root = 0.0f;
  if (A == 0.0f) {
    root = B == 0.0f ? v : (v - C) / B;
  } else {
    const float d = B * B - 4.0f * A * (C - v);
    if (!(d >= 0.0f)) return std::nullopt;  // also NaN
    if (d == 0.0f) {
      root = -B / (2.0f * A);
    } else {
      const float s = std::sqrt(d);
      root = (s - B) / (2.0f * A);
      // With A = 1, B = 0, C = 0 and v = 400, s is 40 and the first root, 20, is kept.
      if (root < 0.0f) root = (-B - s) / (2.0f * A);
    }
  }
  if (!std::isfinite(root)) return std::nullopt;
  return root;
}

}  // namespace HBPlugin
