#pragma once
// A component base that calls `TickRoutine` every `TickDeltaTimeInSec` seconds after an initial delay.

#include "engine/core/Component.h"

namespace HBPlugin {

class WithTickingRoutine : public engine::Component {
 public:
  float InitialDelayTimeInSec = 0.0f;
  float TickDeltaTimeInSec = 1.0f;

  /// Starts the tick (logging an error when it already runs) or stops it.
  void ToggleTickRoutine(bool bRun, float InitialDelayInSec);
  bool IsTicking() const;

 protected:
  virtual void TickRoutine() {}

  bool bTickRoutineIsRunning = false;

 private:
  engine::Routine Tick();
  engine::RoutineHandle handle_;
  float preparedWait_ = 1.0f;
};

}  // namespace HBPlugin
