/*
 * Feeds parsed scripts through the player and checks what the game sees in the frames that follow.
 * Key, joystick and pointer events go into the process-wide Input state and show after the next
 * BeginFrame, while taps and clock steps go to an action handler. The player keeps its place in
 * the script between calls, so the cases step time forward, repeat it, turn it back and rewind.
 * Input is reset around the cases because its state would otherwise leak from one to the next.
 */
#include "engine/input/InputScriptPlayer.h"

#include "engine/input/Input.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
namespace {

class InputScriptPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }

  static InputScript ParseOrFail(std::string_view text) {
    auto result = InputScript::Parse(text);
    // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that returns
    // a value.
    EXPECT_TRUE(result.Ok()) << result.Error().ToString();
    return result.TakeScript();
  }

  /// What the game could see in one frame.
  struct Seen {
    bool wDown, wHeld, wUp;
    glm::vec2 joystick;
    bool pointerDown, pointerHeld, pointerUp;
    glm::vec2 pointer;
  };

  /// Runs frames at `step` seconds from time 0 through `frames - 1` steps, as the frame loop
  /// does: the player first, then the frame's input.
  static std::vector<Seen> Run(InputScriptPlayer& player, int frames, int stepsPerSecond) {
    std::vector<Seen> seen;
    for (int frame = 0; frame < frames; ++frame) {
      // Divided, not accumulated, so frame times land exactly on the script's decimals.
      player.ApplyUntil(static_cast<double>(frame) / stepsPerSecond);
      // Must follow ApplyUntil, or an event would show one frame after its script time.
      Input::BeginFrame();
      seen.push_back({Input::GetKeyDown(KeyCode::W), Input::GetKey(KeyCode::W), Input::GetKeyUp(KeyCode::W),
                      Input::JoystickAxis(), Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp(),
                      Input::PointerPosition()});
    }
    return seen;
  }
};

TEST_F(InputScriptPlayerTest, PlaysAScriptOverSteppedFrames) {
  InputScriptPlayer player(
      ParseOrFail("0.5 key W down\n"
                  "1.0 key W up\n"
                  "1.2 joystick 0.5 -1\n"
                  "2.0 joystick 0 0\n"
                  "2.5 pointer 100 200 down\n"
                  "2.6 pointer 100 200 up\n"));
  // 31 frames at 10 per second, so the last one is 30 / 10 = 3.0 and frame f stands for time f /
  // 10.
  const std::vector<Seen> seen = Run(player, 31, 10);  // frames at 0.0, 0.1, ... 3.0
  ASSERT_EQ(seen.size(), 31u);

  for (int f = 0; f < 31; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    const Seen& s = seen[static_cast<std::size_t>(f)];
    EXPECT_EQ(s.wDown, f == 5);
    EXPECT_EQ(s.wHeld, f >= 5 && f < 10);
    EXPECT_EQ(s.wUp, f == 10);
    // The script's (0.5, -1) has length sqrt(0.25 + 1) = 1.118, so Input shortens it to about
    // (0.447, -0.894).
    const glm::vec2 stick = (f >= 12 && f < 20) ? glm::vec2(0.5f, -1.0f) / std::sqrt(1.25f) : glm::vec2(0.0f);
    EXPECT_NEAR(s.joystick.x, stick.x, 1e-6f);
    EXPECT_NEAR(s.joystick.y, stick.y, 1e-6f);
    EXPECT_EQ(s.pointerDown, f == 25);
    // Held for a single frame: the press at 2.5 lands on frame 25 and the release at 2.6 on frame
    // 26.
    EXPECT_EQ(s.pointerHeld, f == 25);
    EXPECT_EQ(s.pointerUp, f == 26);
    // The position outlives the release, so it holds from frame 25 to the end.
    EXPECT_EQ(s.pointer, f >= 25 ? glm::vec2(100.0f, 200.0f) : glm::vec2(0.0f));
  }
  EXPECT_TRUE(player.Finished());
}

TEST_F(InputScriptPlayerTest, EventsBetweenFramesAreNotLost) {
  // A frame rate far below the script's rhythm: the tap at 0.1-0.2 falls inside one step.
  InputScriptPlayer player(ParseOrFail("0.1 key W down\n0.2 key W up\n"));
  // Frame 1 is given both events at once; Input holds the release back, so the tap spreads over
  // frames 1 and 2.
  const std::vector<Seen> seen = Run(player, 3, 1);  // frames at 0, 1, 2
  EXPECT_FALSE(seen[0].wDown);
  EXPECT_TRUE(seen[1].wDown);
  EXPECT_TRUE(seen[1].wHeld);
  EXPECT_TRUE(seen[2].wUp);
}

TEST_F(InputScriptPlayerTest, FeedsEachEventOnceAndInOrder) {
  InputScriptPlayer player(ParseOrFail("1 key W down\n1 key W up\n2 key W down\n3 key W up\n"));
  EXPECT_FALSE(player.Finished());
  EXPECT_EQ(player.ApplyUntil(0.5), 0u);
  // Both events at time 1 are due together, and the return value counts what this call applied.
  EXPECT_EQ(player.ApplyUntil(1.0), 2u);  // the boundary is included
  EXPECT_EQ(player.ApplyUntil(1.0), 0u);
  EXPECT_EQ(player.ApplyUntil(0.0), 0u);  // going back replays nothing
  // NaN makes nothing due and must not move the player's place in the script.
  EXPECT_EQ(player.ApplyUntil(std::numeric_limits<double>::quiet_NaN()), 0u);
  EXPECT_EQ(player.AppliedCount(), 2u);

  // The press and the release were fed in the same call, so they need two frames to show.
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));  // the up came second, so it shows second

  // Infinity plays whatever is left, here the events at 2 and 3.
  EXPECT_EQ(player.ApplyUntil(std::numeric_limits<double>::infinity()), 2u);
  EXPECT_TRUE(player.Finished());
  EXPECT_EQ(player.ApplyUntil(100.0), 0u);
}

TEST_F(InputScriptPlayerTest, RewindPlaysAgain) {
  InputScriptPlayer player(ParseOrFail("0 joystick 1 0\n1 joystick 0 1\n"));
  EXPECT_EQ(player.ApplyUntil(5.0), 2u);
  player.Rewind();
  EXPECT_FALSE(player.Finished());
  // The first pass left (0, 1) as the latest joystick value. Replaying the line at time 0 feeds
  // (1, 0) after it, and the last value fed before a frame wins.
  EXPECT_EQ(player.ApplyUntil(0.0), 1u);
  Input::BeginFrame();
  EXPECT_EQ(Input::JoystickAxis(), glm::vec2(1.0f, 0.0f));
}

TEST_F(InputScriptPlayerTest, EmptyPlayerIsFinished) {
  InputScriptPlayer empty;
  EXPECT_TRUE(empty.Finished());
  EXPECT_EQ(empty.ApplyUntil(10.0), 0u);
  // A script that parses to no events is finished from the start, like a player without a script.
  InputScriptPlayer fromEmptyScript(ParseOrFail("# nothing\n"));
  EXPECT_TRUE(fromEmptyScript.Finished());
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(InputScriptPlayerActionsTest, TapsAndClockStepsGoToTheHandlerOnceInTheirTurn) {
  auto parsed = InputScript::Parse(
      "0.1 tap Canvas/A\n"
      "0.2 key W down\n"
      "0.2 clock +60\n"
      "0.5 tap Canvas/B\n"
      "0.5 key W up\n");
  ASSERT_TRUE(parsed.Ok()) << parsed.Error().ToString();
  InputScriptPlayer player(parsed.TakeScript());
  std::vector<std::string> carried;
  // Notes the script line with each action, so the list proves both the order and which event was
  // handed over.
  player.SetActionHandler([&](const InputScriptEvent& e) {
    carried.push_back(std::to_string(e.line) + (e.kind == InputScriptEvent::Kind::Tap ? " tap " + e.path
                                                                                      : " clock " + std::to_string(static_cast<int>(e.seconds))));
  });
  // These cases have no fixture, so they reset Input themselves before feeding and again at the
  // end.
  Input::Reset();
  EXPECT_EQ(player.ApplyUntil(0.0), 0u);
  EXPECT_TRUE(carried.empty());
  EXPECT_EQ(player.ApplyUntil(0.25), 3u) << "the tap, the key and the clock step are all due";
  EXPECT_EQ(carried, (std::vector<std::string>{"1 tap Canvas/A", "3 clock 60"}));
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W)) << "actions do not hold input back";
  EXPECT_EQ(player.ApplyUntil(0.25), 0u);
  EXPECT_EQ(player.ApplyUntil(1.0), 2u);
  EXPECT_EQ(carried.size(), 3u) << "each action is carried out once";
  EXPECT_EQ(carried.back(), "4 tap Canvas/B");
  EXPECT_TRUE(player.Finished());
  Input::Reset();
}

TEST(InputScriptPlayerActionsTest, WithoutAHandlerActionsAreSkippedWithAWarningAndInputStillPlays) {
  auto parsed = InputScript::Parse("0 tap Canvas/A\n0 key W down\n0 clock +5\n");
  ASSERT_TRUE(parsed.Ok()) << parsed.Error().ToString();
  InputScriptPlayer player(parsed.TakeScript());
  qvtest::LogCapture log;
  Input::Reset();
  // Skipped actions still count as applied, so a missing handler can't stop the script from
  // finishing.
  EXPECT_EQ(player.ApplyUntil(0.0), 3u);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_EQ(log.Count("Input script line 1: tap skipped, nothing in this run carries it out", LogLevel::Warning), 1);
  EXPECT_EQ(log.Count("Input script line 3: clock step skipped", LogLevel::Warning), 1);
  Input::Reset();
}

}  // namespace
}  // namespace engine
