#pragma once
// Overrides the sizes an element asks of its layout group, or takes it out of the layout. A size
// below zero is not set. It outranks the element's other components (priority 1 until set).

#include "engine/ui/ILayoutElement.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class LayoutElement final : public UIBehaviour, public ILayoutElement {
 public:
  /// The parent's layout group leaves this element where it is and sizes nothing by it.
  bool IgnoreLayout() const { return ignoreLayout_; }
  void SetIgnoreLayout(bool value) {
    ignoreLayout_ = value;
    SetLayoutDirty();
  }

  float MinWidth() const override { return minWidth_; }
  float MinHeight() const override { return minHeight_; }
  float PreferredWidth() const override { return preferredWidth_; }
  float PreferredHeight() const override { return preferredHeight_; }
  float FlexibleWidth() const override { return flexibleWidth_; }
  float FlexibleHeight() const override { return flexibleHeight_; }
  int LayoutPriority() const override { return priority_; }
  void SetMinWidth(float value) {
    minWidth_ = value;
    SetLayoutDirty();
  }
  void SetMinHeight(float value) {
    minHeight_ = value;
    SetLayoutDirty();
  }
  void SetPreferredWidth(float value) {
    preferredWidth_ = value;
    SetLayoutDirty();
  }
  void SetPreferredHeight(float value) {
    preferredHeight_ = value;
    SetLayoutDirty();
  }
  void SetFlexibleWidth(float value) {
    flexibleWidth_ = value;
    SetLayoutDirty();
  }
  void SetFlexibleHeight(float value) {
    flexibleHeight_ = value;
    SetLayoutDirty();
  }
  void SetLayoutPriority(int value) {
    priority_ = value;
    SetLayoutDirty();
  }

  /// Whether `object` takes part in its parent's layout: active, and no enabled layout element
  /// on it ignores layout.
  static bool TakesPartInLayout(const GameObject& object);

  Component* CloneOnto(GameObject& target) const override;

 private:
  bool ignoreLayout_ = false;
  float minWidth_ = -1.0f;
  float minHeight_ = -1.0f;
  float preferredWidth_ = -1.0f;
  float preferredHeight_ = -1.0f;
  float flexibleWidth_ = -1.0f;
  float flexibleHeight_ = -1.0f;
  int priority_ = 1;
};

}  // namespace engine
