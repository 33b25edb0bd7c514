#pragma once
// The base of the layout groups: padding, where the children sit when they do not fill the group,
// and the sizes the group asks of its own parent (the sums of its children's).
//
// A group places its active children that have a rectangle transform and no ignoring layout
// element, in child order, anchoring each to its left and top edges. It runs in four passes that
// LayoutRebuilder orders over a whole tree: horizontal sizes (children before parents), horizontal
// placement (parents before children), then the same for the vertical axis.

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextAnchor.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutGroup : public UIBehaviour, public ILayoutElement {
 public:
  /// In canvas units, as whole numbers.
  struct Padding {
    int Left = 0;
    int Right = 0;
    int Top = 0;
    int Bottom = 0;
  };

  const Padding& GetPadding() const { return padding_; }
  void SetPadding(const Padding& padding) {
    padding_ = padding;
    SetLayoutDirty();
  }
  TextAnchor ChildAlignment() const { return childAlignment_; }
  void SetChildAlignment(TextAnchor alignment) {
    childAlignment_ = alignment;
    SetLayoutDirty();
  }

  /// Collects the children that take part; derived groups then total their sizes.
  virtual void CalculateLayoutInputHorizontal();
  virtual void CalculateLayoutInputVertical() = 0;
  virtual void SetLayoutHorizontal() = 0;
  virtual void SetLayoutVertical() = 0;

  /// The totals of the last calculation, as this element's sizes in its parent's layout.
  float MinWidth() const override { return totalMin_[0]; }
  float PreferredWidth() const override { return totalPreferred_[0]; }
  float FlexibleWidth() const override { return totalFlexible_[0]; }
  float MinHeight() const override { return totalMin_[1]; }
  float PreferredHeight() const override { return totalPreferred_[1]; }
  float FlexibleHeight() const override { return totalFlexible_[1]; }

 protected:
  LayoutGroup() = default;
  /// The children collected by the last horizontal calculation that still exist.
  std::vector<RectTransform*> RectChildren() const;
  /// Left + right (axis 0) or top + bottom (axis 1).
  float PaddingOnAxis(int axis) const;
  /// Left (axis 0) or top (axis 1) padding.
  float LeadingPadding(int axis) const;
  /// 0, 0.5 or 1: how far along the free space the content sits (from the left / the top).
  float GetAlignmentOnAxis(int axis) const;
  /// Where content `requiredSpaceWithoutPadding` long starts, from the left / top edge.
  float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
  void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
  float TotalMinSize(int axis) const { return totalMin_[axis]; }
  float TotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
  float TotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
  /// Places a child `pos` from the leading edge at its own size, or sized to `size`.
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float scale);
  static void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scale);
  void CopyLayoutGroup(LayoutGroup& copy) const;

 private:
  Padding padding_;
  TextAnchor childAlignment_ = TextAnchor::UpperLeft;
  std::vector<Ref<RectTransform>> rectChildren_;
  float totalMin_[2] = {0.0f, 0.0f};
  float totalPreferred_[2] = {0.0f, 0.0f};
  float totalFlexible_[2] = {0.0f, 0.0f};
};

}  // namespace engine
