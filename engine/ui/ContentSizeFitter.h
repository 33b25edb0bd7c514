#pragma once
// Sizes its own element to the min or preferred size its components ask for (its layout group's
// totals, a label's text), per axis, at every layout rebuild.

#include "engine/ui/UIBehaviour.h"

namespace engine {

class ContentSizeFitter final : public UIBehaviour {
 public:
  enum class FitMode { Unconstrained, MinSize, PreferredSize };

  FitMode HorizontalFit() const { return horizontal_; }
  FitMode VerticalFit() const { return vertical_; }
  void SetHorizontalFit(FitMode mode) {
    horizontal_ = mode;
    SetLayoutDirty();
  }
  void SetVerticalFit(FitMode mode) {
    vertical_ = mode;
    SetLayoutDirty();
  }

  void SetLayoutHorizontal() { Fit(0); }
  void SetLayoutVertical() { Fit(1); }

  Component* CloneOnto(GameObject& target) const override;

 private:
  void Fit(int axis);

  FitMode horizontal_ = FitMode::Unconstrained;
  FitMode vertical_ = FitMode::Unconstrained;
};

}  // namespace engine
