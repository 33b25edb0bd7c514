/*
 * Checks that a component derived from UIButtonClick hears its button while it is enabled and is
 * silent otherwise. A test makes an element, adds the component, presses the element by its path
 * and reads a click counter or the log. Adding the component already subscribes it, so explicit
 * toggles come on top of that.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiDriver.h"
#include "framework/ui/UIButtonClick.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

// Makes the protected hook visible to the tests by counting its calls.
class CountingClick : public HBPlugin::UIButtonClick {
 public:
  int Clicks = 0;

 protected:
  void OnButtonClick() override { ++Clicks; }
};

// Leaves OnButtonClick to the base.
class ForgetfulClick : public HBPlugin::UIButtonClick {};

class UIButtonClickTest : public testing::Test {
 protected:
  GameObject* MakeButton(const char* name, bool withButton = true) {
    GameObject* go = engine::UI::CreateElement(name, canvas);
    engine::RectTransform::Of(*go).SetSizeDelta({200.0f, 80.0f});
    go->AddComponent<engine::Image>();
    // The button is in place before the test adds its click component, which can then find it.
    // Without one, MyButton stays null.
    if (withButton) go->AddComponent<engine::Button>();
    return go;
  }

  // The order of these members matters: the driver is built from the world and the canvas is
  // created in it, so the world has to be constructed first.
  qvtest::TestWorld tw;
  engine::UiDriver ui{tw.World()};
  GameObject* canvas = &engine::UI::CreateCanvas("Canvas")->Owner();
};

TEST_F(UIButtonClickTest, TheOverrideAnswersClicksOnlyWhileEnabled) {
  auto* view = MakeButton("Buy")->AddComponent<CountingClick>();
  ASSERT_TRUE(ui.Press("Canvas/Buy"));
  EXPECT_EQ(view->Clicks, 1);

  view->SetEnabled(false);
  ASSERT_TRUE(ui.Press("Canvas/Buy"));
  EXPECT_EQ(view->Clicks, 1) << "unsubscribed while disabled";

  view->SetEnabled(true);
  ASSERT_TRUE(ui.Press("Canvas/Buy"));
  EXPECT_EQ(view->Clicks, 2) << "subscribed again once, not twice";

  view->Owner().SetActive(false);
  view->Owner().SetActive(true);
  ASSERT_TRUE(ui.Press("Canvas/Buy"));
  EXPECT_EQ(view->Clicks, 3) << "hiding the view does the same";
}

TEST_F(UIButtonClickTest, ToggleAddsAndRemovesTheListenerAsAskedAndIgnoresAMissingButton) {
  auto* view = MakeButton("Buy")->AddComponent<CountingClick>();
  // The component subscribed when it was added, so this is its second listener and one press takes
  // the counter from 0 to 2.
  view->ToggleClickListener(true);
  ASSERT_TRUE(ui.Press("Canvas/Buy"));
  EXPECT_EQ(view->Clicks, 2) << "a listener added twice answers twice";
  // Two removals match the two subscriptions. The press that follows still lands on the button but
  // reaches nobody.
  view->ToggleClickListener(false);
  view->ToggleClickListener(false);
  ASSERT_TRUE(ui.Press("Canvas/Buy"));
  EXPECT_EQ(view->Clicks, 2);

  auto* bare = MakeButton("Label", false)->AddComponent<CountingClick>();
  EXPECT_FALSE(bare->MyButton);
  bare->ToggleClickListener(true);
  // Disabling unsubscribes, so this takes the removal path without a button, as the line before
  // takes the adding path.
  bare->SetEnabled(false);
  EXPECT_EQ(tw.Log().Count("", engine::LogLevel::Error), 0);
}

TEST_F(UIButtonClickTest, TheBaseAnswerWarnsThatTheDerivedClassForgotIt) {
  MakeButton("Buy")->AddComponent<ForgetfulClick>();
  ASSERT_TRUE(ui.Press("Canvas/Buy"));
  EXPECT_EQ(tw.Log().Count(HBPlugin::UIButtonClick::kNotImplemented, engine::LogLevel::Warning), 1);
}

}  // namespace
