/*
 * Resizes the element's own rectangle one axis at a time, to the minimum or preferred size
 * LayoutUtility reports for it.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ContentSizeFitter::Fit(int axis) {
  const FitMode mode = axis == 0 ? horizontal_ : vertical_;
  if (mode == FitMode::Unconstrained) return;
  RectTransform& rect = GetRectTransform();
  // Unconstrained has already returned, so any mode other than MinSize here means PreferredSize.
  const float size =
      mode == FitMode::MinSize ? LayoutUtility::GetMinSize(rect, axis) : LayoutUtility::GetPreferredSize(rect, axis);
  rect.SetSizeWithCurrentAnchors(axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

Component* ContentSizeFitter::CloneOnto(GameObject& target) const {
  auto* copy = target.AddComponent<ContentSizeFitter>();
  if (copy == nullptr) return nullptr;
  // Writing the fields directly skips the SetLayoutDirty call the setters make.
  copy->horizontal_ = horizontal_;
  copy->vertical_ = vertical_;
  return copy;
}

}  // namespace engine
