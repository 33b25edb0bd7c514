/*
 * Asks each active, enabled layout element on an object for one size and lets the highest priority
 * decide. A tie goes to the larger value, and 0 is the answer when nothing sets the size.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>

#include "engine/ui/ILayoutElement.h"

namespace engine {

namespace {

template <class F>
float Gather(const RectTransform& rect, F&& property) {
  bool found = false;
  int bestPriority = 0;
  float best = 0.0f;
  for (const Component* c : rect.Owner().GetComponents<Component>()) {
    const auto* element = dynamic_cast<const ILayoutElement*>(c);
    if (element == nullptr || !c->IsActiveAndEnabled()) continue;
    const float value = property(*element);
    // Skips unset sizes and NaN before priorities are compared, so a high-priority element hides
    // others only for the sizes it sets.
    if (!(value >= 0.0f)) continue;
    const int priority = element->LayoutPriority();
    if (!found || priority > bestPriority) {
      found = true;
      bestPriority = priority;
      best = value;
    } else if (priority == bestPriority) {
      best = std::max(best, value);
    }
  }
  return best;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
  return Gather(rect, [axis](const ILayoutElement& e) { return axis == 0 ? e.MinWidth() : e.MinHeight(); });
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
  const float preferred =
      Gather(rect, [axis](const ILayoutElement& e) { return axis == 0 ? e.PreferredWidth() : e.PreferredHeight(); });
  // Minimum and preferred size may come from different components: a minimum of 50 with a
  // preferred 30 gives 50.
  return std::max(GetMinSize(rect, axis), preferred);
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
  return Gather(rect, [axis](const ILayoutElement& e) { return axis == 0 ? e.FlexibleWidth() : e.FlexibleHeight(); });
}

}  // namespace engine
