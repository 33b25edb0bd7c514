/*
 * Counts TimeLeftSec down in a coroutine, one step per wait. BeginPlay and the coroutine share
 * that field, so a new time reaches a running countdown without a restart.
 */
#include "game/combat/screen/TimerLabel.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Text.h"

namespace QV {

void TimerLabel::Awake() {
  if (!TText) TText = Owner().GetComponent<engine::Text>();
}

void TimerLabel::BeginPlay(int Time) {
  TimeLeftSec = Time;
  Show(TimeLeftSec);
  // Nothing to count: the routine would end at its first check, before its handle is stored.
  if (TimerCoroutineHandle || TimeLeftSec <= 0 || !Owner().ActiveInHierarchy()) return;
  TimerCoroutineHandle = StartRoutine(Countdown());
}

void TimerLabel::OnDisable() {
  StopRoutine(TimerCoroutineHandle);
  // A handle left set would make the next BeginPlay believe a countdown still runs.
  TimerCoroutineHandle = {};
}

void TimerLabel::Show(int Value) {
  if (TText) TText->SetText(std::to_string(Value));
}

engine::Routine TimerLabel::Countdown() {
  while (TimeLeftSec > 0) {
    Show(TimeLeftSec);
    if (TText) engine::DOPunchScale(TText->GetTransform(), PunchScale, 0.5f, 10, 1.0f);
    co_await CoroutineDelay;
    // If BeginPlay(10) arrives during the wait, the next number shown is 9.
    --TimeLeftSec;
  }
  TimerCoroutineHandle = {};
}

}  // namespace QV
