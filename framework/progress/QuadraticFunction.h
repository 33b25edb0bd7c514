#pragma once
// Value(x) = C + A x^2 + B x in single precision, and the x at which it reaches a value: the
// requirement curve of the trophy road, whose levels begin at Value(level).

#include <optional>

namespace HBPlugin {

struct QuadraticFunction {
  float A = 0.0f;
  float B = 0.0f;
  float C = 0.0f;

  float Value(float x) const;
  /// The level, as a real number, at which the progress v is reached: for A = 0, v itself when
  /// B is 0 too, else (v - C) / B; otherwise the larger-branch root of A x^2 + B x + (C - v),
  /// falling back to the other root when that one is negative. nullopt when there is no real
  /// root (a negative discriminant) or the result is not finite; the caller keeps its level.
  std::optional<float> GetPositiveRootFor(float v) const;

  template <class V>
  void Fields(V& v) {
    v("A", A);
    v("B", B);
    v("C", C);
  }
};

}  // namespace HBPlugin
