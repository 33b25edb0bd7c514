#pragma once
// Children in a row (horizontal) or a column (vertical), `Spacing` apart.
//
// Along the row, with ChildControl on an axis, children get sizes between their min and preferred
// sizes as the room allows, and the room beyond the preferred total is shared by flexible size
// (ChildForceExpand counts every child as at least 1 flexible). Without ChildControl a child keeps
// its own size and is only moved. Space left over when nothing is flexible is placed by the
// child alignment. Across the row, each child is sized to the row (within its min and, unless it is
// flexible, its preferred size) when controlled, and aligned inside it.

#include "engine/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float Spacing() const { return spacing_; }
  void SetSpacing(float spacing) {
    spacing_ = spacing;
    SetLayoutDirty();
  }
  /// true, true until set.
  bool ChildForceExpandWidth() const { return forceExpand_[0]; }
  bool ChildForceExpandHeight() const { return forceExpand_[1]; }
  void SetChildForceExpandWidth(bool value) {
    forceExpand_[0] = value;
    SetLayoutDirty();
  }
  void SetChildForceExpandHeight(bool value) {
    forceExpand_[1] = value;
    SetLayoutDirty();
  }
  /// false, false until set.
  bool ChildControlWidth() const { return control_[0]; }
  bool ChildControlHeight() const { return control_[1]; }
  void SetChildControlWidth(bool value) {
    control_[0] = value;
    SetLayoutDirty();
  }
  void SetChildControlHeight(bool value) {
    control_[1] = value;
    SetLayoutDirty();
  }
  /// Count children at their local scale on that axis (false, false until set).
  bool ChildScaleWidth() const { return useScale_[0]; }
  bool ChildScaleHeight() const { return useScale_[1]; }
  void SetChildScaleWidth(bool value) {
    useScale_[0] = value;
    SetLayoutDirty();
  }
  void SetChildScaleHeight(bool value) {
    useScale_[1] = value;
    SetLayoutDirty();
  }
  /// Places the children last to first.
  bool ReverseArrangement() const { return reverse_; }
  void SetReverseArrangement(bool value) {
    reverse_ = value;
    SetLayoutDirty();
  }

 protected:
  HorizontalOrVerticalLayoutGroup() = default;
  void CalcAlongAxis(int axis, bool isVertical);
  void SetChildrenAlongAxis(int axis, bool isVertical);
  void CopyRowSettings(HorizontalOrVerticalLayoutGroup& copy) const;

 private:
  void GetChildSizes(const RectTransform& child, int axis, float& min, float& preferred, float& flexible) const;
  float ScaleOf(const RectTransform& child, int axis) const;

  float spacing_ = 0.0f;
  bool forceExpand_[2] = {true, true};
  bool control_[2] = {false, false};
  bool useScale_[2] = {false, false};
  bool reverse_ = false;
};

}  // namespace engine
