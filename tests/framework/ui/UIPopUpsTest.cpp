/*
 * Checks how a popup container turns message keys into toasts that slide in, count down and hide
 * themselves, with no more than three in existence. ShowInfoPanel asks the asset registry for an
 * instance while there are fewer than three, counting those still on their way, and otherwise
 * gives the message to an existing toast. Instances arrive in a later frame, so the cases step
 * frames before they read InfoPanels, whose front is the oldest toast. Times given to RunTo count
 * from the latest Mark.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PanelTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/ui/UIPopUps.h"
#include "framework/ui/UIPopupMessage.h"
#include "framework/ui/UIShowHideElement.h"

namespace {

using HBPlugin::UIPopupMessage;
using HBPlugin::UIPopUps;
using HBPlugin::UIShowHideElement;
using qvtest::panels::kTick;
using qvtest::panels::MakeRect;
using qvtest::panels::PanelFixture;

constexpr const char* kToast = "UI/Toast";

// Toasts slide up from below the screen into the lower part of it.
void BuildToast(engine::GameObject& root) {
  engine::RectTransform::Of(root).SetSizeDelta({600.0f, 100.0f});
  auto* element = root.AddComponent<UIShowHideElement>();
  element->bMove = true;
  element->HiddenPosition = {0.0f, -700.0f};
  element->ShownPosition = {0.0f, -400.0f};
  auto* toast = root.AddComponent<UIPopupMessage>();
  toast->SHE = element;
  toast->Description = MakeRect("Description", &root, {600.0f, 100.0f})->AddComponent<engine::Text>();
}

class UIPopUpsTest : public PanelFixture {
 protected:
  UIPopUpsTest() {
    Assets().RegisterTemplate(kToast, BuildToast);
    container = MakeRect("Toasts", canvas, {1920.0f, 1080.0f})->AddComponent<UIPopUps>();
    container->InfoPanelRef = kToast;
  }

  UIPopupMessage* Toast(size_t index) const { return container->InfoPanels.at(index).Get(); }
  static std::string Text(const UIPopupMessage& toast) { return toast.Description->GetText(); }
  static bool Up(const UIPopupMessage& toast) { return toast.Owner().ActiveSelf(); }

  UIPopUps* container = nullptr;
};

TEST_F(UIPopUpsTest, AToastStaysUpForOnePointTwoSecondsEvenOverAPausedGame) {
  // Scale 0 stops the game's clock, so the countdown and the slide can finish here just because
  // they run on unscaled time.
  engine::Time::SetTimeScale(0.0f);
  container->ShowInfoPanel("SID_SAVED");
  Frames(1);
  Mark();
  ASSERT_EQ(container->InfoPanels.size(), 1u);
  UIPopupMessage* toast = Toast(0);
  EXPECT_EQ(Text(*toast), "SID_SAVED") << "the key itself before the locale is ready";
  RunTo(0.3);
  EXPECT_EQ(toast->SHE->Rect()->AnchoredPosition().y, -400.0f);

  // One tick either side of 1.2 s brackets the end of the countdown. The slide away takes another
  // 0.3 s, so the toast goes off near 1.5 s, with two ticks of slack for frame rounding.
  RunTo(1.2 - kTick);
  EXPECT_TRUE(toast->IsCountingDown());
  RunTo(1.2 + kTick);
  EXPECT_FALSE(toast->IsCountingDown());
  EXPECT_TRUE(Up(*toast)) << "sliding away";
  RunTo(1.2 + 0.3 + 2 * kTick);
  EXPECT_FALSE(Up(*toast));
  EXPECT_EQ(toast->SHE->Rect()->AnchoredPosition().y, -700.0f);
}

TEST_F(UIPopUpsTest, ASecondMessageInTheSameToastRestartsItsTime) {
  container->ShowInfoPanel("SID_ONE");
  Frames(1);
  ASSERT_EQ(container->InfoPanels.size(), 1u);
  UIPopupMessage* toast = Toast(0);
  Run(0.5);
  toast->Show("SID_TWO");
  Mark();
  EXPECT_EQ(Text(*toast), "SID_TWO");
  // The second message came 0.5 s into the first countdown. Had that one gone on, it would have
  // ended 0.7 s after the mark, long before this check.
  RunTo(1.2 - kTick);
  EXPECT_TRUE(toast->IsCountingDown()) << "1.2 s after the second message, not the first";
  EXPECT_TRUE(Up(*toast));
  RunTo(1.2 + 0.3 + 2 * kTick);
  EXPECT_FALSE(Up(*toast));
}

TEST_F(UIPopUpsTest, AFourthMessageReusesTheOldestToastOnTop) {
  for (const char* sid : {"SID_A", "SID_B", "SID_C"}) container->ShowInfoPanel(sid);
  Frames(1);
  ASSERT_EQ(container->InfoPanels.size(), 3u);
  UIPopupMessage* oldest = Toast(0);
  EXPECT_EQ(Text(*oldest), "SID_A");
  // One second is short of 1.2 s, so all three toasts are still up and the fourth message has to
  // take over one in use.
  Run(1.0);

  container->ShowInfoPanel("SID_D");
  Frames(1);
  EXPECT_EQ(container->Owner().ChildCount(), 3u);
  EXPECT_EQ(Toast(2), oldest) << "moved to the back of the queue";
  EXPECT_EQ(Text(*oldest), "SID_D");
  EXPECT_EQ(oldest->Owner().SiblingIndex(), 2) << "drawn above the other toasts";
  EXPECT_EQ(Text(*Toast(0)), "SID_B");
}

TEST_F(UIPopUpsTest, ABurstBeforeAnyToastArrivesStillMakesOnlyThree) {
  Assets().SetLatency(kToast, {3, 0.0f});
  // Three calls fill the limit with pending requests, so the fourth and fifth add none. Their
  // texts go to the last toast instead, where SID_5 replaces SID_3 and SID_4.
  for (const char* sid : {"SID_1", "SID_2", "SID_3", "SID_4", "SID_5"}) container->ShowInfoPanel(sid);
  EXPECT_EQ(container->PendingCount(), 3u);
  Frames(3);
  ASSERT_EQ(container->InfoPanels.size(), 3u);
  EXPECT_EQ(container->Owner().ChildCount(), 3u);
  EXPECT_EQ(Assets().LiveInstanceCount(), 3u);
  EXPECT_EQ(Text(*Toast(0)), "SID_1");
  EXPECT_EQ(Text(*Toast(1)), "SID_2");
  EXPECT_EQ(Text(*Toast(2)), "SID_5") << "the newest message wins the last toast, drawn on top";

  container->ShowInfoPanel("SID_6");
  EXPECT_EQ(container->PendingCount(), 0u);
  EXPECT_EQ(Text(*Toast(2)), "SID_6");
}

TEST_F(UIPopUpsTest, AToastThatCannotBeMadeIsReportedAndLeavesNothingBehind) {
  // This template loads but carries just a rect, so the failure shows only after an instance
  // exists and has to be given back.
  Assets().RegisterTemplate("UI/NotAToast", [](engine::GameObject& root) { engine::RectTransform::Of(root); });
  container->InfoPanelRef = "UI/NotAToast";
  container->ShowInfoPanel("SID_A");
  Frames(2);
  EXPECT_TRUE(container->InfoPanels.empty());
  EXPECT_EQ(container->PendingCount(), 0u);
  EXPECT_EQ(container->Owner().ChildCount(), 0u) << "the instance was released";
  EXPECT_EQ(tw.Log().Count("has no UIPopupMessage", engine::LogLevel::Error), 1);

  Assets().ForceFailure(kToast, "disk on fire");
  container->InfoPanelRef = kToast;
  container->ShowInfoPanel("SID_B");
  Frames(1);
  EXPECT_TRUE(container->InfoPanels.empty());
  EXPECT_EQ(tw.Log().Count("disk on fire", engine::LogLevel::Error), 2) << "the registry's line and the container's";
}

TEST_F(UIPopUpsTest, AContainerGoneBeforeItsToastsArriveCancelsThem) {
  Assets().SetLatency(kToast, {2, 0.0f});
  container->ShowInfoPanel("SID_A");
  // The request still has two frames to go here. Stepping three gives a late arrival time to show
  // up as a live instance.
  engine::DestroyImmediate(&container->Owner());
  Frames(3);
  EXPECT_EQ(Assets().PendingCount(), 0u);
  EXPECT_EQ(Assets().LiveInstanceCount(), 0u);
}

// The message is the current language's text of the key.
class UIPopUpsLocaleTest : public UIPopUpsTest {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() / "qv_toast_locale";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "locale");
    std::ofstream(root / "locale" / "Locale_en.json")
        << R"({"LanguageCode":"en","Data":[{"SID":"SID_SAVED","LString":"Progress saved"}]})";
    Assets().SetRoot(root);
    HBPlugin::Locale::SetSystemLanguageSource([] { return std::string("en_US.UTF-8"); });
  }
  void TearDown() override {
    // The source is set through a static function and would outlast this fixture, so it is put
    // back for later tests.
    HBPlugin::Locale::SetSystemLanguageSource(nullptr);
    std::filesystem::remove_all(root);
  }
  std::filesystem::path root;
};

TEST_F(UIPopUpsLocaleTest, ShowsTheLocalisedText) {
  auto* locale = engine::GameObject::Create("App")->AddComponent<HBPlugin::Locale>();
  locale->Init();
  // Loading the locale takes frames. A message shown before it is ready would carry the bare key,
  // as the first case shows.
  ASSERT_TRUE(tw.StepUntil([] { return HBPlugin::Locale::I() != nullptr; }, 600));
  container->ShowInfoPanel("SID_SAVED");
  Frames(1);
  ASSERT_EQ(container->InfoPanels.size(), 1u);
  EXPECT_EQ(Text(*Toast(0)), "Progress saved");
}

}  // namespace
