#pragma once
// Carries out the lines of an input script that are not input: a tap presses the UI element at
// its path through UiDriver, so only a press a person could make happens; a refused tap is logged
// with the driver's reason and the run goes on. A clock step moves the stepped wall clock on.
//
//   auto clock = std::make_shared<SteppedWallClock>();
//   ScopedWallClock scoped(clock);
//   player.SetActionHandler(ScriptActions(world, clock).Handler());

#include <cstddef>
#include <memory>
#include <string>

#include "engine/input/InputScriptPlayer.h"

namespace engine {

class SteppedWallClock;
class World;

class ScriptActions {
 public:
  /// Counts of what was carried out, for the run's summary and tests.
  struct Tally {
    std::size_t Taps = 0;
    std::size_t RefusedTaps = 0;
    std::size_t ClockSteps = 0;
  };

  /// `clock` may be null when the script has no clock steps; a step is then logged and skipped.
  ScriptActions(World& world, std::shared_ptr<SteppedWallClock> clock);

  void Carry(const InputScriptEvent& event);
  /// A handler for InputScriptPlayer::SetActionHandler that carries events out through this
  /// object, which must outlive the player's use of it.
  InputScriptPlayer::ActionHandler Handler();

  const Tally& Done() const { return tally_; }

 private:
  World& world_;
  std::shared_ptr<SteppedWallClock> clock_;
  Tally tally_;
};

}  // namespace engine
