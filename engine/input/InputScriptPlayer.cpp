/*
 * Walks a time-ordered script with a single cursor, turning the events that have come due into
 * calls on `Input` or on the action handler. `Input` only queues what it is fed, so game code sees
 * nothing until the next `Input::BeginFrame`. The cursor moves forward only, except when rewound.
 */
#include "engine/input/InputScriptPlayer.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"

#include <string>

#include <utility>

namespace engine {

InputScriptPlayer::InputScriptPlayer(InputScript script) : script_(std::move(script)) {}

// With events at 0, 0.5, 0.5 and 2, a call with 0.5 feeds three and returns 3; a following call
// with 1 returns 0.
std::size_t InputScriptPlayer::ApplyUntil(double timeSeconds) {
  const auto& events = script_.Events();
  const std::size_t first = next_;
  // Written as "not later than" so a NaN time stops at once instead of feeding everything.
  while (next_ < events.size() && events[next_].time <= timeSeconds) {
    const InputScriptEvent& event = events[next_];
    switch (event.kind) {
      case InputScriptEvent::Kind::Key:
        if (event.pressed) {
          Input::PressKey(event.key);
        } else {
          Input::ReleaseKey(event.key);
        }
        break;
      case InputScriptEvent::Kind::Joystick: Input::SetJoystick(event.value); break;
      case InputScriptEvent::Kind::Pointer: Input::SetPointer(event.value, event.pressed); break;
      case InputScriptEvent::Kind::Tap:
      case InputScriptEvent::Kind::Clock:
        if (actions_) {
          actions_(event);
        } else {
          Log::Warning("Input script line " + std::to_string(event.line) + ": " +
                       (event.kind == InputScriptEvent::Kind::Tap ? "tap" : "clock step") +
                       " skipped, nothing in this run carries it out");
        }
        break;
    }
    // Moves on for skipped actions too, so they count as applied and warn once per pass through
    // the script.
    ++next_;
  }
  return next_ - first;
}

}  // namespace engine
