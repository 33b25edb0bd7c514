#pragma once
// Copying a subtree of UI objects (UI::CloneSubtree). Every component that can be copied implements
// ICloneable; the map tells a copied component where the originals it refers to were copied to, so
// a copy points into its own subtree, not back into the template.

#include <unordered_map>

#include "engine/core/Object.h"

namespace engine {

class Component;
class GameObject;

class CloneMap {
 public:
  void Add(const Object* original, Object* copy) { copies_[original] = copy; }
  /// The copy of `original`, or null when it lies outside the copied subtree.
  Object* Find(const Object* original) const {
    const auto it = copies_.find(original);
    return it != copies_.end() ? it->second : nullptr;
  }
  /// The copy's counterpart of `ref` when `ref` points into the copied subtree; `ref` itself
  /// otherwise (a reference to something outside stays as it was).
  template <class T>
  Ref<T> Remap(const Ref<T>& ref) const {
    T* target = ref.Get();
    if (target == nullptr) return ref;
    Object* copy = Find(static_cast<const Object*>(target));
    if (copy == nullptr) return ref;
    return Ref<T>(dynamic_cast<T*>(copy));
  }

 private:
  std::unordered_map<const Object*, Object*> copies_;
};

/// A component that UI::CloneSubtree can copy. Game components that sit in UI templates implement
/// it too (derive from UIBehaviour, or implement this beside Component).
class ICloneable {
 public:
  virtual ~ICloneable() = default;
  /// Adds a component with this one's settings to `target`, which is inactive while the subtree is
  /// copied (nothing wakes until the whole copy exists). Event listeners are not copied.
  virtual Component* CloneOnto(GameObject& target) const = 0;
  /// Called on every copy once the whole subtree exists, to repoint references into it.
  virtual void RemapReferences(const CloneMap& map) { (void)map; }
};

}  // namespace engine
