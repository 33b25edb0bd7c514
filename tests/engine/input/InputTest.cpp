/*
 * Checks the process-wide Input state that games read once per frame. Calls such as PressKey,
 * SetJoystick and SetPointer queue events, and BeginFrame turns them into the down, held and up
 * values that the getters return until the next frame. A second edge on the same key or pointer
 * waits for a later frame, so short taps stay visible. Further cases cover the movement axes,
 * which choose between keys and joystick, and how odd or non-finite values are treated.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace engine {
namespace {

// Input is process-wide, so every case starts and ends from a clean slate.
class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }

  // What the three getters say about one key or the pointer in a single frame.
  struct KeyFrame {
    bool down;
    bool held;
    bool up;
  };

  static KeyFrame Key(KeyCode key) { return {Input::GetKeyDown(key), Input::GetKey(key), Input::GetKeyUp(key)}; }

  static KeyFrame Pointer() { return {Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp()}; }

  /// Steps one frame per entry and checks the key's edges and held state in each.
  static void ExpectFrames(KeyCode key, std::initializer_list<KeyFrame> frames) {
    int index = 0;
    for (const KeyFrame& expected : frames) {
      // The step comes before the check, so the first entry describes the first frame after the
      // events were fed.
      Input::BeginFrame();
      const KeyFrame actual = Key(key);
      EXPECT_EQ(actual.down, expected.down) << "down, frame " << index;
      EXPECT_EQ(actual.held, expected.held) << "held, frame " << index;
      EXPECT_EQ(actual.up, expected.up) << "up, frame " << index;
      ++index;
    }
  }

  // A key counts as held already in the frame it goes down, and as no longer held in the frame it
  // comes up.
  static constexpr KeyFrame kDown{true, true, false};
  static constexpr KeyFrame kHeld{false, true, false};
  static constexpr KeyFrame kUp{false, false, true};
  static constexpr KeyFrame kIdle{false, false, false};
};

TEST_F(InputTest, KeyGoesDownIsHeldThenGoesUp) {
  Input::PressKey(KeyCode::W);
  ExpectFrames(KeyCode::W, {kDown, kHeld, kHeld});
  // Fed after the third frame, so the up edge belongs to the fourth.
  Input::ReleaseKey(KeyCode::W);
  ExpectFrames(KeyCode::W, {kUp, kIdle});
}

// Events fed in the middle of a frame must not change what that frame reports, or code that reads
// input early and late in a frame would disagree.
TEST_F(InputTest, FedEventsWaitForTheNextFrame) {
  Input::BeginFrame();
  Input::PressKey(KeyCode::W);
  Input::SetJoystick({0.5f, 0.0f});
  Input::SetPointer({3.0f, 4.0f}, true);
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_EQ(Input::JoystickAxis(), glm::vec2(0.0f));
  EXPECT_FALSE(Input::GetPointer());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(0.0f));

  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_EQ(Input::JoystickAxis(), glm::vec2(0.5f, 0.0f));
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(3.0f, 4.0f));
}

// Without holding the release back, both events would cancel out in one frame and the tap would be
// lost.
TEST_F(InputTest, TapBetweenFramesIsDownInOneFrameAndUpInTheNext) {
  Input::PressKey(KeyCode::Space);
  Input::ReleaseKey(KeyCode::Space);
  ExpectFrames(KeyCode::Space, {kDown, kUp, kIdle});
}

TEST_F(InputTest, EveryTapOfARapidSeriesIsSeen) {
  for (int i = 0; i < 3; ++i) {
    Input::PressKey(KeyCode::Space);
    Input::ReleaseKey(KeyCode::Space);
  }
  // Three taps are six edges, shown one per frame, so the seventh frame is the first idle one.
  ExpectFrames(KeyCode::Space, {kDown, kUp, kDown, kUp, kDown, kUp, kIdle});
}

TEST_F(InputTest, HeldBackReleaseDoesNotDelayOtherKeys) {
  Input::PressKey(KeyCode::W);
  Input::ReleaseKey(KeyCode::W);
  // Fed after the release of W, which has to wait a frame. The wait is per key, so A still goes
  // down in the first frame.
  Input::PressKey(KeyCode::A);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::A));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::A));
}

TEST_F(InputTest, RepeatedPressOrStrayReleaseMakesNoEdge) {
  Input::PressKey(KeyCode::D);
  Input::PressKey(KeyCode::D);  // key repeat from a window: not a second press
  ExpectFrames(KeyCode::D, {kDown, kHeld});
  // A repeat in a later frame is ignored too: the key stays held and gets no new down edge.
  Input::PressKey(KeyCode::D);
  ExpectFrames(KeyCode::D, {kHeld});

  // S was never pressed, so its release must not give an up edge.
  Input::ReleaseKey(KeyCode::S);
  ExpectFrames(KeyCode::S, {kIdle});
}

// Bad keys are ignored both when fed and when asked about.
TEST_F(InputTest, NoneAndOutOfRangeKeysAreIgnored) {
  Input::PressKey(KeyCode::None);
  Input::PressKey(KeyCode::Count);
  Input::PressKey(static_cast<KeyCode>(250));
  Input::BeginFrame();
  EXPECT_FALSE(Input::AnyKey());
  EXPECT_FALSE(Input::GetKey(KeyCode::None));
  // The getters take the same bad values, and must answer false rather than read outside the
  // tables.
  EXPECT_FALSE(Input::GetKeyDown(static_cast<KeyCode>(250)));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Count));
  // The pointer shares the key tables; a bad key must not reach its slot.
  EXPECT_FALSE(Input::GetPointer());
}

// AnyKey stays true while a key is held, while AnyKeyDown is true just in the frame of the press.
TEST_F(InputTest, AnyKeyFollowsHeldAndDown) {
  Input::BeginFrame();
  EXPECT_FALSE(Input::AnyKey());
  EXPECT_FALSE(Input::AnyKeyDown());
  Input::PressKey(KeyCode::Escape);
  Input::BeginFrame();
  EXPECT_TRUE(Input::AnyKeyDown());
  EXPECT_TRUE(Input::AnyKey());
  Input::BeginFrame();
  EXPECT_FALSE(Input::AnyKeyDown());
  EXPECT_TRUE(Input::AnyKey());

  // The pointer is not a key.
  Input::ReleaseKey(KeyCode::Escape);
  // The release of Escape and the pointer press take effect in the same frame, so a true answer
  // below could come from the pointer alone.
  Input::SetPointer({1.0f, 1.0f}, true);
  Input::BeginFrame();
  EXPECT_FALSE(Input::AnyKeyDown());
  EXPECT_FALSE(Input::AnyKey());
}

TEST_F(InputTest, ResetForgetsStateAndQueue) {
  Input::PressKey(KeyCode::W);
  Input::SetJoystick({1.0f, 0.0f});
  Input::SetPointer({5.0f, 5.0f}, true);
  Input::BeginFrame();
  // These two events are still queued when Reset runs, so the next frame shows whether the queue
  // was emptied as well.
  Input::ReleaseKey(KeyCode::W);
  Input::PressKey(KeyCode::A);
  Input::Reset();
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  EXPECT_EQ(Input::JoystickAxis(), glm::vec2(0.0f));
  EXPECT_FALSE(Input::GetPointer());
  // Forgetting a held pointer is not a release, so no up edge follows.
  EXPECT_FALSE(Input::GetPointerUp());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(0.0f));
}

// --- Axes -------------------------------------------------------------------------------------

struct KeyboardAxisCase {
  const char* name;
  std::vector<KeyCode> held;
  // x is right minus left and y is up minus down, with each part -1, 0 or 1.
  glm::vec2 expected;
};

// Shows the case's name in GoogleTest's output instead of the struct's bytes.
void PrintTo(const KeyboardAxisCase& c, std::ostream* os) { *os << c.name; }

// Resets Input around each row, as keys left held by one row would add to the next one's axis.
class InputKeyboardAxisTest : public ::testing::TestWithParam<KeyboardAxisCase> {
 protected:
  void SetUp() override { Input::Reset(); }
  void TearDown() override { Input::Reset(); }
};

// No joystick value is fed, so the movement axis and the named axes must all agree with the
// keyboard axis.
TEST_P(InputKeyboardAxisTest, HeldKeysGiveTheAxis) {
  for (KeyCode key : GetParam().held) {
    Input::PressKey(key);
  }
  Input::BeginFrame();
  EXPECT_EQ(Input::KeyboardAxis(), GetParam().expected);
  EXPECT_EQ(Input::MovementAxis(), GetParam().expected);
  EXPECT_EQ(Input::GetAxis("Horizontal"), GetParam().expected.x);
  EXPECT_EQ(Input::GetAxis("Vertical"), GetParam().expected.y);
}

// Opposite keys cancel to 0, also across the two sets, as with LeftArrow and D. Two keys for the
// same direction give 1 and not 2. W with D gives (1, 1), which is longer than 1: the keyboard
// axis is not shortened to the unit disc as the joystick is.
INSTANTIATE_TEST_SUITE_P(
    Keys, InputKeyboardAxisTest,
    ::testing::Values(KeyboardAxisCase{"None", {}, {0, 0}}, KeyboardAxisCase{"W", {KeyCode::W}, {0, 1}},
                      KeyboardAxisCase{"S", {KeyCode::S}, {0, -1}}, KeyboardAxisCase{"A", {KeyCode::A}, {-1, 0}},
                      KeyboardAxisCase{"D", {KeyCode::D}, {1, 0}},
                      KeyboardAxisCase{"WD", {KeyCode::W, KeyCode::D}, {1, 1}},
                      KeyboardAxisCase{"SA", {KeyCode::S, KeyCode::A}, {-1, -1}},
                      KeyboardAxisCase{"AD", {KeyCode::A, KeyCode::D}, {0, 0}},
                      KeyboardAxisCase{"WS", {KeyCode::W, KeyCode::S}, {0, 0}},
                      KeyboardAxisCase{"UpArrow", {KeyCode::UpArrow}, {0, 1}},
                      KeyboardAxisCase{"DownArrow", {KeyCode::DownArrow}, {0, -1}},
                      KeyboardAxisCase{"LeftArrow", {KeyCode::LeftArrow}, {-1, 0}},
                      KeyboardAxisCase{"RightArrow", {KeyCode::RightArrow}, {1, 0}},
                      KeyboardAxisCase{"WAndUpArrowDoNotAdd", {KeyCode::W, KeyCode::UpArrow}, {0, 1}},
                      KeyboardAxisCase{"LeftArrowCancelsD", {KeyCode::LeftArrow, KeyCode::D}, {0, 0}},
                      KeyboardAxisCase{"OtherKeysDoNotMove", {KeyCode::Q, KeyCode::Space}, {0, 0}}),
    [](const ::testing::TestParamInfo<KeyboardAxisCase>& test) { return std::string(test.param.name); });

TEST_F(InputTest, KeysDriveTheAxisOnlyWhileTheJoystickIsIdle) {
  // W stays held through the whole case, so each change below comes from the joystick.
  Input::PressKey(KeyCode::W);
  Input::BeginFrame();
  EXPECT_EQ(Input::GetAxis("Vertical"), 1.0f);

  // Off centre on one axis only: the keys are silenced on both.
  Input::SetJoystick({0.5f, 0.0f});
  Input::BeginFrame();
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.5f);
  EXPECT_EQ(Input::GetAxis("Vertical"), 0.0f);
  EXPECT_EQ(Input::MovementAxis(), glm::vec2(0.5f, 0.0f));
  // The keyboard axis still reports W; it is just not used for movement while the joystick is off
  // centre.
  EXPECT_EQ(Input::KeyboardAxis(), glm::vec2(0.0f, 1.0f));

  // The two are not added: W's 1 and the joystick's -0.25 give -0.25, not 0.75.
  Input::SetJoystick({0.0f, -0.25f});
  Input::BeginFrame();
  EXPECT_EQ(Input::MovementAxis(), glm::vec2(0.0f, -0.25f));

  // Back at the centre, the joystick gives way and W counts again without a new press.
  Input::SetJoystick({0.0f, 0.0f});
  Input::BeginFrame();
  EXPECT_EQ(Input::MovementAxis(), glm::vec2(0.0f, 1.0f));
}

TEST_F(InputTest, UnknownAxisNameIsZero) {
  // Both real axes are non-zero, so a wrong name that fell through to one of them would show.
  Input::SetJoystick({0.5f, 0.5f});
  Input::BeginFrame();
  // Axis names are case-sensitive, unlike key names in a script.
  EXPECT_EQ(Input::GetAxis("horizontal"), 0.0f);
  EXPECT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  EXPECT_EQ(Input::GetAxis(""), 0.0f);
}

TEST_F(InputTest, LastJoystickValueBeforeTheFrameWins) {
  Input::SetJoystick({1.0f, 0.0f});
  // Joystick values are not edges, so the earlier one is simply replaced and never gets a frame of
  // its own.
  Input::SetJoystick({0.0f, 0.5f});
  Input::BeginFrame();
  EXPECT_EQ(Input::JoystickAxis(), glm::vec2(0.0f, 0.5f));
  // Not fed again: the joystick stays where it was.
  Input::BeginFrame();
  EXPECT_EQ(Input::JoystickAxis(), glm::vec2(0.0f, 0.5f));
}

// Values inside the disc pass unchanged, longer ones keep their direction and shrink to length 1,
// and a non-finite part makes the whole value zero.
TEST_F(InputTest, JoystickIsClampedToTheUnitDisc) {
  constexpr float inf = std::numeric_limits<float>::infinity();
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float big = std::numeric_limits<float>::max();
  // Each part of a unit vector at 45 degrees, about 0.707.
  const float diag = std::sqrt(0.5f);
  // Worked by hand: (3, 4) has length 5 and becomes (0.6, 0.8). With (nan, 0.5) the good part is
  // dropped too, as one part alone would give a false direction.
  const struct {
    glm::vec2 fed;
    glm::vec2 expected;
  } cases[] = {
      {{0.3f, 0.4f}, {0.3f, 0.4f}},     {{0.0f, -1.0f}, {0.0f, -1.0f}},
      {{3.0f, 4.0f}, {0.6f, 0.8f}},     {{0.5f, -1.0f}, {0.5f / std::sqrt(1.25f), -1.0f / std::sqrt(1.25f)}},
      {{1.0f, 1.0f}, {diag, diag}},     {{-2.0f, 0.0f}, {-1.0f, 0.0f}},
      {{big, -big}, {diag, -diag}},  // a float length would overflow and lose the direction
      {{1e-30f, 0.0f}, {1e-30f, 0.0f}}, {{nan, 0.5f}, {0.0f, 0.0f}},
      {{0.5f, inf}, {0.0f, 0.0f}},      {{-inf, -inf}, {0.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    Input::SetJoystick(c.fed);
    Input::BeginFrame();
    const glm::vec2 axis = Input::JoystickAxis();
    SCOPED_TRACE("fed (" + std::to_string(c.fed.x) + ", " + std::to_string(c.fed.y) + ")");
    EXPECT_NEAR(axis.x, c.expected.x, 1e-6f);
    EXPECT_NEAR(axis.y, c.expected.y, 1e-6f);
    // Checked without a tolerance: rounding in the division must not push a part past 1.
    EXPECT_LE(std::abs(axis.x), 1.0f);
    EXPECT_LE(std::abs(axis.y), 1.0f);
  }
}

// --- Pointer ----------------------------------------------------------------------------------

TEST_F(InputTest, PointerPressAndReleaseAreEdgesLikeKeys) {
  Input::SetPointer({100.0f, 200.0f}, true);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_TRUE(Input::GetPointer());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(100.0f, 200.0f));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetPointerDown());
  EXPECT_TRUE(Input::GetPointer());
  // One call carries both the new position and the release, and both show in the same frame.
  Input::SetPointer({110.0f, 190.0f}, false);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_FALSE(Input::GetPointer());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(110.0f, 190.0f));
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetPointerUp());
  // The position stays where the pointer was last seen.
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(110.0f, 190.0f));
}

// Both moves keep the pointer held, so neither has to wait for a frame, and the frame shows the
// last position.
TEST_F(InputTest, PointerDragMovesWithoutEdges) {
  Input::SetPointer({0.0f, 0.0f}, true);
  Input::BeginFrame();
  Input::SetPointer({5.0f, 5.0f}, true);
  Input::SetPointer({6.0f, 7.0f}, true);
  Input::BeginFrame();
  EXPECT_FALSE(Input::GetPointerDown());
  EXPECT_TRUE(Input::GetPointer());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(6.0f, 7.0f));
}

TEST_F(InputTest, PointerTapKeepsEachPositionWithItsEdge) {
  // Pressed at one place, released at another, then hovering: the up and the moves after it
  // wait for the next frame, so the down frame still shows where the press happened.
  Input::SetPointer({1.0f, 1.0f}, true);
  Input::SetPointer({2.0f, 2.0f}, false);
  Input::SetPointer({3.0f, 3.0f}, false);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(1.0f, 1.0f));
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetPointerUp());
  EXPECT_FALSE(Input::GetPointer());
  // The release at (2, 2) and the hover to (3, 3) land in the same frame, so the later position
  // wins and (2, 2) is not seen.
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(3.0f, 3.0f));
}

// The pointer's release has to wait a frame, but W, fed after it, does not.
TEST_F(InputTest, PointerAndKeysDoNotHoldEachOtherBack) {
  Input::SetPointer({1.0f, 1.0f}, true);
  Input::SetPointer({1.0f, 1.0f}, false);
  Input::PressKey(KeyCode::W);
  Input::BeginFrame();
  EXPECT_TRUE(Input::GetPointerDown());
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  // The pointer shares tables with the keys, and its press must not read back as the key None.
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::None));
}

// Each coordinate is treated by itself: (NaN, 4) gives (0, 4). This differs from the joystick,
// where one bad part clears both.
TEST_F(InputTest, NonFinitePointerCoordinateReadsAsZero) {
  // The pointer is not pressed here, and its position is still followed.
  Input::SetPointer({std::numeric_limits<float>::quiet_NaN(), 4.0f}, false);
  Input::BeginFrame();
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(0.0f, 4.0f));
  Input::SetPointer({7.0f, -std::numeric_limits<float>::infinity()}, false);
  Input::BeginFrame();
  EXPECT_EQ(Input::PointerPosition(), glm::vec2(7.0f, 0.0f));
}

}  // namespace
}  // namespace engine
