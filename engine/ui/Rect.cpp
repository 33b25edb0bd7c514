#include "engine/ui/Rect.h"

namespace engine {

bool Rect::Contains(glm::vec2 point) const {
  // Written so that any NaN makes a comparison false and the point lies outside.
  const glm::vec2 max = Max();
  return point.x >= Min.x && point.x < max.x && point.y >= Min.y && point.y < max.y;
}

bool Rect::Overlaps(const Rect& other) const {
  const glm::vec2 a = Max();
  const glm::vec2 b = other.Max();
  return Min.x < b.x && other.Min.x < a.x && Min.y < b.y && other.Min.y < a.y;
}

}  // namespace engine
