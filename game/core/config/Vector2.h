#pragma once
// A pair of floats as the configuration files store them, {"x": .., "y": ..}.

#include <glm/vec2.hpp>

namespace QV {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float X, float Y) : x(X), y(Y) {}

  glm::vec2 AsVec2() const { return {x, y}; }

  friend constexpr bool operator==(const Vector2&, const Vector2&) = default;

  template <class V>
  void Fields(V& v) {
    v("x", x);
    v("y", y);
  }
};

}  // namespace QV
