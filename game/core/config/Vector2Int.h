#pragma once
// A pair of integers as the configuration files store them, {"x": .., "y": ..}. Converts to glm
// for arithmetic; ordered so it can key a table.

#include <compare>

#include <glm/vec2.hpp>

namespace QV {

struct Vector2Int {
  int x = 0;
  int y = 0;

  constexpr Vector2Int() = default;
  constexpr Vector2Int(int X, int Y) : x(X), y(Y) {}

  glm::ivec2 AsIVec2() const { return {x, y}; }

  friend constexpr bool operator==(const Vector2Int&, const Vector2Int&) = default;
  friend constexpr auto operator<=>(const Vector2Int&, const Vector2Int&) = default;

  template <class V>
  void Fields(V& v) {
    v("x", x);
    v("y", y);
  }
};

}  // namespace QV
