#pragma once
// An axis-aligned rectangle: a corner and a size. Used for local rectangles of UI elements (relative
// to their pivot) and for their rectangles on screen (pixels, origin bottom-left, y up).

#include <glm/vec2.hpp>

namespace engine {

struct Rect {
  glm::vec2 Min{0.0f};
  glm::vec2 Size{0.0f};

  static Rect FromMinMax(glm::vec2 min, glm::vec2 max) { return Rect{min, max - min}; }

  glm::vec2 Max() const { return Min + Size; }
  glm::vec2 Center() const { return Min + Size * 0.5f; }
  float Width() const { return Size.x; }
  float Height() const { return Size.y; }
  /// Half-open: the min edges are inside, the max edges are not, so two rectangles that share an
  /// edge never both contain a point on it. Never true for an empty or non-finite rectangle.
  bool Contains(glm::vec2 point) const;
  /// True when the rectangles share some area (touching edges do not count).
  bool Overlaps(const Rect& other) const;
  /// Width and height above zero.
  bool HasArea() const { return Size.x > 0.0f && Size.y > 0.0f; }

  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace engine
