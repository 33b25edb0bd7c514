/*
 * Checks the overlay that fades in to hide a change, calls back while it is opaque and fades out
 * again. The fixture builds one overlay, and the callbacks made by Note write down the time and
 * the overlay's state at the moment they run. Comparing the journal therefore checks that a
 * callback ran, how often, when and behind what. Times count from the last Mark, which is set
 * right after the call being timed.
 */
#include <gtest/gtest.h>

#include <string>

#include "PanelTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/ui/UILoaderBetween.h"

namespace {

using HBPlugin::UILoaderBetween;
using qvtest::panels::Journal;
using qvtest::panels::kTick;
using qvtest::panels::MakeImage;
using qvtest::panels::MakeRect;
using qvtest::panels::PanelFixture;

// An overlay with two background images (the second one switched off), a content group and
// both looks, made the way the scenes hold it: inactive until first used.
class UILoaderBetweenTest : public PanelFixture {
 protected:
  UILoaderBetweenTest() {
    engine::GameObject* root = MakeRect("Loader", canvas, {1920.0f, 1080.0f});
    // Switched off before the component is added, so the overlay is not woken until a test shows
    // it.
    root->SetActive(false);
    overlay = root->AddComponent<UILoaderBetween>();
    shown = MakeImage("Backdrop", root, {1920.0f, 1080.0f});
    spare = MakeImage("SpareBackdrop", root, {1920.0f, 1080.0f});
    spare->Owner().SetActive(false);
    // An alpha of 0.25 is neither end of a fade, so a test can tell an image left alone from one
    // that was faded or reset.
    spare->SetColor({0.5f, 0.5f, 0.5f, 0.25f});
    overlay->LoaderBcgrImages = {shown, spare};
    content = MakeRect("Content", root, {1920.0f, 1080.0f})->AddComponent<engine::CanvasGroup>();
    // Starts transparent, so an alpha of 1 after a show proves that the fade reached the content
    // too.
    content->SetAlpha(0.0f);
    overlay->ContentCGroup = content;
    overlay->NormalObject = MakeRect("Normal", &content->Owner(), {10.0f, 10.0f});
    overlay->HintObject = MakeRect("Hint", &content->Owner(), {10.0f, 10.0f});
  }

  bool Active() const { return overlay->Owner().ActiveSelf(); }
  // A callback that notes its time since Mark and what the overlay looked like then.
  UILoaderBetween::Callback Note(const std::string& what) {
    return [this, what] {
      journal.push_back(what + " at " + std::to_string(std::lround((tw.World().Clock().UnscaledTime - mark) * 64)) +
                        "/64 " + (Active() ? "active" : "inactive") + " alpha " +
                        std::to_string(std::lround(shown->Alpha() * 100)));
    };
  }

  UILoaderBetween* overlay = nullptr;
  engine::Image* shown = nullptr;
  engine::Image* spare = nullptr;
  engine::CanvasGroup* content = nullptr;
  Journal journal;
};

TEST_F(UILoaderBetweenTest, ShowCallsBackOnceTheOverlayIsOpaque) {
  overlay->Show(Note("shown"), false);
  Mark();
  EXPECT_TRUE(Active());
  EXPECT_FLOAT_EQ(shown->Alpha(), 0.0f);
  EXPECT_TRUE(overlay->NormalObject->ActiveSelf());
  EXPECT_FALSE(overlay->HintObject->ActiveSelf());
  EXPECT_FLOAT_EQ(overlay->timeToShowHide, 0.5f) << "an unset time becomes 0.5";

  RunTo(0.5 - kTick);
  EXPECT_TRUE(journal.empty());
  // Runs on for twice the fade time, so the single journal entry also shows that the callback is
  // not repeated.
  RunTo(1.0);
  EXPECT_EQ(journal, (Journal{"shown at 32/64 active alpha 100"}));
  EXPECT_FLOAT_EQ(content->Alpha(), 1.0f);
  EXPECT_TRUE(Active()) << "it stays up until hidden";
  EXPECT_FALSE(spare->Owner().ActiveSelf());
  EXPECT_FLOAT_EQ(spare->Alpha(), 0.25f) << "an image switched off is not faded in";
}

TEST_F(UILoaderBetweenTest, HideDeactivatesTheOverlayBeforeCallingBack) {
  overlay->Show(nullptr, true);
  Run(0.5);
  overlay->Hide(Note("hidden"), true);
  Mark();
  // The show left this image at 0.25, so the 1.0 comes from the hide, which sets the images up
  // before it fades them.
  EXPECT_FLOAT_EQ(spare->Alpha(), 1.0f) << "every image, on or off, starts the fade-out opaque";
  EXPECT_TRUE(overlay->HintObject->ActiveSelf());
  EXPECT_FALSE(overlay->NormalObject->ActiveSelf());
  RunTo(0.5 - kTick);
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Active());
  RunTo(1.0);
  EXPECT_EQ(journal, (Journal{"hidden at 32/64 inactive alpha 0"}));
  EXPECT_FLOAT_EQ(spare->Alpha(), 0.0f);
  EXPECT_FLOAT_EQ(content->Alpha(), 0.0f);

  // The hide follows at once and takes over from a fade that has barely begun; the overlay must
  // still be away after one fade time.
  overlay->Show(nullptr, false);
  overlay->Hide(nullptr, false);
  Run(0.5);
  EXPECT_FALSE(Active()) << "a hide without a callback still puts the overlay away";
}

TEST_F(UILoaderBetweenTest, ShowHideOverlayActsBetweenTheFadesAndEndsInactive) {
  overlay->ShowHideOverlay(Note("act"), true);
  Mark();
  EXPECT_TRUE(overlay->HintObject->ActiveSelf());
  RunTo(0.5 - kTick);
  EXPECT_TRUE(journal.empty());
  // Allows two ticks of slack, because the action is a step between two fades and need not land on
  // the exact tick. For the same reason the comparison below cuts off the time and keeps what
  // follows "/64".
  RunTo(0.5 + 2 * kTick);
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(journal[0].substr(journal[0].find("/64")), "/64 active alpha 100") << "behind an opaque overlay";
  RunTo(2.0);
  EXPECT_FALSE(Active());
  EXPECT_FLOAT_EQ(shown->Alpha(), 0.0f);

  overlay->ShowHideOverlay(nullptr, false);
  // Two fades of 0.5 s make 1.0 s, and the rest is slack.
  Run(1.1);
  EXPECT_FALSE(Active()) << "with no action it still fades in and out";
}

TEST_F(UILoaderBetweenTest, TheFadeTimeComesFromTheFieldWhenSet) {
  // Longer than the fallback of 0.5 s, so a fade that ignored the field would call back too early
  // and fail the first check.
  overlay->timeToShowHide = 1.25f;
  overlay->Show(Note("shown"), false);
  Mark();
  RunTo(1.25 - kTick);
  EXPECT_TRUE(journal.empty());
  RunTo(1.25);
  EXPECT_EQ(journal.size(), 1u);
}

TEST_F(UILoaderBetweenTest, ANewerCallTakesOverFromAFadeStillRunning) {
  // The lobby hides the overlay at start; the player taps Play before the hide has ended.
  overlay->Show(nullptr, false);
  Run(0.5);
  overlay->Hide(Note("hidden"), false);
  Run(0.25);
  // The hide is halfway through its 0.5 s here. Its callback is dropped with a warning, and the
  // show takes its full time from this point, hence 32/64. Running on to 2 s gives a leftover of
  // the hide plenty of time to deactivate the overlay, which must not happen.
  overlay->Show(Note("shown"), true);
  Mark();
  EXPECT_EQ(tw.Log().Count("callback is dropped", engine::LogLevel::Warning), 1);
  RunTo(2.0);
  EXPECT_EQ(journal, (Journal{"shown at 32/64 active alpha 100"})) << "the hide did not put the overlay away";
  EXPECT_TRUE(Active());
}

TEST_F(UILoaderBetweenTest, ACallbackThatLoadsASceneEndsTheOverlayAfterItHasRun) {
  tw.World().RegisterScene("Battle", [](engine::World&) { engine::GameObject::Create("Arena"); });
  const engine::Ref<engine::GameObject> object(&overlay->Owner());
  int loads = 0;
  overlay->Show(
      [&] {
        // Loading the scene takes down the very overlay that is running this callback. The counter
        // catches a second call, and the run after the load catches errors from a fade that goes
        // on without its object.
        ++loads;
        tw.World().LoadScene("Battle");
      },
      true);
  Run(0.6);
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(object);
  EXPECT_EQ(tw.World().ActiveSceneName(), "Battle");
  Run(0.5);
  EXPECT_EQ(tw.Log().Count("", engine::LogLevel::Error), 0);
}

TEST_F(UILoaderBetweenTest, WhenWokenItMovesAboveItsSiblings) {
  engine::GameObject* parent = MakeRect("Screen", canvas, {100.0f, 100.0f});
  engine::GameObject* loader = MakeRect("Overlay", parent, {100.0f, 100.0f});
  // Added after the overlay, so it sits above it until the overlay wakes and moves from index 0 to
  // 1, the last of the two.
  MakeRect("Later", parent, {100.0f, 100.0f});
  loader->SetActive(false);
  loader->AddComponent<UILoaderBetween>();
  EXPECT_EQ(loader->SiblingIndex(), 0);
  loader->SetActive(true);
  EXPECT_EQ(loader->SiblingIndex(), 1);
}

}  // namespace
