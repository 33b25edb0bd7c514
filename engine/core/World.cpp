/*
 * Runs the frame loop and owns what it drives: root objects, routines, delayed calls, systems and
 * scenes. Step advances the clock and then runs the phases in a fixed order, with queued destroys
 * and a queued scene load falling between the tweens and rendering. Components are held in the
 * lists as weak Refs, so destroyed ones drop out when a walk meets them. Hooks can start, stop,
 * create or destroy things during a walk; the walks therefore use indexes, copies or counts taken
 * beforehand, and destroying an object whose hook is running is put off.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Log.h"

namespace engine {
namespace {

World* g_current = nullptr;

// Float frame steps rarely add up exactly; a wait of one second at 60 frames a second should end
// on the sixtieth frame, not the sixty-first.
constexpr double kTimeEpsilon = 1e-5;

}  // namespace

// Marks a hook of this object as running. These are counters because hooks nest: DestroyNow reads
// hookDepth_ to avoid freeing an object whose code is on the stack, and LoadScene reads
// hooksRunning_ to queue the load. Both must be back down before the object is freed, so a scope
// must end first.
World::HookScope::HookScope(GameObject& go) : go_(go) {
  ++go_.hookDepth_;
  ++go_.world_.hooksRunning_;
}
World::HookScope::~HookScope() {
  --go_.hookDepth_;
  --go_.world_.hooksRunning_;
}

World::World() {
  // Worlds form a stack: the newest is current, and its destructor hands back to the one before
  // it.
  previous_ = g_current;
  g_current = this;
}

World::~World() {
  // Everything ends with the world, kept objects too, with their hooks.
  std::vector<Ref<GameObject>> all;
  // Held as Refs because a hook of one root may destroy another; that one then reads null, which
  // DestroyGameObjectNow ignores.
  for (auto& root : roots_) all.emplace_back(root.get());
  for (auto& go : all) DestroyGameObjectNow(go.Get());
  roots_.clear();
  for (auto& [id, entry] : routines_) entry.Coroutine.destroy();
  routines_.clear();
  routineOrder_.clear();
  routinesByOwner_.clear();
  invokesByOwner_.clear();
  invokes_.clear();
  if (g_current == this) g_current = previous_;
}

World& World::Current() {
  if (g_current != nullptr) return *g_current;
  // Code that reads the clock or creates an object with no world built gets a quiet default.
  static World fallback;
  return *g_current;
}

World* World::CurrentOrNull() { return g_current; }
void World::MakeCurrent() { g_current = this; }

// ---------------------------------------------------------------- frame

void World::Step(float realDelta) {
  // Hooks and systems reach the world through Current(), so this world is made current for the
  // whole step and the former one is put back at the end.
  World* before = g_current;
  g_current = this;
  // While set, LoadScene only queues, so no phase up to the destroy sweep has its objects replaced
  // under it.
  inFrame_ = true;
  clock_.Advance(realDelta);
  RunSystems(FramePhase::Input);
  RunSystems(FramePhase::Assets);
  RunUpdates(false);
  RunRoutines();
  RunInvokes();
  RunUpdates(true);
  RunSystems(FramePhase::Physics);
  RunSystems(FramePhase::Tweens);
  FlushDestroys();
  inFrame_ = false;
  // Loaded after the sweep and before Render, so the render systems of this same frame already see
  // the new scene.
  if (hasPendingScene_) {
    hasPendingScene_ = false;
    DoLoadScene(std::exchange(pendingScene_, {}));
  }
  RunSystems(FramePhase::Render);
  CompactComponents();
  g_current = before != nullptr ? before : this;
}

int World::AddSystem(FramePhase phase, std::function<void()> fn) {
  // Systems and hierarchy listeners draw from one counter, so an id is never shared between the
  // two.
  const int id = nextSystemId_++;
  systems_.push_back({id, phase, std::move(fn)});
  return id;
}

void World::RemoveSystem(int id) {
  std::erase_if(systems_, [id](const SystemEntry& s) { return s.Id == id; });
}

int World::AddHierarchyListener(std::function<void(GameObject&)> fn) {
  const int id = nextSystemId_++;
  hierarchyListeners_.emplace_back(id, std::move(fn));
  return id;
}

void World::RemoveHierarchyListener(int id) {
  std::erase_if(hierarchyListeners_, [id](const auto& l) { return l.first == id; });
}

void World::CallHierarchyListeners(GameObject& object) {
  for (size_t i = 0; i < hierarchyListeners_.size(); ++i) hierarchyListeners_[i].second(object);
}

void World::RunSystems(FramePhase phase) {
  // A system may add or remove systems; working on a copy, such a change counts from the next
  // phase on.
  const auto snapshot = systems_;
  for (const SystemEntry& s : snapshot) {
    if (s.Phase == phase) s.Fn();
  }
}

namespace {

// Walks `list` as it stood when the walk began (entries added meanwhile wait for the next walk)
// and drops those `visit` says are done with, keeping the rest, and the added ones, in order.
template <class F>
void WalkAndKeep(std::vector<Ref<Component>>& list, F&& visit) {
  const size_t count = list.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    // Taken out of the list before the visit, since an entry added by the visit can reallocate the
    // list and leave a reference into it dangling.
    Ref<Component> ref = std::move(list[i]);
    if (visit(ref)) list[kept++] = std::move(ref);
  }
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(kept), list.begin() + static_cast<std::ptrdiff_t>(count));
}

}  // namespace

void World::RunUpdates(bool late) {
  // Destroyed components read as absent and leave the lists; so do components whose Update or
  // LateUpdate turned out to be the base one (it does nothing).
  if (!late) {
    WalkAndKeep(toStart_, [](const Ref<Component>& ref) {
      Component* c = ref.Get();
      if (c == nullptr || c->started_) return false;
      // Inactive components stay queued, so Start comes in the first update walk that finds them
      // active.
      if (!c->IsActiveAndEnabled()) return true;
      // Set before the call, so Start is not run a second time.
      c->started_ = true;
      HookScope scope(c->Owner());
      c->Start();
      return false;
    });
  }
  WalkAndKeep(late ? lateUpdaters_ : updaters_, [late](const Ref<Component>& ref) {
    Component* c = ref.Get();
    if (c == nullptr) return false;
    // A component created during this frame's updates is not started yet, so its LateUpdate also
    // waits until Start has run in a later frame.
    if (!c->started_ || !c->IsActiveAndEnabled()) return true;
    {
      HookScope scope(c->Owner());
      if (late) {
        c->LateUpdate();
      } else {
        c->Update();
      }
    }
    // The Ref is tested before the flags are read, because the hook may have ended the component.
    return ref && !(late ? c->noLateUpdate_ : c->noUpdate_);
  });
}

void World::RegisterComponent(Component* component) {
  components_.emplace_back(component);
  toStart_.emplace_back(component);
  updaters_.emplace_back(component);
  lateUpdaters_.emplace_back(component);
}

void World::CompactComponents() {
  // Cleans up only when at least 64 entries are dead and they make up at least half the list: 100
  // dead of 300 stay, 100 of 200 are removed. This keeps the cost of the full pass small per
  // destroyed component.
  if (deadComponents_ < 64 || deadComponents_ * 2 < components_.size()) return;
  std::erase_if(components_, [](const Ref<Component>& r) { return !r; });
  deadComponents_ = 0;
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
  if (!routine.Valid() || owner == nullptr) return {};
  if (owner->destroyed_ || !owner->Owner().ActiveInHierarchy()) {
    Log::Warning("Routine not started: its object is inactive", owner);
    return {};
  }
  Routine::Handle h = routine.Release();
  h.promise().Owner = this;
  h.promise().OwnerComponent = owner;
  const uint64_t id = nextRoutineId_++;
  // Everything is entered before Resume, because the body may at once start children, stop itself
  // or be looked up by id.
  routines_.emplace(id, RoutineEntry{h, owner, owner->LifeToken(), false, false});
  routineOrder_.push_back(id);
  routinesByOwner_[owner].insert(id);
  Resume(id);
  return RoutineHandle{id};
}

bool World::IsRoutineRunning(uint64_t id) const {
  auto it = routines_.find(id);
  // A routine stopped during its own step counts as ended although its entry is still there.
  return it != routines_.end() && !it->second.Stopped;
}

// Runs one step of a routine. Running makes any EndRoutine call during the step only set Stopped,
// since destroying a coroutine that is executing is undefined behaviour; the end is then carried
// out here after the step.
void World::Resume(uint64_t id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  it->second.Running = true;
  // Clears the finished wait, so a ChildId left from it is not taken for a child still being
  // awaited.
  it->second.Coroutine.promise().Kind = Routine::WaitKind::None;
  it->second.Coroutine.resume();
  it = routines_.find(id);  // entries stay in place while they run; the table may have grown
  it->second.Running = false;
  if (it->second.Coroutine.done() || it->second.Stopped) EndRoutine(id);
}

// Ends a routine and, if it was waiting on a child, the child too, down the whole chain. An
// unknown or already ended id does nothing.
void World::EndRoutine(uint64_t id) {
  auto it = routines_.find(id);
  if (it == routines_.end()) return;
  if (it->second.Running) {
    it->second.Stopped = true;  // finishes its current step, then ends
    return;
  }
  Routine::Handle h = it->second.Coroutine;
  // Read now, because the promise dies with the coroutine.
  const uint64_t child = h.promise().Kind == Routine::WaitKind::Child ? h.promise().ChildId : 0;
  if (auto owned = routinesByOwner_.find(it->second.Owner); owned != routinesByOwner_.end()) {
    owned->second.erase(id);
    if (owned->second.empty()) routinesByOwner_.erase(owned);
  }
  // The entry goes before the coroutine does: destroying it runs the destructors of its locals,
  // and one that calls back with this id must find nothing.
  routines_.erase(it);
  h.destroy();
  if (child != 0) EndRoutine(child);
}

void World::StopRoutine(RoutineHandle handle) { EndRoutine(handle.Id); }

void World::StopRoutinesOf(const Component* owner) {
  const auto owned = routinesByOwner_.find(owner);
  if (owned == routinesByOwner_.end()) return;
  // In start order, as always; ending one changes the set.
  std::vector<uint64_t> ids(owned->second.begin(), owned->second.end());
  std::sort(ids.begin(), ids.end());
  // Ending a parent may already have ended its child, whose id then simply finds no entry.
  for (uint64_t id : ids) EndRoutine(id);
}

bool World::RoutineReady(const Routine::promise_type& p) const {
  // Makes even a zero-second wait or an already true condition last until a later frame.
  const bool laterFrame = clock_.FrameCount > p.SuspendFrame;
  switch (p.Kind) {
    case Routine::WaitKind::None: return true;
    case Routine::WaitKind::Frame: return laterFrame;
    // After a wait of 0.5 begun at time 2.0, ResumeAt is 2.5, and a clock at 2.499995 already
    // passes.
    case Routine::WaitKind::ScaledTime: return laterFrame && clock_.Time + kTimeEpsilon >= p.ResumeAt;
    case Routine::WaitKind::RealTime: return laterFrame && clock_.UnscaledTime + kTimeEpsilon >= p.ResumeAt;
    case Routine::WaitKind::Condition: return laterFrame && p.Condition();
    // No frame test is needed. A parent stands before its child in the order, so when the child
    // finishes in one walk the parent goes on in the next.
    case Routine::WaitKind::Child: return !IsRoutineRunning(p.ChildId);
  }
  return true;
}

void World::RunRoutines() {
  // Routines started meanwhile (ids beyond the walk) wait for the next frame. Ended ones are
  // dropped from the order as the walk passes them.
  const size_t count = routineOrder_.size();
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint64_t id = routineOrder_[i];
    auto it = routines_.find(id);
    if (it == routines_.end()) continue;
    // Kept before it is known whether the routine ends below; an ended one has no entry in the
    // next walk and is dropped there.
    routineOrder_[kept++] = id;
    if (it->second.Stopped || !it->second.OwnerLife || it->second.OwnerLife->Target == nullptr) {
      EndRoutine(id);
      continue;
    }
    // The iterator must not be used after this call, since the step can add or erase entries.
    if (RoutineReady(it->second.Coroutine.promise())) Resume(id);
  }
  // Keep those started during the walk, after the survivors.
  routineOrder_.erase(routineOrder_.begin() + static_cast<std::ptrdiff_t>(kept),
                      routineOrder_.begin() + static_cast<std::ptrdiff_t>(count));
}

// ---------------------------------------------------------------- delayed calls

void World::AddInvoke(Component* owner, std::string_view name, float delay, float repeat, std::function<void()> fn) {
  if (owner == nullptr || !fn) return;
  auto e = std::make_unique<InvokeEntry>();
  e->Owner = owner;
  e->OwnerLife = owner->LifeToken();
  e->Name = std::string(name);
  // Due is in scaled time, so delayed calls slow down and stop with the time scale. A negative or
  // non-finite delay means the next RunInvokes that reaches the entry.
  e->Due = clock_.Time + (std::isfinite(delay) && delay > 0.0f ? delay : 0.0f);
  e->Repeat = repeat;
  e->Fn = std::move(fn);
  // The raw pointer stays valid while invokes_ grows, because each entry is allocated on its own.
  invokesByOwner_[owner].insert(e.get());
  invokes_.push_back(std::move(e));
}

void World::CancelInvokes(const Component* owner, std::string_view name, bool allNames) {
  const auto owned = invokesByOwner_.find(owner);
  if (owned == invokesByOwner_.end()) return;
  for (InvokeEntry* e : owned->second) {
    if (allNames || e->Name == name) {
      // Only flagged, as this may be called from inside the very call being cancelled; RunInvokes
      // frees it later.
      e->Cancelled = true;
      invokesToDrop_ = true;
    }
  }
}

bool World::HasInvoke(const Component* owner, std::string_view name, bool anyName) const {
  const auto owned = invokesByOwner_.find(owner);
  if (owned == invokesByOwner_.end()) return false;
  return std::any_of(owned->second.begin(), owned->second.end(), [&](const InvokeEntry* e) {
    return !e->Cancelled && e->OwnerLife->Target != nullptr && (anyName || e->Name == name);
  });
}

void World::RunInvokes() {
  // Index walk over the calls asked for before the phase began; entries are only freed below,
  // so a call that cancels its own entry (or adds new ones) is safe.
  const size_t count = invokes_.size();
  for (size_t i = 0; i < count; ++i) {
    InvokeEntry* e = invokes_[i].get();
    // The life token is checked before Owner is used, since that pointer may refer to freed
    // memory.
    if (e->Cancelled || e->OwnerLife->Target == nullptr) {
      invokesToDrop_ = true;
      continue;
    }
    if (clock_.Time + kTimeEpsilon < e->Due) continue;
    if (e->Repeat > 0.0f) {
      // Counts from the due time, not from now, so the rhythm does not drift. An entry due at 1.0
      // and repeating every 0.5 runs once in a frame at time 2.2, is then due at 1.5, and catches
      // up one call per frame.
      e->Due += e->Repeat;
    } else {
      // Marked as done before the call, so HasInvoke is already false inside it and the call may
      // schedule the same name anew.
      e->Cancelled = true;
      invokesToDrop_ = true;
    }
    HookScope scope(e->Owner->Owner());
    e->Fn();
  }
  if (!invokesToDrop_) return;
  invokesToDrop_ = false;
  for (const auto& e : invokes_) {
    if (!e->Cancelled && e->OwnerLife->Target != nullptr) continue;
    // The owner may be gone; its address is only a key here.
    if (auto owned = invokesByOwner_.find(e->Owner); owned != invokesByOwner_.end()) {
      // Taken out of the owner's set before the entry is freed below, or the set would keep a
      // dangling pointer.
      owned->second.erase(e.get());
      if (owned->second.empty()) invokesByOwner_.erase(owned);
    }
  }
  std::erase_if(invokes_,
                [](const std::unique_ptr<InvokeEntry>& e) { return e->Cancelled || e->OwnerLife->Target == nullptr; });
}

// ---------------------------------------------------------------- scenes

void World::RegisterScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool World::HasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

// Returns false only for an unregistered name; true can also mean the load is merely queued. One
// request is held, so a later one replaces it. One queued by a hook outside a frame waits for the
// end of the next Step, unless another load finishes first.
bool World::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded: no such scene is registered");
    return false;
  }
  if (inFrame_ || loadingScene_ || hooksRunning_ > 0) {
    pendingScene_ = std::string(name);
    hasPendingScene_ = true;
    return true;
  }
  DoLoadScene(std::string(name));
  return true;
}

void World::DoLoadScene(const std::string& name) {
  World* before = g_current;
  g_current = this;
  loadingScene_ = true;
  // Collected first, because destroying a root removes it from roots_ while that list would still
  // be walked.
  std::vector<Ref<GameObject>> leaving;
  for (auto& root : roots_) {
    if (!root->kept_) leaving.emplace_back(root.get());
  }
  for (auto& go : leaving) DestroyGameObjectNow(go.Get());
  FlushDestroys();
  activeScene_ = name;
  // Set before the builder runs, so hooks run by it read a level time of 0.
  clock_.LevelLoadTime = clock_.Time;
  auto it = scenes_.find(name);
  if (it != scenes_.end()) {
    const SceneBuilder builder = it->second;  // a builder may register scenes
    builder(*this);
  }
  loadingScene_ = false;
  SceneLoaded.Raise(name);
  g_current = before != nullptr ? before : this;
  // A load requested while the old scene was ending or the builder was running was queued, and is
  // done now.
  if (hasPendingScene_ && !inFrame_) {
    hasPendingScene_ = false;
    DoLoadScene(std::exchange(pendingScene_, {}));
  }
}

// ---------------------------------------------------------------- objects

void World::AdoptRoot(std::unique_ptr<GameObject> root) {
  root->parent_ = nullptr;
  roots_.push_back(std::move(root));
}

// Passes ownership of the root to the caller, or returns null when the object is not a root here.
std::unique_ptr<GameObject> World::TakeRoot(GameObject* root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [root](const auto& p) { return p.get() == root; });
  if (it == roots_.end()) return nullptr;
  auto owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

void World::MoveRoot(GameObject* root, int index) {
  auto owned = TakeRoot(root);
  if (!owned) return;
  // The range is measured after removal: with three roots, index 5 becomes 2, the end, and a
  // negative index becomes the front.
  const int to = std::clamp(index, 0, static_cast<int>(roots_.size()));
  roots_.insert(roots_.begin() + to, std::move(owned));
}

void World::MarkKept(GameObject* root) {
  // Only roots can be kept, since DoLoadScene tests the flag on roots alone.
  if (root != nullptr && root->parent_ == nullptr) root->kept_ = true;
}

// Roots are searched in list order and the first one with a match ends the search, so MoveRoot can
// change the result.
GameObject* World::FindWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  for (const auto& root : roots_) {
    root->VisitSubtree(false, [&](const GameObject& go) {
      if (go.tag_ == tag) found = const_cast<GameObject*>(&go);
      return found == nullptr;
    });
    if (found != nullptr) break;
  }
  return found;
}

std::vector<GameObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (const auto& root : roots_) {
    root->VisitSubtree(false, [&](const GameObject& go) {
      if (go.tag_ == tag) out.push_back(const_cast<GameObject*>(&go));
      return true;
    });
  }
  return out;
}

GameObject* World::Find(std::string_view name) const {
  GameObject* found = nullptr;
  for (const auto& root : roots_) {
    root->VisitSubtree(false, [&](const GameObject& go) {
      if (go.name_ == name) found = const_cast<GameObject*>(&go);
      return found == nullptr;
    });
    if (found != nullptr) break;
  }
  return found;
}

size_t World::ObjectCount() const {
  size_t n = 0;
  for (const auto& root : roots_) {
    root->VisitSubtree(true, [&](const GameObject&) {
      ++n;
      return true;
    });
  }
  return n;
}

void World::SendApplicationPause(bool paused) {
  // Components added by a hook lie beyond this count and are not told. CompactComponents runs at
  // the end of Step, so entries keep their index here.
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i].Get();
    if (c == nullptr || !c->IsActiveAndEnabled()) continue;
    HookScope scope(c->Owner());
    c->OnApplicationPause(paused);
  }
}

void World::SendApplicationFocus(bool focused) {
  const size_t count = components_.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = components_[i].Get();
    if (c == nullptr || !c->IsActiveAndEnabled()) continue;
    HookScope scope(c->Owner());
    c->OnApplicationFocus(focused);
  }
}

// ---------------------------------------------------------------- destruction

void World::RequestDestroy(Object* object) {
  // The flag keeps an object from being queued twice; DestroyNow must clear it before queueing the
  // same object again.
  if (object == nullptr || object->destroyRequested_) return;
  object->MarkDestroyRequested();
  pendingDestroy_.emplace_back(object);
}

void World::FlushDestroys() {
  // A destroy hook may ask for more destroys; those go in the same sweep.
  for (int pass = 0; pass < 16 && !pendingDestroy_.empty(); ++pass) {
    auto batch = std::exchange(pendingDestroy_, {});
    for (auto& ref : batch) {
      // An object that went with its parent earlier in the batch reads absent here.
      if (Object* o = ref.Get()) DestroyNow(o);
    }
  }
}

void World::DestroyNow(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    if (go->SubtreeInHook()) {
      // Its code is still on the call stack: free it once the frame ends.
      object->destroyRequested_ = false;
      RequestDestroy(object);
      return;
    }
    DestroyGameObjectNow(go);
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    // Hooks of the whole object count, not just of this component, because its component list may
    // be in the middle of a walk.
    if (c->Owner().hookDepth_ > 0) {
      object->destroyRequested_ = false;
      RequestDestroy(object);
      return;
    }
    DestroyComponentNow(c);
  }
}

// Destroys an object with its whole subtree in stages: mark all, disable all, call OnDestroy on
// all, cut every tie to the world, then free the top. Each stage finishes for the full subtree
// before the next begins.
void World::DestroyGameObjectNow(GameObject* go) {
  if (go == nullptr || go->dying_) return;
  std::vector<GameObject*> subtree;
  go->VisitSubtree(true, [&](const GameObject& o) {
    subtree.push_back(const_cast<GameObject*>(&o));
    return true;
  });
  // Marked before any hook runs: a hook that destroys something in this subtree then returns
  // early, which keeps the raw pointers in the list from being freed midway.
  for (GameObject* o : subtree) o->dying_ = true;
  go->MarkDestroyRequested();
  go->NotifyHierarchyChanged();

  // Disable everything first, then destroy: no OnDestroy sees a sibling still enabled.
  // Index walks: a hook may add components to the object it runs on.
  for (GameObject* o : subtree) {
    HookScope scope(*o);
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->enabledCalled_) {
        // Cleared before the call, so each OnEnable is answered by no more than one OnDisable.
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  }
  for (GameObject* o : subtree) {
    HookScope scope(*o);
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      o->ForgetLookups();
      // A component that was never awoken gets no OnDestroy.
      if (c->awoken_) c->OnDestroy();
    }
  }
  for (GameObject* o : subtree) {
    o->ForgetLookups();
    for (auto& c : o->components_) {
      // Also covers components that a later hook added to an object already passed above.
      c->destroyed_ = true;
      // Routines are filed under the component's address, which a new component may be given after
      // the free, so they must end first.
      StopRoutinesOf(c.get());
      CancelInvokes(c.get(), {}, true);
      c->Expire();
      ++deadComponents_;
    }
    o->Expire();
  }
  // Freeing the top frees the subtree.
  if (GameObject* parent = go->parent_) {
    auto& siblings = parent->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [go](const auto& p) { return p.get() == go; });
    if (it != siblings.end()) {
      // Moved out first, so the list is already consistent when the object is freed at the end of
      // this block.
      auto owned = std::move(*it);
      siblings.erase(it);
    }
  } else {
    auto owned = TakeRoot(go);
  }
}

void World::DestroyComponentNow(Component* c) {
  // On a dying object the component is left to DestroyGameObjectNow, which is already ending all
  // of them.
  if (c == nullptr || c->destroyed_ || c->Owner().dying_) return;
  GameObject& owner = c->Owner();
  {
    HookScope scope(owner);
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
    c->destroyed_ = true;
    owner.ForgetLookups();
    if (c->awoken_) c->OnDestroy();
  }
  owner.NotifyHierarchyChanged();
  StopRoutinesOf(c);
  CancelInvokes(c, {}, true);
  c->Expire();
  ++deadComponents_;
  auto& comps = owner.components_;
  // Looked up only now, since the hooks above may have added components and moved the list's
  // storage.
  auto it = std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; });
  if (it != comps.end()) {
    auto owned = std::move(*it);
    comps.erase(it);
  }
  owner.ForgetLookups();
}

}  // namespace engine
