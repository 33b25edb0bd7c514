/*
 * Runs TickRoutine repeatedly from a coroutine that ToggleTickRoutine starts and stops, with
 * IsTicking guarding against a second one.
 */
#include "framework/utils/WithTickingRoutine.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace HBPlugin {

void WithTickingRoutine::ToggleTickRoutine(bool bRun, float InitialDelayInSec) {
  InitialDelayTimeInSec = InitialDelayInSec;
  if (bRun) {
    if (IsTicking()) {
      engine::Log::Error("Coroutine is already running!", &Owner());
      return;
    }
    // Tick waits on this copy, taken at each start.
    preparedWait_ = TickDeltaTimeInSec;
    // Set before the start, because Tick leaves its loop once it finds the flag false.
    bTickRoutineIsRunning = true;
    handle_ = StartRoutine(Tick());
    return;
  }
  if (IsTicking()) {
    bTickRoutineIsRunning = false;
    StopRoutine(handle_);
  }
}

engine::Routine WithTickingRoutine::Tick() {
  co_await engine::WaitSeconds{InitialDelayTimeInSec};
  while (bTickRoutineIsRunning) {
    TickRoutine();
    co_await engine::WaitSeconds{preparedWait_};
  }
  // Drops the handle of the finished routine, so IsTicking turns false.
  handle_ = {};
}

bool WithTickingRoutine::IsTicking() const {
  // A routine also ends when the object is deactivated, without passing its last line.
  return handle_ && GetWorld().IsRoutineRunning(handle_.Id);
}

}  // namespace HBPlugin
