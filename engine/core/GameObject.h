#pragma once
// A named node of the scene graph: tag, layer, active flag, ordered children, a transform and
// components. Objects belong to the current world; roots belong to its active scene unless kept.

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

class GameObject final : public Object {
 public:
  /// Creates an active object under `parent` (a root of the active scene when null) in the
  /// current world.
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
  ~GameObject() override;

  std::string DebugName() const override { return name_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  /// Observers of the transform (the physics scene) hear of a new layer as of a move.
  void SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    transform_.MarkChanged();
  }

  World& GetWorld() const { return world_; }
  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }

  bool ActiveSelf() const { return activeSelf_; }
  /// Active itself and every parent active; kept up to date by SetActive and SetParent, so
  /// reading it costs nothing.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  /// Activating wakes and enables the components that become active, parents before children;
  /// deactivating disables them and stops their routines.
  void SetActive(bool active);
  /// Kept across scene loads: its root was marked with DontDestroyOnLoad. An object moved under
  /// a parent joins the parent's tree; moved back to the root it stays with the tree it left.
  bool IsKept() const;

  GameObject* Parent() const { return parent_; }
  size_t ChildCount() const { return children_.size(); }
  GameObject* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  /// Moves this object under `parent` (a root when null), keeping its world pose when asked.
  void SetParent(GameObject* parent, bool worldPositionStays = true);
  bool IsChildOf(const GameObject* ancestor) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  /// A descendant by "a/b/c" path of child names.
  GameObject* FindChild(std::string_view path) const;

  /// Adds a component; its Awake and OnEnable run at once when this object is active.
  /// Returns null when the component destroyed itself during those hooks.
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T* raw = component.get();
    return Attach(std::move(component)) ? raw : nullptr;
  }

  /// The first live component of type T (or derived from it). Answers are remembered per type
  /// until the object's components change, so repeated look-ups cost no casts.
  template <class T>
  T* GetComponent() const {
    const std::type_info* type = &typeid(T);
    for (const Lookup& l : lookups_) {
      if (l.Type == type) return static_cast<T*>(l.Found);
    }
    T* found = nullptr;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) {
        found = t;
        break;
      }
    }
    lookups_.push_back(Lookup{type, const_cast<void*>(static_cast<const void*>(found))});
    return found;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
      if (c->destroyed_) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
  }
  /// This object first, then its descendants depth-first in child order.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitSubtree(includeInactive, [&](const GameObject& go) {
      if (found == nullptr) found = go.GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitSubtree(includeInactive, [&](const GameObject& go) {
      for (T* t : go.GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const GameObject* go = this; go != nullptr; go = go->parent_) {
      if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  /// Walks this object and its descendants depth-first; `visit` returns false to stop.
  /// Inactive objects and their subtrees are skipped unless `includeInactive`.
  template <class F>
  bool VisitSubtree(bool includeInactive, F&& visit) const {
    if (!includeInactive && !ActiveInHierarchy()) return true;
    if (!visit(*this)) return false;
    for (const auto& child : children_) {
      if (!child->VisitSubtree(includeInactive, visit)) return false;
    }
    return true;
  }

 private:
  friend class World;
  friend class Component;
  GameObject(World& world, std::string name);

  bool Attach(std::unique_ptr<Component> component);
  /// The component list changed: remembered look-ups are void.
  void ForgetLookups() const { lookups_.clear(); }
  void NotifyHierarchyChanged();
  void PropagateActivation(bool becameActive);
  /// Works the active-in-hierarchy flag out again for this object and its subtree.
  void RefreshActiveInHierarchy();
  bool SubtreeInHook() const;

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool kept_ = false;
  bool dying_ = false;
  int hookDepth_ = 0;  // hooks of this object's components now on the call stack
  Transform transform_{*this};
  GameObject* parent_ = nullptr;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  struct Lookup {
    const std::type_info* Type;
    void* Found;  // a T*, or null
  };
  mutable std::vector<Lookup> lookups_;
};

/// Destroys the object or component at the end of the frame.
void Destroy(Object* object);
/// Destroys it now: hooks run and every handle reads absent before this returns.
void DestroyImmediate(Object* object);
/// Keeps a root object (or the root of a child) across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine
