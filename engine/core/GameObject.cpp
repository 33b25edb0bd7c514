/*
 * Builds and rearranges the object tree and runs the Awake, OnEnable and OnDisable hooks that
 * follow from it. Parents own their children and the world owns the roots, so a move hands a
 * unique_ptr from one list to another. Structural changes first refresh the cached active flags,
 * then notify the world, and run hooks last, when the tree is consistent again. Hooks may destroy,
 * move or deactivate anything, so the code holds Ref handles across them and tests its state again
 * afterwards.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() {
  // Children first, then components: nothing here runs hooks, the world already did.
  children_.clear();
  components_.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  // A child joins its parent's world, even when another world is current.
  World& world = parent != nullptr ? parent->world_ : World::Current();
  auto go = std::unique_ptr<GameObject>(new GameObject(world, std::move(name)));
  GameObject* raw = go.get();
  if (parent != nullptr) {
    raw->parent_ = parent;
    // Under an inactive parent the new object has activeSelf_ true but activeInHierarchy_ false,
    // so components added to it do not wake yet.
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    parent->children_.push_back(std::move(go));
  } else {
    world.AdoptRoot(std::move(go));
  }
  raw->NotifyHierarchyChanged();
  return raw;
}

void GameObject::NotifyHierarchyChanged() { world_.NotifyHierarchyChanged(*this); }

bool GameObject::IsKept() const {
  // Only the root's kept_ counts; SetParent clears the flag on an object that gains a parent.
  const GameObject* root = this;
  while (root->parent_ != nullptr) root = root->parent_;
  return root->kept_;
}

void GameObject::RefreshActiveInHierarchy() {
  // Reads the parent's cached flag, so a parent must be refreshed before its children, as the
  // recursion does.
  const bool active = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
  activeInHierarchy_ = active;
  for (auto& child : children_) child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active || dying_) return;
  const bool was = ActiveInHierarchy();
  activeSelf_ = active;
  // The whole subtree gets its new flags before the first hook runs, so no hook sees a
  // half-updated tree.
  RefreshActiveInHierarchy();
  NotifyHierarchyChanged();
  // Under an inactive parent, SetActive(true) changes activeSelf_ but leaves the hierarchy state
  // false, so no hooks run.
  if (was != ActiveInHierarchy()) PropagateActivation(!was);
}

void GameObject::PropagateActivation(bool becameActive) {
  // Parents before children, components in the order they were added. A hook may flip the
  // activation again; the walk stops where the state no longer matches.
  Ref<GameObject> self(this);
  {
    World::HookScope scope(*this);
    // Hooks may add or remove components, which would invalidate iterators over components_. One
    // added meanwhile is missing from this copy, but Attach wakes it itself.
    std::vector<Ref<Component>> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
      Component* c = ref.Get();
      if (c == nullptr || c->destroyed_) continue;
      if (ActiveInHierarchy() != becameActive) return;
      if (becameActive) {
        if (!c->awoken_) {
          // Marked before the call, so a nested activation from inside Awake cannot run Awake a
          // second time.
          c->awoken_ = true;
          c->Awake();
        }
        // Awake may have destroyed or disabled the component, deactivated the object, or already
        // caused OnEnable through a nested call, hence the repeated tests.
        if (ref && c->enabled_ && !c->enabledCalled_ && ActiveInHierarchy()) {
          c->enabledCalled_ = true;
          c->OnEnable();
        }
      } else {
        // Tests whether OnEnable ran, not enabled_: a component disabled earlier has had its
        // OnDisable already.
        if (c->enabledCalled_) {
          c->enabledCalled_ = false;
          c->OnDisable();
        }
        // Done for disabled components as well, since SetEnabled leaves their routines running.
        if (ref) world_.StopRoutinesOf(c);
      }
    }
  }
  // A hook above may have destroyed this object, so children_ must not be touched before this
  // test.
  if (!self) return;
  std::vector<Ref<GameObject>> kids;
  kids.reserve(children_.size());
  for (auto& child : children_) kids.emplace_back(child.get());
  for (auto& kid : kids) {
    // A child with activeSelf_ false did not change state, and one that a hook moved elsewhere no
    // longer follows this object.
    if (kid && kid->activeSelf_ && kid->parent_ == this && ActiveInHierarchy() == becameActive) {
      kid->PropagateActivation(becameActive);
    }
  }
}

bool GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  components_.push_back(std::move(component));
  // A remembered null answer would otherwise hide the new component from GetComponent.
  ForgetLookups();
  NotifyHierarchyChanged();
  world_.RegisterComponent(c);
  // On an inactive object the hooks wait for PropagateActivation; the component still counts as
  // attached.
  if (!ActiveInHierarchy()) return true;
  Ref<Component> ref(c);
  World::HookScope scope(*this);
  c->awoken_ = true;
  c->Awake();
  if (ref && !c->destroyed_ && c->enabled_ && !c->enabledCalled_ && ActiveInHierarchy()) {
    c->enabledCalled_ = true;
    c->OnEnable();
  }
  return static_cast<bool>(ref) && !c->destroyed_;
}

bool GameObject::SubtreeInHook() const {
  bool inHook = false;
  // Inactive objects are included, because a hook that deactivated its own object is still on the
  // stack.
  VisitSubtree(true, [&](const GameObject& go) {
    inHook = go.hookDepth_ > 0;
    return !inHook;
  });
  return inHook;
}

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  // Starts at the parent, so an object is not its own child; SetParent tests that case separately.
  for (const GameObject* go = parent_; go != nullptr; go = go->parent_) {
    if (go == ancestor) return true;
  }
  return false;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
  if (parent == parent_ || dying_) return;
  if (parent == this || (parent != nullptr && parent->IsChildOf(this))) {
    Log::Error("An object cannot become a child of itself or of its descendants", this);
    return;
  }
  const bool wasActive = ActiveInHierarchy();
  // The world pose must be read before relinking, while it still derives from the old parent.
  const glm::vec3 pos = transform_.Position();
  const glm::quat rot = transform_.Rotation();
  const glm::vec3 scale = transform_.LossyScale();

  // Leaving a tree for the root, an object stays with the tree it came from (kept or not).
  const GameObject* oldRoot = this;
  while (oldRoot->parent_ != nullptr) oldRoot = oldRoot->parent_;
  const bool treeKept = oldRoot->kept_;

  NotifyHierarchyChanged();  // the tree it leaves
  // Holds ownership between the two lists; erasing the entry without moving it out first would
  // delete this object.
  std::unique_ptr<GameObject> self;
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& p) { return p.get() == this; });
    self = std::move(*it);
    siblings.erase(it);
  } else {
    self = world_.TakeRoot(this);
  }
  parent_ = parent;
  if (parent != nullptr) {
    kept_ = false;  // the root's flag speaks for its whole tree
    parent->children_.push_back(std::move(self));
  } else {
    world_.AdoptRoot(std::move(self));
    kept_ = treeKept;
  }
  RefreshActiveInHierarchy();
  transform_.MarkChanged();
  NotifyHierarchyChanged();  // the tree it joins

  if (worldPositionStays) {
    transform_.SetPosition(pos);
    transform_.SetRotation(rot);
    const glm::vec3 parentScale = parent != nullptr ? parent->transform_.LossyScale() : glm::vec3(1.0f);
    glm::vec3 local = scale;
    // World scale 6 under a parent scale of 2 gives local scale 3. On an axis where the parent
    // scale is 0, the world scale is used as it is to avoid dividing by zero.
    for (int i = 0; i < 3; ++i) local[i] = parentScale[i] != 0.0f ? scale[i] / parentScale[i] : scale[i];
    transform_.SetLocalScale(local);
  }
  const bool nowActive = ActiveInHierarchy();
  if (wasActive != nowActive) PropagateActivation(nowActive);
}

namespace {
template <class Vec>
int IndexIn(const Vec& list, const GameObject* go) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].get() == go) return static_cast<int>(i);
  }
  return -1;
}

template <class Vec>
void MoveTo(Vec& list, const GameObject* go, int index) {
  const int from = IndexIn(list, go);
  if (from < 0) return;
  const int last = static_cast<int>(list.size()) - 1;
  // The index counts positions after the move: in A B C D, moving A to 2 gives B C A D. Negative
  // values go to the front and large ones to the end.
  const int to = std::clamp(index, 0, last);
  auto item = std::move(list[static_cast<size_t>(from)]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + to, std::move(item));
}
}  // namespace

int GameObject::SiblingIndex() const {
  return parent_ != nullptr ? IndexIn(parent_->children_, this) : IndexIn(world_.Roots(), this);
}

void GameObject::SetSiblingIndex(int index) {
  NotifyHierarchyChanged();
  if (parent_ != nullptr) {
    MoveTo(parent_->children_, this, index);
  } else {
    world_.MoveRoot(this, index);
  }
}

// Relies on the clamp in MoveTo for a child: any index past the end means last.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void GameObject::SetAsFirstSibling() { SetSiblingIndex(0); }

// Takes the first child with a matching name at each level and does not go back to try a namesake.
// An empty path returns this object, "a/" finds the same child as "a", and a missing part gives
// null.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty() && current != nullptr) {
    const size_t slash = path.find('/');
    const std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    const GameObject* next = nullptr;
    for (const auto& child : current->children_) {
      if (child->name_ == part) {
        next = child.get();
        break;
      }
    }
    current = next;
  }
  return const_cast<GameObject*>(current);
}

// Null and objects that are neither a GameObject nor a Component are ignored.
void Destroy(Object* object) {
  if (object == nullptr) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    go->GetWorld().RequestDestroy(object);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    c->GetWorld().RequestDestroy(object);
  }
}

void DestroyImmediate(Object* object) {
  if (object == nullptr) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    go->GetWorld().DestroyNow(object);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    c->GetWorld().DestroyNow(object);
  }
}

void DontDestroyOnLoad(GameObject* object) {
  if (object == nullptr) return;
  GameObject* root = object;
  while (root->Parent() != nullptr) root = root->Parent();
  root->GetWorld().MarkKept(root);
}

}  // namespace engine
