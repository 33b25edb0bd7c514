/*
 * Passes the four layout steps on to the shared row code, with axis 0 for width and axis 1 for
 * height; the false argument makes the row horizontal, so children add up in width.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

namespace engine {

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
  LayoutGroup::CalculateLayoutInputHorizontal();
  CalcAlongAxis(0, false);
}

void HorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void HorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void HorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }

Component* HorizontalLayoutGroup::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<HorizontalLayoutGroup>();
  if (copy == nullptr) return nullptr;
  CopyRowSettings(*copy);
  return copy;
}

}  // namespace engine
