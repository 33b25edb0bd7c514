/*
 * Turns each co_await in a routine into a wait record in its promise. The await_transform
 * overloads store what is awaited and the frame the wait began in, and World::RoutineReady tests
 * that record in later walks. Awaiting a child also starts it through the World.
 */
#include "engine/core/Routine.h"

#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {
// NaN, infinite and negative waits become 0, which still lasts until a later frame.
float SafeSeconds(float s) { return std::isfinite(s) && s > 0.0f ? s : 0.0f; }
}  // namespace

void Routine::promise_type::unhandled_exception() {
  Failed = true;
  try {
    // Rethrown so the handlers can read the message; the coroutine then reaches its final suspend
    // and World::Resume ends it.
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine failed: ") + e.what(), OwnerComponent);
  } catch (...) {
    Log::Error("Routine failed with an unknown error", OwnerComponent);
  }
}

Routine::Suspend Routine::promise_type::await_transform(NextFrame) {
  Kind = WaitKind::Frame;
  SuspendFrame = Owner->Clock().FrameCount;
  return {};
}

Routine::Suspend Routine::promise_type::await_transform(WaitSeconds wait) {
  Kind = WaitKind::ScaledTime;
  SuspendFrame = Owner->Clock().FrameCount;
  ResumeAt = Owner->Clock().Time + SafeSeconds(wait.Seconds);
  return {};
}

Routine::Suspend Routine::promise_type::await_transform(WaitRealSeconds wait) {
  Kind = WaitKind::RealTime;
  SuspendFrame = Owner->Clock().FrameCount;
  ResumeAt = Owner->Clock().UnscaledTime + SafeSeconds(wait.Seconds);
  return {};
}

Routine::Suspend Routine::promise_type::await_transform(WaitUntil wait) {
  if (!wait.Condition) return await_transform(NextFrame{});
  Kind = WaitKind::Condition;
  SuspendFrame = Owner->Clock().FrameCount;
  Condition = std::move(wait.Condition);
  return {};
}

Routine::Suspend Routine::promise_type::await_transform(WaitWhile wait) {
  if (!wait.Condition) return await_transform(NextFrame{});
  return await_transform(WaitUntil{[c = std::move(wait.Condition)] { return !c(); }});
}

Routine::Suspend Routine::promise_type::await_transform(Routine&& child) {
  if (!child.Valid()) return {true};
  const RoutineHandle h = Owner->StartRoutine(OwnerComponent, std::move(child));
  // StartRoutine has already run the child to its first wait. If it was refused or has finished,
  // Ready is true and the parent goes on without suspending.
  if (!h || !Owner->IsRoutineRunning(h.Id)) return {true};
  Kind = WaitKind::Child;
  ChildId = h.Id;
  return {};
}

}  // namespace engine
