#pragma once
// The sizes an element asks of a layout, gathered from its ILayoutElement components.

#include "engine/ui/RectTransform.h"

namespace engine {

class LayoutUtility {
 public:
  /// 0 = width, 1 = height. Without any opinion: min 0, preferred 0, flexible 0. The preferred size
  /// is never below the min size.
  static float GetMinSize(const RectTransform& rect, int axis);
  static float GetPreferredSize(const RectTransform& rect, int axis);
  static float GetFlexibleSize(const RectTransform& rect, int axis);
};

}  // namespace engine
