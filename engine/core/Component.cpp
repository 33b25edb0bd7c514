/*
 * Passes a component's requests for routines and delayed calls on to its world, reached through
 * the owner, and decides when a hook may run. SetEnabled pairs OnEnable with OnDisable through
 * enabledCalled_, a flag that GameObject's activation walk also reads and sets. Each hook call
 * made here is wrapped in a HookScope on the owner.
 */
#include "engine/core/Component.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
World& Component::GetWorld() const { return owner_->GetWorld(); }

std::string Component::DebugName() const { return owner_ != nullptr ? owner_->Name() : std::string("<detached>"); }

// awoken_ is set only once an owner is assigned, so testing it first keeps a detached component
// from reading a null owner_.
bool Component::IsActiveAndEnabled() const { return enabled_ && awoken_ && !destroyed_ && owner_->ActiveInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled || destroyed_) return;
  enabled_ = enabled;
  owner_->NotifyHierarchyChanged();
  // On an inactive object only the flag changes; PropagateActivation reads enabled_ when the
  // object wakes.
  if (!awoken_ || !owner_->ActiveInHierarchy()) return;
  World::HookScope scope(*owner_);
  if (enabled && !enabledCalled_) {
    // Set before the hook, so an OnEnable that disables its own component gets the matching
    // OnDisable at once.
    enabledCalled_ = true;
    OnEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) { return GetWorld().StartRoutine(this, std::move(routine)); }

void Component::StopRoutine(RoutineHandle& handle) {
  if (handle) GetWorld().StopRoutine(handle);
  handle = {};
}

void Component::StopAllRoutines() { GetWorld().StopRoutinesOf(this); }

void Component::Invoke(std::string_view name, float delaySeconds, std::function<void()> fn) {
  GetWorld().AddInvoke(this, name, delaySeconds, 0.0f, std::move(fn));
}

void Component::InvokeRepeating(std::string_view name, float delaySeconds, float repeatSeconds,
                                std::function<void()> fn) {
  // Written as a negation so that NaN is refused too; zero is what Invoke passes for a call that
  // does not repeat.
  if (!(repeatSeconds > 0.0f) || !std::isfinite(repeatSeconds)) {
    Log::Error("InvokeRepeating needs a repeat time above zero", this);
    return;
  }
  GetWorld().AddInvoke(this, name, delaySeconds, repeatSeconds, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) { GetWorld().CancelInvokes(this, name, false); }
void Component::CancelInvoke() { GetWorld().CancelInvokes(this, {}, true); }
bool Component::IsInvoking(std::string_view name) const { return GetWorld().HasInvoke(this, name, false); }
bool Component::IsInvoking() const { return GetWorld().HasInvoke(this, {}, true); }

void Component::SendTriggerEnter2D(Collider2D& other) {
  // A contact that arrives while inactive is dropped, not kept for later.
  if (!IsActiveAndEnabled()) return;
  World::HookScope scope(*owner_);
  OnTriggerEnter2D(other);
}

void Component::SendTriggerExit2D(Collider2D& other) {
  if (!IsActiveAndEnabled()) return;
  World::HookScope scope(*owner_);
  OnTriggerExit2D(other);
}

}  // namespace engine
