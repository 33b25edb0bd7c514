#pragma once
// The world: every scene object, the active scene, the frame clock, the routine and delayed-call
// schedulers, and the frame loop. Exactly one world is current at a time; tests build a fresh one
// per case.
//
// One frame (`Step`), in this order:
//   1. clock advances;  2. Input systems;  3. Assets systems (load completions);
//   4. Start of components enabled since the last frame, then Update of all, in creation order;
//   5. routines whose wait ended, in start order;  6. delayed calls that fell due;
//   7. LateUpdate;  8. Physics systems (trigger pass);  9. Tweens systems;
//   10. deferred destroys;  11. a scene load requested during the frame;  12. Render systems.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace engine {

class GameObject;
class Component;

enum class FramePhase { Input, Assets, Physics, Tweens, Render };

class World {
 public:
  using SceneBuilder = std::function<void(World&)>;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The current world. Asserted to exist; creating a world makes it current.
  static World& Current();
  static World* CurrentOrNull();
  void MakeCurrent();

  // --- frames
  /// Runs one frame of `realDelta` seconds.
  void Step(float realDelta);
  bool InFrame() const { return inFrame_; }
  FrameClock& Clock() { return clock_; }
  const FrameClock& Clock() const { return clock_; }
  /// Adds work to a phase of every frame; returns an id for RemoveSystem.
  int AddSystem(FramePhase phase, std::function<void()> fn);
  void RemoveSystem(int id);

  // --- scenes
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const;
  /// Replaces the active scene: every object not kept is destroyed, the builder runs, then
  /// `SceneLoaded` is raised. Called during a frame, or from a hook of a component outside one,
  /// the load happens at the end of the (next) frame, never under running code.
  /// An unknown name logs an error and changes nothing.
  bool LoadScene(std::string_view name);
  const std::string& ActiveSceneName() const { return activeScene_; }
  Event<const std::string&> SceneLoaded;

  // --- objects
  const std::vector<std::unique_ptr<GameObject>>& Roots() const { return roots_; }
  /// The first active object with the tag, searching roots and their subtrees in order.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  /// The first active object with the name.
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  /// Destroys pending objects now (the end-of-frame sweep).
  void FlushDestroys();
  size_t ObjectCount() const;

  /// Listeners hear of every object whose place in the hierarchy, active flag, sibling order,
  /// components or their enabled flags changed (UI layouts rebuild from this); they must not
  /// change the hierarchy themselves. Returns an id for RemoveHierarchyListener.
  int AddHierarchyListener(std::function<void(GameObject&)> fn);
  void RemoveHierarchyListener(int id);
  void NotifyHierarchyChanged(GameObject& object) {
    if (!hierarchyListeners_.empty()) CallHierarchyListeners(object);
  }

  // --- application events
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);

  /// Marks an object's hooks as running, so that an immediate destroy reaching it waits for the
  /// end of the frame instead of freeing code that is still executing.
  class HookScope {
   public:
    explicit HookScope(GameObject& go);
    ~HookScope();
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;

   private:
    GameObject& go_;
  };

  // --- used by GameObject and Component
  void RequestDestroy(Object* object);
  void DestroyNow(Object* object);
  void AdoptRoot(std::unique_ptr<GameObject> root);
  void MoveRoot(GameObject* root, int index);
  void MarkKept(GameObject* root);
  std::unique_ptr<GameObject> TakeRoot(GameObject* root);
  void RegisterComponent(Component* component);
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutinesOf(const Component* owner);
  bool IsRoutineRunning(uint64_t id) const;
  size_t RoutineCount() const { return routines_.size(); }
  void AddInvoke(Component* owner, std::string_view name, float delay, float repeat, std::function<void()> fn);
  void CancelInvokes(const Component* owner, std::string_view name, bool allNames);
  bool HasInvoke(const Component* owner, std::string_view name, bool anyName) const;

 private:
  struct RoutineEntry {
    Routine::Handle Coroutine;
    Component* Owner = nullptr;
    std::shared_ptr<detail::LifeToken> OwnerLife;
    bool Running = false;
    bool Stopped = false;
  };
  struct InvokeEntry {
    Component* Owner = nullptr;
    std::shared_ptr<detail::LifeToken> OwnerLife;
    std::string Name;
    double Due = 0.0;
    float Repeat = 0.0f;
    std::function<void()> Fn;
    bool Cancelled = false;
  };
  struct SystemEntry {
    int Id;
    FramePhase Phase;
    std::function<void()> Fn;
  };

  void CallHierarchyListeners(GameObject& object);
  void RunSystems(FramePhase phase);
  void RunUpdates(bool late);
  void RunRoutines();
  void RunInvokes();
  void Resume(uint64_t id);
  void EndRoutine(uint64_t id);
  bool RoutineReady(const Routine::promise_type& p) const;
  void DoLoadScene(const std::string& name);
  void DestroyGameObjectNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void CompactComponents();

  FrameClock clock_;
  bool inFrame_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Ref<Component>> components_;  // creation order
  // Creation order too: those not yet started, and those whose Update / LateUpdate is their own.
  std::vector<Ref<Component>> toStart_;
  std::vector<Ref<Component>> updaters_;
  std::vector<Ref<Component>> lateUpdaters_;
  size_t deadComponents_ = 0;
  std::vector<Ref<Object>> pendingDestroy_;
  std::map<std::string, SceneBuilder, std::less<>> scenes_;
  std::string activeScene_;
  std::string pendingScene_;
  bool hasPendingScene_ = false;
  bool loadingScene_ = false;
  int hooksRunning_ = 0;  // HookScopes alive in this world
  // Routines by id, their ids in start order (ended ones are dropped at the next routine phase)
  // and by owner, so that starting, stepping, stopping one and stopping a component's all cost
  // the same whatever the number of routines.
  std::unordered_map<uint64_t, RoutineEntry> routines_;
  std::vector<uint64_t> routineOrder_;
  std::unordered_map<const Component*, std::unordered_set<uint64_t>> routinesByOwner_;
  uint64_t nextRoutineId_ = 1;
  // Delayed calls in the order they were asked for, and by owner for cancels and look-ups.
  std::vector<std::unique_ptr<InvokeEntry>> invokes_;
  std::unordered_map<const Component*, std::unordered_set<InvokeEntry*>> invokesByOwner_;
  bool invokesToDrop_ = false;
  std::vector<SystemEntry> systems_;
  std::vector<std::pair<int, std::function<void(GameObject&)>>> hierarchyListeners_;
  int nextSystemId_ = 1;
  World* previous_ = nullptr;
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {

template <class T>
T* World::FindObjectOfType(bool includeInactive) const {
  for (const auto& root : roots_) {
    if (T* t = root->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> World::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  for (const auto& root : roots_) {
    for (T* t : root->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  }
  return out;
}

}  // namespace engine
