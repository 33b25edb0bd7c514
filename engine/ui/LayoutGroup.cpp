/*
 * Gathers the children a group lays out and turns padding, alignment and content length into
 * positions along one axis. The horizontal calculation refills the child list, so it must run
 * before RectChildren is read for either axis. Derived groups store their totals through
 * SetLayoutInputForAxis, and the size getters report these to the parent's layout.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/ui/LayoutElement.h"

namespace engine {

void LayoutGroup::CalculateLayoutInputHorizontal() {
  rectChildren_.clear();
  const GameObject& owner = Owner();
  for (size_t i = 0; i < owner.ChildCount(); ++i) {
    GameObject* child = owner.Child(i);
    auto* rect = child->GetComponent<RectTransform>();
    if (rect == nullptr || !LayoutElement::TakesPartInLayout(*child)) continue;
    rectChildren_.emplace_back(rect);
  }
}

std::vector<RectTransform*> LayoutGroup::RectChildren() const {
  std::vector<RectTransform*> out;
  out.reserve(rectChildren_.size());
  for (const auto& ref : rectChildren_) {
    if (RectTransform* rect = ref.Get()) out.push_back(rect);
  }
  return out;
}

float LayoutGroup::PaddingOnAxis(int axis) const {
  // Summed as floats: whole-number paddings of any size must not overflow.
  return axis == 0 ? static_cast<float>(padding_.Left) + static_cast<float>(padding_.Right)
                   : static_cast<float>(padding_.Top) + static_cast<float>(padding_.Bottom);
}

float LayoutGroup::LeadingPadding(int axis) const {
  return static_cast<float>(axis == 0 ? padding_.Left : padding_.Top);
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
  return axis == 0 ? HorizontalFraction(childAlignment_) : VerticalFractionFromTop(childAlignment_);
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
  const float required = requiredSpaceWithoutPadding + PaddingOnAxis(axis);
  const float available = GetRectTransform().GetRect().Size[axis];
  // With 100 available, 10 of padding on each side and content of 40, centred content starts at 10
  // + (100 - 60) * 0.5 = 30. Content that is too long makes the free space negative, so at
  // fraction 1 it overflows past the leading edge.
  return LeadingPadding(axis) + (available - required) * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
  totalMin_[axis] = totalMin;
  totalPreferred_[axis] = totalPreferred;
  totalFlexible_[axis] = totalFlexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float scale) {
  // DriveAlongAxis puts both anchors on one edge, so the size delta passed here becomes the
  // child's whole size.
  child.DriveAlongAxis(axis, pos, child.SizeDelta()[axis], scale);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scale) {
  child.DriveAlongAxis(axis, pos, size, scale);
}

// The child list and totals are not copied; the copy's own calculation fills them.
void LayoutGroup::CopyLayoutGroup(LayoutGroup& copy) const {
  copy.padding_ = padding_;
  copy.childAlignment_ = childAlignment_;
}

}  // namespace engine
