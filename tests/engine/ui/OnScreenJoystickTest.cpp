/*
 * Checks an on-screen stick that turns a finger's offset from the pad's centre into a direction. A
 * press on the pad, or a move while it is held, sets the direction; the knob is moved to match,
 * and the value is passed to Input, where it is read after the next frame. Letting go or disabling
 * the stick brings the direction back to zero. UiDriver plays the finger, except in the last test,
 * which goes through Input's pointer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestScene.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/UiDriver.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using qvtest::MakeCanvas;
using qvtest::MakeImage;
using qvtest::NearVec2;

// Screen centre; the pad is 200 x 200 there, so a full deflection is 100 pixels from it.
constexpr glm::vec2 kCentre{960.0f, 540.0f};

class OnScreenJoystickTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
  GameObject* canvas = MakeCanvas();
  GameObject* pad = MakeImage("Joystick", canvas, {200.0f, 200.0f});
  GameObject* knob = MakeImage("Knob", pad, {60.0f, 60.0f});
  OnScreenJoystick* stick = pad->AddComponent<OnScreenJoystick>();
  UiDriver ui{tw.World()};

  void SetUp() override {
    stick->SetHandle(&RectTransform::Of(*knob));
    // BeginFrame runs in each step, so that a direction set between steps can be read after the
    // next one.
    tw.World().AddSystem(FramePhase::Input, [] { Input::BeginFrame(); });
  }
  /// What game code reads in the next frame.
  glm::vec2 Read() {
    tw.Step();
    return Input::JoystickAxis();
  }
};

struct DragCase {
  const char* Label;
  glm::vec2 Offset;  // from the pad's centre, where the thumb ends up
  glm::vec2 Expected;
};

class OnScreenJoystickDragTest : public OnScreenJoystickTest, public testing::WithParamInterface<DragCase> {};

TEST_P(OnScreenJoystickDragTest, TheThumbsOffsetGivesTheDirection) {
  const DragCase& c = GetParam();
  // One pixel off centre is a deflection of 0.01, inside the dead zone, so the direction checked
  // comes from the moves and not from the press.
  ui.PointerDown(kCentre + glm::vec2(1.0f, 0.0f));
  ui.PointerMove(kCentre + c.Offset * 0.5f);
  ui.PointerMove(kCentre + c.Offset);
  EXPECT_TRUE(NearVec2(stick->Direction(), c.Expected));
  EXPECT_TRUE(NearVec2(Read(), c.Expected)) << "fed to the input's joystick";
  EXPECT_TRUE(NearVec2(RectTransform::Of(*knob).AnchoredPosition(), c.Expected * 100.0f)) << "the knob follows";
}

// Offsets are divided by 100. (300, 400) is 500 long and is cut to length 1, giving (0.6, 0.8),
// though the finger is far off the pad. (6, 8) is 10 long, which is just the dead zone of 0.1, so
// the limit itself counts as centred. (-30, -40) shows that values beyond it are not rescaled.
INSTANTIATE_TEST_SUITE_P(Offsets, OnScreenJoystickDragTest,
                         testing::Values(DragCase{"HalfRight", {50.0f, 0.0f}, {0.5f, 0.0f}},
                                         DragCase{"FullUp", {0.0f, 100.0f}, {0.0f, 1.0f}},
                                         DragCase{"PastTheRimIsClampedToTheDisc", {300.0f, 400.0f}, {0.6f, 0.8f}},
                                         DragCase{"DownLeftInside", {-30.0f, -40.0f}, {-0.3f, -0.4f}},
                                         DragCase{"InsideTheDeadZoneIsCentred", {6.0f, 8.0f}, {0.0f, 0.0f}}),
                         [](const testing::TestParamInfo<DragCase>& param) {
                           return qvtest::CaseName(param.param.Label);
                         });

TEST_F(OnScreenJoystickTest, APressTakesTheDirectionAtOnceAndTheReleaseCentresIt) {
  ui.PointerDown(kCentre + glm::vec2(0.0f, -80.0f));
  EXPECT_TRUE(stick->IsHeld());
  EXPECT_TRUE(NearVec2(Read(), {0.0f, -0.8f}));
  ui.PointerUp(kCentre + glm::vec2(0.0f, -80.0f));
  EXPECT_FALSE(stick->IsHeld());
  EXPECT_TRUE(NearVec2(Read(), {0.0f, 0.0f}));
  EXPECT_TRUE(NearVec2(RectTransform::Of(*knob).AnchoredPosition(), {0.0f, 0.0f}));
}

TEST_F(OnScreenJoystickTest, AReleaseFarOutsideThePadStillCentresIt) {
  ui.Drag(kCentre, kCentre + glm::vec2(700.0f, 0.0f));
  EXPECT_TRUE(NearVec2(Read(), {0.0f, 0.0f}));
}

TEST_F(OnScreenJoystickTest, APressOutsideThePadDoesNothing) {
  // The pad ends 100 from its centre, so this press misses; moving onto the pad afterwards does
  // not catch the stick.
  ui.PointerDown(kCentre + glm::vec2(150.0f, 0.0f));
  ui.PointerMove(kCentre + glm::vec2(40.0f, 0.0f));
  EXPECT_FALSE(stick->IsHeld());
  EXPECT_TRUE(NearVec2(Read(), {0.0f, 0.0f}));
}

TEST_F(OnScreenJoystickTest, ADisabledStickTakesNoPressAndDisablingItWhileHeldCentresIt) {
  stick->SetEnabled(false);
  ui.PointerDown(kCentre + glm::vec2(50.0f, 0.0f));
  EXPECT_TRUE(NearVec2(Read(), {0.0f, 0.0f}));
  ui.PointerUp(kCentre + glm::vec2(50.0f, 0.0f));

  stick->SetEnabled(true);
  ui.PointerDown(kCentre + glm::vec2(50.0f, 0.0f));
  EXPECT_TRUE(NearVec2(Read(), {0.5f, 0.0f}));
  // The finger is still down here, so the stick has to let go by itself.
  stick->SetEnabled(false);
  EXPECT_TRUE(NearVec2(Read(), {0.0f, 0.0f}));
  EXPECT_FALSE(stick->IsHeld());
}

TEST_F(OnScreenJoystickTest, TheHandleRangeScalesTheDeflection) {
  stick->SetHandleRange(0.5f);
  // At range 0.5 a full deflection is 50 pixels, so 25 gives one half.
  ui.PointerDown(kCentre + glm::vec2(25.0f, 0.0f));
  EXPECT_TRUE(NearVec2(Read(), {0.5f, 0.0f}));
  // NaN compares false with every number, so a check written as value <= 0 would let it through.
  // Refused values leave the last good one in place.
  const float refused[] = {0.0f, -1.0f, std::nanf("")};
  for (float value : refused) {
    stick->SetHandleRange(value);
    EXPECT_FLOAT_EQ(stick->HandleRange(), 0.5f) << value;
  }
  stick->SetDeadZone(1.5f);
  EXPECT_FLOAT_EQ(stick->DeadZone(), 0.1f);
}

TEST_F(OnScreenJoystickTest, FedByTheInputsPointerAsAWindowOrScriptFeedsIt) {
  EventSystem::Of(tw.World()).SetReadsInput(true);
  // The pad's left edge, at 860, still counts as a hit and gives the full deflection.
  Input::SetPointer(kCentre + glm::vec2(-100.0f, 0.0f), true);
  // The pointer is routed in one frame; its direction is read in a following one.
  tw.StepFrames(2);
  EXPECT_TRUE(NearVec2(Input::JoystickAxis(), {-1.0f, 0.0f}));
  Input::SetPointer(kCentre + glm::vec2(-100.0f, 0.0f), false);
  tw.StepFrames(2);
  EXPECT_TRUE(NearVec2(Input::JoystickAxis(), {0.0f, 0.0f}));
}

}  // namespace
}  // namespace engine
