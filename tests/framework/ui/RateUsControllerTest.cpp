/*
 * Checks when the rate-us prompt comes up, what an answer stores and how the store review is
 * started. A fake review service and a wall clock moved by hand stand in for the platform. The
 * usual path is Ask, which requests the popup and lets a frame pass, then Answer, which waits out
 * the show, presses a button and waits out the close. Answers persist in prefs, so tests that
 * start over wipe those first. The refusal delay is measured from the moment Answer noted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "PanelTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/platform/InAppReview.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/DateTime.h"
#include "engine/time/TimeSpan.h"
#include "framework/persistence/Persistence.h"
#include "framework/ui/RateUsController.h"
#include "framework/ui/UIRateUs.h"

namespace {

using HBPlugin::Persistence;
using HBPlugin::RateUsController;
using HBPlugin::UIRateUs;
using qvtest::panels::BuildPopup;
using qvtest::panels::kTick;
using qvtest::panels::MakeButton;
using qvtest::panels::PanelFixture;

constexpr const char* kTemplate = "UI/RateUs";
constexpr const char* kYes = "Canvas/RateUs/Window/YesButton";
constexpr const char* kNo = "Canvas/RateUs/Window/NoButton";
constexpr const char* kClose = "Canvas/RateUs/Window/CloseButton";
// 3 * 86400 s. The limit is inclusive: after 259199 s a refused prompt stays away, after 259200 s
// it returns.
constexpr double kThreeDays = 259200.0;

// Asks only for some parameters, and remembers what it was asked with.
class PickyController : public RateUsController {
 public:
  // Starts with values other than the ones the test passes, so a match proves that the call
  // arrived with its arguments intact.
  std::tuple<int, bool, float> Seen{0, false, 0.0f};
  bool Allow = false;

  bool ShowRateUsCondition(int IntParam, bool BoolParam, float FloatParam) override {
    Seen = {IntParam, BoolParam, FloatParam};
    return Allow;
  }
};

// Gives each test a fake review service, a registered popup template and a controller that opens
// it under the fixture's canvas.
class RateUsControllerTest : public PanelFixture {
 protected:
  RateUsControllerTest() {
    review = std::make_shared<engine::FakeInAppReview>();
    engine::Platform::SetInAppReview(review);
    Assets().RegisterTemplate(kTemplate, [](engine::GameObject& root) {
      UIRateUs* popup = BuildPopup<UIRateUs>(root, {});
      // BuildPopup has to run first: it makes the Window that both buttons are attached to. The
      // paths above rely on these names.
      engine::GameObject* window = root.FindChild("Window");
      popup->YesButton = MakeButton("YesButton", window, {-250.0f, 100.0f});
      popup->NoButton = MakeButton("NoButton", window, {250.0f, 100.0f});
    });
    controller = MakeController<RateUsController>();
  }
  // The service is set through a static call and would outlive the fixture, so it is taken out
  // again for whichever test runs next.
  ~RateUsControllerTest() override { engine::Platform::SetInAppReview(nullptr); }

  // Builds any controller type the same way, so a derived one differs from the base in its
  // condition alone. Parent and address are filled in after the component is added, which is early
  // enough because they are set before a caller can ask.
  template <class C>
  C* MakeController() {
    auto* made = engine::GameObject::Create("RateUsController")->AddComponent<C>();
    made->RateUsPanelParent = canvas;
    made->UIInfoPanelRef = kTemplate;
    return made;
  }

  /// Asks, and reports whether a popup came up.
  bool Ask(RateUsController& asker) {
    asker.ShowRateUs(1, false, 0.0f);
    Frames(1);
    return Assets().LiveInstanceCount() > 0;
  }
  /// Waits out the show, presses `button`, waits out the close.
  void Answer(const char* button) {
    Run(0.5);
    const engine::PressResult press = ui.Press(button);
    ASSERT_TRUE(press) << press;
    // Taken straight after the press, before the clock moves on, so that it equals the time the
    // controller stores for a refusal.
    answeredAt = tw.WallClock().UtcNow();
    Run(0.6 + kTick);
    ASSERT_EQ(Assets().LiveInstanceCount(), 0u) << "the popup is released when it has closed";
  }
  // Sets an absolute time counted from the answer, so calls in a row don't add up.
  void SetNow(double secondsAfterAnswer) {
    tw.WallClock().SetUtcNow(answeredAt + engine::TimeSpan::FromSeconds(secondsAfterAnswer));
  }

  std::shared_ptr<engine::FakeInAppReview> review;
  RateUsController* controller = nullptr;
  engine::DateTime answeredAt;
};

TEST_F(RateUsControllerTest, YesStartsTheReviewAndIsNeverAskedAgain) {
  // The stored result is 0 before any answer, 1 after a yes and -1 after a refusal.
  EXPECT_EQ(controller->GetRateUsResult(), 0);
  ASSERT_TRUE(Ask(*controller));
  ASSERT_TRUE(controller->UIRateUsInstance);
  EXPECT_TRUE(controller->UIRateUsInstance->IsShowing());
  Answer(kYes);

  EXPECT_EQ(controller->GetRateUsResult(), 1);
  EXPECT_TRUE(engine::Prefs::HasKey("RateUsResult_cr")) << "kept as an encrypted record";
  EXPECT_EQ(review->RequestCount(), 1);
  ASSERT_EQ(review->Launched().size(), 1u);
  EXPECT_EQ(review->Launched()[0].Token, "fake-review") << "launched with what the request handed back";

  // Thirty days is far beyond the three-day delay, so what blocks the prompt here is the yes and
  // not the waiting time. The second request uses other arguments to show that they make no
  // difference.
  tw.WallClock().Advance(engine::TimeSpan::FromDays(30));
  EXPECT_FALSE(Ask(*controller));
  controller->ShowRateUs(0, true, 1.0f);
  Frames(2);
  EXPECT_EQ(Assets().LiveInstanceCount(), 0u);
}

TEST_F(RateUsControllerTest, ARefusalIsRememberedAndAskedAgainAfterThreeDays) {
  // Closing the popup without choosing counts as a refusal, just like the no button, so both go
  // through the same checks.
  for (const char* button : {kNo, kClose}) {
    SCOPED_TRACE(button);
    // A fresh install: records are flushed as they are written, so the wipe is saved too.
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
    tw.RestartPrefs();
    RateUsController* asker = MakeController<RateUsController>();
    ASSERT_TRUE(Ask(*asker));
    Answer(button);
    EXPECT_EQ(asker->GetRateUsResult(), -1);
    EXPECT_EQ(Persistence::GetEncrypted<std::string>(RateUsController::RateUsLastShow, ""), answeredAt.ToString());
    EXPECT_EQ(review->RequestCount(), 0);

    // As after quitting (the application saves the store) and starting again.
    ASSERT_TRUE(engine::Prefs::Save());
    // The store is reloaded and the controller replaced, so the -1 read below can only come from
    // the saved records.
    tw.RestartPrefs();
    engine::DestroyImmediate(&asker->Owner());
    asker = MakeController<RateUsController>();
    EXPECT_EQ(asker->GetRateUsResult(), -1);

    SetNow(2 * 86400.0);
    EXPECT_FALSE(Ask(*asker)) << "two days later";
    SetNow(kThreeDays - 1.0);
    EXPECT_FALSE(Ask(*asker));
    SetNow(kThreeDays);
    EXPECT_TRUE(Ask(*asker)) << "three days later";
    // The popup opened by the last Ask has to go, or it would still be counted as live and the
    // next round's Ask would report true whatever the controller did.
    Answer(kClose);
    engine::DestroyImmediate(&asker->Owner());
  }
}

// The text can't be parsed as a date. The delay then counts as elapsed, since treating it as still
// running would silence the prompt for good.
TEST_F(RateUsControllerTest, AnUnreadableRefusalTimeMeansAskingAgain) {
  Persistence::SaveEncrypted<int>(RateUsController::RateUsResultSaveKey, -1);
  Persistence::SaveEncrypted<std::string>(RateUsController::RateUsLastShow, "the day before yesterday");
  EXPECT_TRUE(controller->IsRateUsDelayElapsed());
  EXPECT_TRUE(Ask(*controller));
}

TEST_F(RateUsControllerTest, ReviewErrorsAreLoggedByTheirCodeAndTheYesStands) {
  struct Case {
    engine::ReviewErrorCode Request;
    engine::ReviewErrorCode Launch;
    const char* Logged;
    size_t Launches;
  };
  // A failed request stops the flow before the launch, so 0 launches are recorded. A failed launch
  // has been attempted by then, so it counts as 1.
  const Case cases[] = {
      {engine::ReviewErrorCode::ServiceUnavailable, engine::ReviewErrorCode::NoError, "ServiceUnavailable", 0},
      {engine::ReviewErrorCode::NoError, engine::ReviewErrorCode::ErrorLaunchingFlow, "ErrorLaunchingFlow", 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.Logged);
    // Removes the yes of the previous case. The same controller must then ask again, which shows
    // that it goes by the stored record and not by a copy of its own.
    engine::Prefs::DeleteAll();
    // A new fake per case starts with no launches and no errors set.
    review = std::make_shared<engine::FakeInAppReview>();
    engine::Platform::SetInAppReview(review);
    review->SetRequestError(test.Request);
    review->SetLaunchError(test.Launch);
    ASSERT_TRUE(Ask(*controller));
    Answer(kYes);
    EXPECT_EQ(review->Launched().size(), test.Launches);
    EXPECT_EQ(tw.Log().Count(test.Logged, engine::LogLevel::Error), 1);
    EXPECT_EQ(controller->GetRateUsResult(), 1);
    EXPECT_FALSE(Ask(*controller));
  }
}

TEST_F(RateUsControllerTest, TheReviewFlowWaitsForTheStore) {
  // While held, the fake leaves its calls pending until CompletePending. The flow has two stages,
  // so it takes two completions: the first answers the request and lets the launch happen, the
  // second ends the launch and frees the controller for a new flow.
  review->SetHold(true);
  controller->PlatformNativeRateUs();
  Frames(3);
  EXPECT_EQ(review->RequestCount(), 1);
  EXPECT_TRUE(review->Launched().empty()) << "not launched before the request answered";
  controller->PlatformNativeRateUs();
  EXPECT_EQ(review->RequestCount(), 1) << "one flow at a time";
  review->CompletePending();
  Frames(2);
  ASSERT_EQ(review->Launched().size(), 1u);
  review->CompletePending();
  Frames(2);
  controller->PlatformNativeRateUs();
  EXPECT_EQ(review->RequestCount(), 2) << "a new flow once the last one ended";
}

TEST_F(RateUsControllerTest, OnADesktopTheReviewLogsAndCompletes) {
  // With no service set, the platform falls back to one that logs both stages and reports success,
  // so the yes goes through without an error.
  engine::Platform::SetInAppReview(nullptr);
  ASSERT_TRUE(Ask(*controller));
  Answer(kYes);
  EXPECT_EQ(tw.Log().Count("In-app review requested", engine::LogLevel::Info), 1);
  EXPECT_EQ(tw.Log().Count("In-app review launched", engine::LogLevel::Info), 1);
  EXPECT_EQ(tw.Log().Count("", engine::LogLevel::Error), 0);
}

TEST_F(RateUsControllerTest, ADerivedConditionGatesThePromptWithTheCallersParameters) {
  // Removes the fixture's controller so that a popup can only come from the one under test.
  engine::DestroyImmediate(&controller->Owner());
  auto* picky = MakeController<PickyController>();
  picky->ShowRateUs(7, true, 2.5f);
  Frames(2);
  EXPECT_EQ(Assets().LiveInstanceCount(), 0u);
  EXPECT_EQ(picky->Seen, std::make_tuple(7, true, 2.5f));
  // Ask passes other arguments than before; the override returns Allow whatever it is given.
  picky->Allow = true;
  EXPECT_TRUE(Ask(*picky));
}

TEST_F(RateUsControllerTest, OnePopupAtATime) {
  controller->ShowRateUs(0, false, 0.0f);
  // No frame has passed since the first call, so the second must be turned away on account of a
  // request that has just been made.
  controller->ShowRateUs(0, false, 0.0f);
  Frames(1);
  EXPECT_EQ(Assets().LiveInstanceCount(), 1u);
  controller->ShowRateUs(0, false, 0.0f);
  Frames(1);
  EXPECT_EQ(Assets().LiveInstanceCount(), 1u) << "not while one is open";
}

TEST_F(RateUsControllerTest, APopupThatCannotBeMadeShowsNothing) {
  Assets().ForceFailure(kTemplate, "no such prefab");
  EXPECT_FALSE(Ask(*controller));
  EXPECT_EQ(tw.Log().Count("Rate-us popup 'UI/RateUs' couldn't be made", engine::LogLevel::Error), 1);
  Assets().ClearFailure(kTemplate);

  // The second way to fail: the template loads but carries a plain PopupPanel. The instance exists
  // by the time this is noticed, so it has to be released again as well as reported.
  Assets().RegisterTemplate("UI/Plain", [](engine::GameObject& root) { BuildPopup<HBPlugin::PopupPanel>(root, {}); });
  controller->UIInfoPanelRef = "UI/Plain";
  controller->ShowRateUs(0, false, 0.0f);
  Frames(2);
  EXPECT_EQ(Assets().LiveInstanceCount(), 0u) << "released";
  EXPECT_EQ(tw.Log().Count("has no UIRateUs", engine::LogLevel::Error), 1);
}

}  // namespace
