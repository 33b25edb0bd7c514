/*
 * Lays out children in a row or a column with one set of code for both. CalcAlongAxis totals the
 * children's min, preferred and flexible sizes for an axis, and SetChildrenAlongAxis later reads
 * those totals to divide the group's real size, so it must run after it. Both take each child's
 * sizes from GetChildSizes and its scale from ScaleOf, so that measuring and placing agree.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::GetChildSizes(const RectTransform& child, int axis, float& min, float& preferred,
                                                    float& flexible) const {
  // An uncontrolled child reports its own size as both min and preferred, so the interpolation
  // between them cannot change it.
  if (!control_[axis]) {
    min = child.SizeDelta()[axis];
    preferred = min;
    flexible = 0.0f;
  } else {
    min = LayoutUtility::GetMinSize(child, axis);
    preferred = LayoutUtility::GetPreferredSize(child, axis);
    flexible = LayoutUtility::GetFlexibleSize(child, axis);
  }
  // Applies to uncontrolled children too: they get a larger slot and are aligned inside it, not
  // resized.
  if (forceExpand_[axis]) flexible = std::max(flexible, 1.0f);
}

float HorizontalOrVerticalLayoutGroup::ScaleOf(const RectTransform& child, int axis) const {
  return useScale_[axis] ? child.GetTransform().LocalScale()[axis] : 1.0f;
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
  const float padding = PaddingOnAxis(axis);
  float totalMin = padding;
  float totalPreferred = padding;
  float totalFlexible = 0.0f;
  // Across the row every child must fit the row's size; along it they add up.
  const bool across = isVertical != (axis == 1);
  const auto children = RectChildren();
  for (const RectTransform* child : children) {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;
    GetChildSizes(*child, axis, min, preferred, flexible);
    const float scale = ScaleOf(*child, axis);
    min *= scale;
    preferred *= scale;
    flexible *= scale;
    if (across) {
      // The widest child decides, so padding is added to each candidate and not summed.
      totalMin = std::max(min + padding, totalMin);
      totalPreferred = std::max(preferred + padding, totalPreferred);
      totalFlexible = std::max(flexible, totalFlexible);
    } else {
      totalMin += min + spacing_;
      totalPreferred += preferred + spacing_;
      totalFlexible += flexible;
    }
  }
  if (!across && !children.empty()) {
    // A spacing was added per child, but there is one gap fewer: 3 children at spacing 10 added 30
    // and keep 20.
    totalMin -= spacing_;
    totalPreferred -= spacing_;
  }
  // A child may prefer less than its min; the preferred total must not fall below the min total,
  // as placing divides by their difference.
  totalPreferred = std::max(totalMin, totalPreferred);
  SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
  const float size = GetRectTransform().GetRect().Size[axis];
  const float alignment = GetAlignmentOnAxis(axis);
  const bool across = isVertical != (axis == 1);
  auto children = RectChildren();
  if (reverse_) std::reverse(children.begin(), children.end());

  if (across) {
    const float inner = size - PaddingOnAxis(axis);
    for (RectTransform* child : children) {
      float min = 0.0f;
      float preferred = 0.0f;
      float flexible = 0.0f;
      GetChildSizes(*child, axis, min, preferred, flexible);
      const float scale = ScaleOf(*child, axis);
      // The min size wins when the row is too small. With size 220, padding 20, min 50 and
      // preferred 120, a child gets 120, or 200 when it is flexible.
      const float required = MathUtil::Clamp(inner, min, flexible > 0.0f ? size : preferred);
      const float start = GetStartOffset(axis, required * scale);
      if (control_[axis]) {
        SetChildAlongAxis(*child, axis, start, required, scale);
      } else {
        // The child keeps its size and moves within its slot: a child of 50 in a slot of 200 at
        // alignment 0.5 is shifted by 75.
        const float offsetInCell = (required - child->SizeDelta()[axis]) * alignment;
        SetChildAlongAxis(*child, axis, start + offsetInCell, scale);
      }
    }
    return;
  }

  float pos = LeadingPadding(axis);
  float flexibleShare = 0.0f;
  const float surplus = size - TotalPreferredSize(axis);
  if (surplus > 0.0f) {
    // Nobody takes the surplus, so the row as a whole is moved by the alignment. The total
    // includes padding, which is taken off to leave the children alone.
    if (TotalFlexibleSize(axis) == 0.0f) {
      pos = GetStartOffset(axis, TotalPreferredSize(axis) - PaddingOnAxis(axis));
    } else {
      // The room given per unit of flexible size: a surplus of 100 over a flexible total of 2
      // gives 50 each.
      flexibleShare = surplus / TotalFlexibleSize(axis);
    }
  }
  // Below the preferred total, every child shrinks towards its min size by the same fraction.
  float minToPreferred = 0.0f;
  // Equal totals would divide by zero. Otherwise a size of 250 between a min total of 200 and a
  // preferred total of 300 gives 0.5, and a child with min 50 and preferred 90 gets 70.
  if (TotalMinSize(axis) != TotalPreferredSize(axis)) {
    minToPreferred = MathUtil::Clamp01((size - TotalMinSize(axis)) / (TotalPreferredSize(axis) - TotalMinSize(axis)));
  }
  for (RectTransform* child : children) {
    float min = 0.0f;
    float preferred = 0.0f;
    float flexible = 0.0f;
    GetChildSizes(*child, axis, min, preferred, flexible);
    const float scale = ScaleOf(*child, axis);
    const float childSize = MathUtil::LerpUnclamped(min, preferred, minToPreferred) + flexible * flexibleShare;
    if (control_[axis]) {
      SetChildAlongAxis(*child, axis, pos, childSize, scale);
    } else {
      const float offsetInCell = (childSize - child->SizeDelta()[axis]) * alignment;
      SetChildAlongAxis(*child, axis, pos + offsetInCell, scale);
    }
    // Advances by the scaled size, as CalcAlongAxis counted it.
    pos += childSize * scale + spacing_;
  }
}

void HorizontalOrVerticalLayoutGroup::CopyRowSettings(HorizontalOrVerticalLayoutGroup& copy) const {
  CopyLayoutGroup(copy);
  copy.spacing_ = spacing_;
  for (int i = 0; i < 2; ++i) {
    copy.forceExpand_[i] = forceExpand_[i];
    copy.control_[i] = control_[i];
    copy.useScale_[i] = useScale_[i];
  }
  copy.reverse_ = reverse_;
}

}  // namespace engine
