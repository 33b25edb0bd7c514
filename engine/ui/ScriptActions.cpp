/*
 * Script events come in one at a time through the handler and are sorted by kind: a tap becomes a
 * press made by a short-lived UiDriver, a clock step moves the shared wall clock, and other kinds
 * pass without effect. Log lines carry the script line number.
 */
#include "engine/ui/ScriptActions.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "engine/time/TimeSpan.h"
#include "engine/ui/UiDriver.h"

namespace engine {

ScriptActions::ScriptActions(World& world, std::shared_ptr<SteppedWallClock> clock)
    : world_(world), clock_(std::move(clock)) {}

void ScriptActions::Carry(const InputScriptEvent& event) {
  const std::string where = "Input script line " + std::to_string(event.line) + ": ";
  switch (event.kind) {
    case InputScriptEvent::Kind::Tap: {
      // Counts attempts: a refused tap adds to both Taps and RefusedTaps, so the presses that went
      // through are the difference.
      ++tally_.Taps;
      UiDriver driver(world_);
      const PressResult result = driver.Press(event.path);
      if (result.Ok()) {
        Log::Info(where + "tapped '" + event.path + "'");
      } else {
        ++tally_.RefusedTaps;
        Log::Warning(where + "tap refused (" + PressStatusName(result.Status) + "): " + result.Reason);
      }
      break;
    }
    case InputScriptEvent::Kind::Clock:
      if (!clock_) {
        Log::Warning(where + "clock step skipped, this run has no steppable clock");
        break;
      }
      // Reached only with a clock, so skipped steps stay out of the tally.
      ++tally_.ClockSteps;
      clock_->Advance(TimeSpan::FromSeconds(event.seconds));
      Log::Info(where + "wall clock moved on by " + TimeSpan::FromSeconds(event.seconds).ToString());
      break;
    default: break;
  }
}

InputScriptPlayer::ActionHandler ScriptActions::Handler() {
  return [this](const InputScriptEvent& event) { Carry(event); };
}

}  // namespace engine
