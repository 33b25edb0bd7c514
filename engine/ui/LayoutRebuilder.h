#pragma once
// Runs the layout of a tree now. Canvas updates rebuild every canvas's tree anyway (once a frame
// and before UiDriver calls); call this when code reads positions or sizes a layout gives right
// after changing the tree.

namespace engine {

class RectTransform;

class LayoutRebuilder {
 public:
  /// Lays out `root` and everything below it: horizontal sizes (children first), horizontal
  /// placement (parents first: content size fitters, then layout groups), then the same
  /// vertically. Only active, enabled groups and fitters take part.
  static void ForceRebuildLayoutImmediate(RectTransform& root);
  static void ForceRebuildLayoutImmediate(RectTransform* root) {
    if (root != nullptr) ForceRebuildLayoutImmediate(*root);
  }
};

}  // namespace engine
