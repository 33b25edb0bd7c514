#pragma once
// A template: what the editor's prefabs were, written as a C++ builder registered under an address.

#include <functional>
#include <string>

namespace engine {

class GameObject;

struct Template {
  /// Fills a freshly made root: adds children and components and sets their fields. It runs while
  /// the root hangs under an inactive parent, so nothing it adds wakes until the whole tree is
  /// built; fields it sets are seen by Awake, as a prefab's serialised fields were.
  using Builder = std::function<void(GameObject& root)>;

  std::string Address;
  /// The root object's name: the address's last '/'-separated part.
  std::string Name;
  Builder Build;
};

}  // namespace engine
