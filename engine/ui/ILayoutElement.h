#pragma once
// What a component says about the size its element would like inside a layout group. A value
// below zero means "no opinion". Among the components of one element, the highest priority with
// an opinion wins; equal priorities take the largest value.

namespace engine {

class ILayoutElement {
 public:
  virtual ~ILayoutElement() = default;
  virtual float MinWidth() const { return -1.0f; }
  virtual float PreferredWidth() const { return -1.0f; }
  virtual float FlexibleWidth() const { return -1.0f; }
  virtual float MinHeight() const { return -1.0f; }
  virtual float PreferredHeight() const { return -1.0f; }
  virtual float FlexibleHeight() const { return -1.0f; }
  virtual int LayoutPriority() const { return 0; }
};

}  // namespace engine
