/*
 * Drives a popup through its life on a stepped clock and checks what a player could see and press
 * along the way: a show of 0.5 s, a close of 0.6 s, then deletion or deactivation. A test
 * registers a popup under an address, spawns it, calls Show and moves to times counted from the
 * last Mark, so Mark has to follow the call being timed. Durations are mostly pinned from both
 * sides, with one check a tick before the expected end and one at it. The parameterized suite runs
 * the main cycle at time scales 1 and 0; the plain fixture covers the special situations.
 */
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>

#include "PanelTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDriver.h"
#include "framework/ui/PopupPanel.h"

namespace {

using HBPlugin::PopupPanel;
using qvtest::panels::kTick;
using qvtest::panels::PanelFixture;
using qvtest::panels::PopupParts;

// Presses are aimed by hierarchy path, so these have to match the names the scene and the popup
// are built with.
constexpr const char* kCloseButton = "Canvas/TestPopup/Window/CloseButton";
constexpr const char* kPlayButton = "Canvas/Lobby/PlayButton";

float BackgroundAlpha(const PopupPanel& popup) { return popup.Background->Alpha(); }
glm::vec3 WindowScale(const PopupPanel& popup) { return popup.ScalableRect->GetTransform().LocalScale(); }

class PopupPanelTest : public PanelFixture {};

// The whole life of a dialog as a player meets it, on a running and on a paused game.
class PopupPanelTimingTest : public PanelFixture, public testing::WithParamInterface<float> {};

TEST_P(PopupPanelTimingTest, ItsButtonTakesPressesOnlyOnceShownAndItClosesInSixTenths) {
  // At scale 0 scaled time stands still, so the times below hold in both runs only if the popup's
  // tweens count real time.
  engine::Time::SetTimeScale(GetParam());
  RegisterPopup("UI/TestPopup");
  PopupPanel* popup = Spawn("UI/TestPopup");
  ASSERT_NE(popup, nullptr);
  // The popup is gone by the end of the test. The Ref turns false when its object dies, where the
  // raw pointer would dangle.
  const engine::Ref<engine::GameObject> object(&popup->Owner());
  popup->Show();
  Mark();
  EXPECT_TRUE(popup->IsShowing());
  EXPECT_FLOAT_EQ(BackgroundAlpha(*popup), 0.0f);

  RunTo(0.3);
  EXPECT_NEAR(BackgroundAlpha(*popup), 0.82f, 1e-4f) << "the dimmer is up after 0.3 s";
  EXPECT_NEAR(popup->Background->Color().r, 0.1f, 1e-6f) << "only its alpha changes";

  // One tick before the show ends the button is visible, but its group still refuses raycasts, so
  // the press comes back with that status and starts no close.
  RunTo(0.5 - kTick);
  engine::PressResult early = ui.Press(kCloseButton);
  EXPECT_EQ(early.Status, engine::PressStatus::GroupBlocksNoRaycasts) << early;
  EXPECT_TRUE(popup->IsShowing());

  RunTo(0.5);
  EXPECT_FALSE(popup->IsShowing()) << "the punch of 0.5 s has ended";
  EXPECT_EQ(WindowScale(*popup), glm::vec3(1.0f)) << "a punch settles on the scale it started from";
  engine::PressResult press = ui.Press(kCloseButton);
  ASSERT_TRUE(press) << press;
  EXPECT_TRUE(popup->IsClosing());

  // Restarts the count at the press. The close runs two tweens of different length: 0.4 s for the
  // window and 0.6 s for the dimmer. At 0.4 s the window is therefore gone while the dimmer has
  // 0.2 s of fading left, and it is the dimmer that decides when the popup is deleted.
  Mark();
  RunTo(0.4);
  EXPECT_NEAR(WindowScale(*popup).x, 0.0f, 1e-5f) << "the window has shrunk away after 0.4 s";
  EXPECT_FLOAT_EQ(WindowScale(*popup).z, 1.0f);
  EXPECT_GT(BackgroundAlpha(*popup), 0.0f);

  RunTo(0.6 - kTick);
  ASSERT_TRUE(object) << "still fading out";
  EXPECT_TRUE(popup->IsClosing());
  RunTo(0.6);
  EXPECT_FALSE(object) << "deleted when the dimmer's fade of 0.6 s ends";
  EXPECT_EQ(Assets().LiveInstanceCount(), 0u) << "its asset instance was released";
}

INSTANTIATE_TEST_SUITE_P(TimeScales, PopupPanelTimingTest, testing::Values(1.0f, 0.0f),
                         [](const testing::TestParamInfo<float>& param) {
                           // The exact float comparison is fine here, since the parameter is one
                           // of the two literals listed above and never a computed value.
                           return param.param == 0.0f ? std::string("Paused") : std::string("Running");
                         });

TEST_F(PopupPanelTest, TheDimmerKeepsPressesFromWhatIsBehindUntilThePopupIsGone) {
  RegisterPopup("UI/TestPopup");
  // This click lands and counts as the first. The total of 2 at the end then proves that neither
  // of the covered presses in between got through.
  ASSERT_TRUE(ui.Press(kPlayButton));
  PopupPanel* popup = Spawn("UI/TestPopup");
  ASSERT_NE(popup, nullptr);
  popup->Show();
  Run(0.5);

  const engine::PressResult covered = ui.Press(kPlayButton);
  EXPECT_EQ(covered.Status, engine::PressStatus::Covered) << covered;
  ASSERT_TRUE(covered.Blocker);
  EXPECT_EQ(covered.Blocker->Name(), "Background");

  popup->Close();
  // At 0.3 s the dimmer is halfway through its 0.6 s fade; being half transparent must not let
  // presses past it.
  Mark();
  RunTo(0.3);
  EXPECT_EQ(ui.Press(kPlayButton).Status, engine::PressStatus::Covered) << "a fading dimmer still covers";
  RunTo(0.6);
  EXPECT_TRUE(ui.Press(kPlayButton));
  EXPECT_EQ(playClicks, 2);
}

TEST_F(PopupPanelTest, ACloseAskedForDuringTheShowRunsWhenTheShowEnds) {
  RegisterPopup("UI/TestPopup");
  PopupPanel* popup = Spawn("UI/TestPopup");
  ASSERT_NE(popup, nullptr);
  const engine::Ref<engine::GameObject> object(&popup->Owner());
  popup->Show();
  Mark();
  RunTo(0.2);
  // The request comes 0.2 s into the show. It is remembered and not acted on, so both flags stay
  // as they were until the show ends.
  popup->Close();
  EXPECT_TRUE(popup->IsShowing());
  EXPECT_FALSE(popup->IsClosing());

  RunTo(0.5);
  EXPECT_FALSE(popup->IsShowing());
  EXPECT_TRUE(popup->IsClosing()) << "the close starts as the show ends";
  EXPECT_EQ(ui.Press(kCloseButton).Status, engine::PressStatus::GroupBlocksNoRaycasts) << "never pressable on the way";
  // The close counts from the end of the show, not from the request: 0.5 + 0.6 = 1.1 s after the
  // Mark. Counted from the request at 0.2 s, the popup would already be gone at 0.8 s.
  RunTo(0.5 + 0.6 - kTick);
  EXPECT_TRUE(object);
  RunTo(0.5 + 0.6);
  EXPECT_FALSE(object);
}

TEST_F(PopupPanelTest, APopupKeptOnCloseIsDeactivatedAndShowsAgainFromTheStart) {
  RegisterPopup("UI/TestPopup", {.DeleteOnClose = false});
  PopupPanel* popup = Spawn("UI/TestPopup");
  ASSERT_NE(popup, nullptr);
  popup->Show();
  Run(0.5);
  popup->Close();
  Run(0.6);
  ASSERT_FALSE(popup->IsClosing());
  EXPECT_FALSE(popup->Owner().ActiveSelf());
  EXPECT_FALSE(popup->IsPanelShown);

  // Showing a kept popup has to activate it again and undo what the close left behind, both the
  // dimmer's alpha and the window's scale, or it would come back invisible.
  popup->Show();
  EXPECT_TRUE(popup->Owner().ActiveSelf());
  EXPECT_FLOAT_EQ(BackgroundAlpha(*popup), 0.0f);
  EXPECT_EQ(WindowScale(*popup), glm::vec3(1.0f)) << "not the (0, 0, 1) its close left";
  Run(0.5);
  EXPECT_FALSE(popup->IsShowing());
  EXPECT_TRUE(ui.Press(kCloseButton)) << "the close button is still bound after a deactivation";
  EXPECT_TRUE(popup->IsClosing());
}

// The end of a show or close normally hangs on a tween. With the tween's target absent something
// else has to end the phase at the same time, or the popup would stay in it forever.
TEST_F(PopupPanelTest, MissingPartsStillLetThePopupShowAndCloseOnTime) {
  struct Case {
    const char* What;
    PopupParts Parts;
    float TimeScale;
    double ShowSeconds;  // real seconds until the show ends
  };
  // The double-speed case ends its show early because the delayed call counts scaled time: 0.5 s
  // at scale 2 passes in 0.25 real seconds. The paused case keeps its 0.5 s, because its window is
  // present and the punch ignores the time scale.
  const Case cases[] = {
      {"no canvas group", {.InnerCGroup = false}, 1.0f, 0.5},
      // Nothing to punch: a scaled delayed call of 0.5 s ends the show.
      {"no scalable rect", {.ScalableRect = false}, 1.0f, 0.5},
      {"no scalable rect, double speed", {.ScalableRect = false}, 2.0f, 0.25},
      // Nothing to fade: the close still ends after 0.6 s.
      {"no background", {.Background = false}, 1.0f, 0.5},
      {"no background, paused", {.Background = false}, 0.0f, 0.5},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.What);
    // The address is built from the case's text, so each case registers and spawns a template of
    // its own.
    const std::string address = std::string("UI/") + test.What;
    RegisterPopup(address, test.Parts);
    engine::Time::SetTimeScale(test.TimeScale);
    PopupPanel* popup = Spawn(address);
    ASSERT_NE(popup, nullptr);
    const engine::Ref<engine::GameObject> object(&popup->Owner());
    popup->Show();
    Mark();
    RunTo(test.ShowSeconds - kTick);
    EXPECT_TRUE(popup->IsShowing());
    RunTo(test.ShowSeconds);
    EXPECT_FALSE(popup->IsShowing());
    popup->Close();
    Mark();
    RunTo(0.6 - kTick);
    EXPECT_TRUE(object);
    RunTo(0.6);
    EXPECT_FALSE(object) << "the close finished and deleted the popup";
    engine::Time::SetTimeScale(1.0f);
  }
}

TEST_F(PopupPanelTest, APopupDestroyedMidShowTakesItsTweensAlong) {
  RegisterPopup("UI/TestPopup");
  PopupPanel* popup = Spawn("UI/TestPopup");
  ASSERT_NE(popup, nullptr);
  popup->Show();
  Run(0.1);
  // Proves that tweens were running, without which the zero after the destruction would mean
  // nothing.
  EXPECT_GT(engine::Tweens::ActiveCount(), 0);
  engine::DestroyImmediate(&popup->Owner());
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  // One second is longer than the show or the close, so a callback left behind would have had time
  // to run and log its error.
  Run(1.0);
  EXPECT_EQ(tw.Log().Count("", engine::LogLevel::Error), 0);
}

}  // namespace
