#pragma once
// Helpers for building and addressing UI trees.

#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Canvas;
class RectTransform;

class UI {
 public:
  /// A new object with a rectangle transform under `parent` (a scene root when null).
  static GameObject* CreateElement(std::string name, GameObject* parent = nullptr);
  /// A new root object with a canvas (and its rectangle transform) at the given sorting order.
  static Canvas* CreateCanvas(std::string name, int sortingOrder = 0);

  /// Copies `original` and everything below it under `parent` (a scene root when null), as a
  /// template is instantiated: names (the copy's root gets "(Clone)" appended), tags, layers,
  /// active flags, local poses, and every component that implements ICloneable, with its enabled
  /// flag; references into the copied subtree are repointed to the copies. Components that cannot
  /// be copied are left out with a warning. Nothing in the copy wakes before the whole copy
  /// exists; then it wakes parents first, as a template does. Returns the copy's root, or null
  /// (with an error) when `parent` lies inside `original`.
  static GameObject* CloneSubtree(const GameObject& original, GameObject* parent);

  /// "Root/Child/Grandchild": the names from the scene root down to `object`.
  static std::string PathOf(const GameObject& object);
};

}  // namespace engine
