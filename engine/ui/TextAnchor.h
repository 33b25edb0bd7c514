#pragma once
// Where content sits inside a rectangle: the nine combinations of upper/middle/lower and
// left/centre/right, in reading order.

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// 0 (left), 0.5 or 1 (right).
inline float HorizontalFraction(TextAnchor anchor) { return static_cast<float>(static_cast<int>(anchor) % 3) * 0.5f; }
/// 0 (upper), 0.5 or 1 (lower): measured down from the top, as layouts place children.
inline float VerticalFractionFromTop(TextAnchor anchor) {
  return static_cast<float>(static_cast<int>(anchor) / 3) * 0.5f;
}

}  // namespace engine
