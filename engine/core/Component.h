#pragma once
// Behaviour attached to a scene object. Hooks run in this fixed order (see engine/README.md):
//   Awake      once, when the component is created on an active object or its object first
//              becomes active in the hierarchy;
//   OnEnable   after Awake, and whenever it becomes enabled while its object is active;
//   Start      once, before its first Update, in the frame after it was enabled;
//   Update / LateUpdate   every frame while active and enabled;
//   OnDisable  when it is disabled or its object leaves the active hierarchy, and before OnDestroy;
//   OnDestroy  once, when it is destroyed, only if it ever woke.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;
class Collider2D;

class Component : public Object {
 public:
  ~Component() override;

  GameObject& Owner() const { return *owner_; }
  /// False only while the component is being constructed, before it is added to its object.
  bool IsAttached() const { return owner_ != nullptr; }
  Transform& GetTransform() const;
  World& GetWorld() const;
  std::string DebugName() const override;

  bool Enabled() const { return enabled_; }
  /// Enabling runs OnEnable and disabling OnDisable when the object is active; routines keep running.
  void SetEnabled(bool enabled);
  /// Enabled, woken, and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  /// Starts a routine, running it at once up to its first wait. Refused (empty handle, warning)
  /// when the object is not active in the hierarchy.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  /// Calls `fn` after `delaySeconds` of scaled time, under `name`. Pending calls survive
  /// deactivation and end with the component.
  void Invoke(std::string_view name, float delaySeconds, std::function<void()> fn);
  /// As Invoke, then again every `repeatSeconds` (which must be above zero) until cancelled.
  void InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds, std::function<void()> fn);
  void CancelInvoke(std::string_view name);
  void CancelInvoke();
  bool IsInvoking(std::string_view name) const;
  bool IsInvoking() const;

  /// Deliver a 2D trigger contact to this component's hook when it is active and enabled, with
  /// its object marked busy for the call. Used by the physics pass; nothing else should call them.
  void SendTriggerEnter2D(Collider2D& other);
  void SendTriggerExit2D(Collider2D& other);

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The frame loop calls these only on components that override them: the base versions note
  // that they are not overridden, and the component leaves that phase's list for good.
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}

 private:
  friend class GameObject;
  friend class World;

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
};

}  // namespace engine
