// Scripted taps and clock steps carried out as a run does: a tap presses through the UI driver and
// a refusal is logged with its reason while the script goes on.

#include "engine/ui/ScriptActions.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "UiTestScene.h"
#include "engine/input/Input.h"
#include "engine/time/Clock.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using qvtest::MakeButton;
using qvtest::MakeCanvas;
using qvtest::MakeImage;
using qvtest::MakeRect;

// A hub with a slot and an open button, and a popup whose full-size dimmer lies over them once it
// is shown. The popup is made after the hub under the same canvas, so it lies on top and takes the
// presses meant for the hub. Input is static state shared between tests, which is why it is reset
// both before and after.
class ScriptActionsTest : public testing::Test {
 protected:
  ScriptActionsTest() {
    Input::Reset();
    GameObject* canvas = MakeCanvas();
    GameObject* hub = MakeRect("Hub", canvas, {1920.0f, 1080.0f});
    MakeButton("Slot0", hub, &slotTaps_, {200.0f, 200.0f}, {-400.0f, 0.0f});
    popup_ = MakeRect("Popup", canvas, {1920.0f, 1080.0f});
    MakeImage("Dimmer", popup_, {1920.0f, 1080.0f});
    // Opening the popup is what the slot's tap does in a lobby.
    open_ = MakeButton("Open", hub, nullptr, {100.0f, 100.0f}, {400.0f, 0.0f});
    open_->OnClick.Add(open_, "open", [this] { popup_->SetActive(true); });
    MakeButton("CloseButton", popup_, &closeTaps_, {100.0f, 100.0f}, {0.0f, 300.0f})
        ->OnClick.Add(open_, "close", [this] { popup_->SetActive(false); });
    // Hidden once it is built, so a script starts with the hub free and has to tap Open before
    // anything is covered.
    popup_->SetActive(false);
  }
  ~ScriptActionsTest() override { Input::Reset(); }

  /// Plays the script to its end, one call per event time, through a fresh set of actions.
  ScriptActions::Tally Play(const std::string& text, std::shared_ptr<SteppedWallClock> clock) {
    auto parsed = InputScript::Parse(text);
    EXPECT_TRUE(parsed.Ok()) << parsed.Error().ToString();
    InputScriptPlayer player(parsed.TakeScript());
    ScriptActions actions(tw_.World(), std::move(clock));
    player.SetActionHandler(actions.Handler());
    // Moves on to the time of one event after another instead of jumping to the end in a single
    // call.
    for (const InputScriptEvent& e : player.Script().Events()) player.ApplyUntil(e.time);
    return actions.Done();
  }

  qvtest::TestWorld tw_;
  qvtest::LogCapture log_;
  GameObject* popup_ = nullptr;
  Button* open_ = nullptr;
  int slotTaps_ = 0;
  int closeTaps_ = 0;
};

TEST_F(ScriptActionsTest, TapsPressByPathAndARefusedTapIsLoggedWhileTheRunGoesOn) {
  const ScriptActions::Tally done = Play(
      "0 tap Canvas/Hub/Slot0\n"
      "1 tap Canvas/Hub/Open\n"
      "2 tap Canvas/Hub/Slot0\n"        // under the popup's dimmer: no finger reaches it
      "3 tap Canvas/Hub/Missing\n"
      "4 tap Canvas/Popup/CloseButton\n"
      "5 tap Canvas/Hub/Slot0\n",
      nullptr);
  EXPECT_EQ(slotTaps_, 2) << "the tap under the popup was refused, the one after it was not";
  EXPECT_EQ(closeTaps_, 1);
  // Refused taps count in both figures: 6 were tried, 2 of them refused.
  EXPECT_EQ(done.Taps, 6u);
  EXPECT_EQ(done.RefusedTaps, 2u);
  EXPECT_EQ(log_.Count("Input script line 3: tap refused (Covered): 'Canvas/Hub/Slot0' is covered at its centre by "
                       "'Canvas/Popup/Dimmer'",
                       LogLevel::Warning),
            1);
  EXPECT_EQ(log_.Count("Input script line 4: tap refused (NotFound): 'Canvas/Hub/Missing' was not found",
                       LogLevel::Warning),
            1);
  EXPECT_EQ(log_.Count("Input script line 5: tapped 'Canvas/Popup/CloseButton'", LogLevel::Info), 1);
}

TEST_F(ScriptActionsTest, ClockStepsMoveTheSteppedClockAndAreSkippedWithoutOne) {
  auto base = std::make_shared<FakeWallClock>();
  auto clock = std::make_shared<SteppedWallClock>(base);
  // The stepped clock is the current one from here on, so WallClock::UtcNow() shows the steps
  // while base serves as the reference.
  ScopedWallClock scoped(clock);
  const ScriptActions::Tally done = Play("0 clock +14400\n1 clock +0.5\n", clock);
  EXPECT_EQ(done.ClockSteps, 2u);
  // 14400 s are the 4 hours of the log message. Fractions are kept, so the two steps add up to
  // 14400.5 s.
  EXPECT_EQ(WallClock::UtcNow() - base->UtcNow(), TimeSpan::FromSeconds(14400.5));
  EXPECT_EQ(log_.Count("Input script line 1: wall clock moved on by 04:00:00", LogLevel::Info), 1);

  const ScriptActions::Tally skipped = Play("0 clock +60\n", nullptr);
  EXPECT_EQ(skipped.ClockSteps, 0u);
  EXPECT_EQ(log_.Count("clock step skipped, this run has no steppable clock", LogLevel::Warning), 1);
  // The skipped 60 s must leave the clock alone, so the difference is still that of the first
  // script.
  EXPECT_EQ(WallClock::UtcNow() - base->UtcNow(), TimeSpan::FromSeconds(14400.5));
}

}  // namespace
}  // namespace engine
