/*
 * Drives a full-screen panel through its life: it fades in, takes a press on its close button,
 * fades out, and then either stays or is destroyed. The tests build the panel under the fixture's
 * canvas, show it directly or through UIManager, and advance frames to look just before and at the
 * end of a fade. At least one frame has to run before the close button is pressed, because the
 * button is bound when the panel starts.
 */
#include <gtest/gtest.h>

#include "PanelTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiDriver.h"
#include "framework/ui/BigPanel.h"
#include "framework/ui/UIManager.h"

namespace {

using HBPlugin::BigPanel;
using qvtest::panels::kTick;
using qvtest::panels::MakeButton;
using qvtest::panels::MakeImage;
using qvtest::panels::MakeRect;
using qvtest::panels::PanelFixture;

constexpr const char* kCloseButton = "Canvas/Shop/Content/CloseButton";

class BigPanelTest : public PanelFixture {
 protected:
  // A full-screen "Shop" with its content group and a close button inside.
  BigPanel* MakeShop(bool withGroup = true) {
    engine::GameObject* root = MakeRect("Shop", canvas, {1920.0f, 1080.0f});
    engine::GameObject* content = MakeRect("Content", root, {1920.0f, 1080.0f});
    MakeImage("Frame", content, {1920.0f, 1080.0f});
    auto* panel = root->AddComponent<BigPanel>();
    // The group sits on the content, which is the close button's parent, so blocking raycasts
    // during a fade also blocks that button.
    if (withGroup) panel->CGroup = content->AddComponent<engine::CanvasGroup>();
    panel->CloseButton = MakeButton("CloseButton", content, {800.0f, 450.0f});
    return panel;
  }
};

TEST_F(BigPanelTest, FadesInAndOutOnScaledTimeAndStaysActiveAfterClosing) {
  engine::Time::SetTimeScale(0.5f);
  BigPanel* shop = MakeShop();
  Frames(1);
  shop->Show();
  // RunTo counts from the latest Mark, so marking again before the second fade lets it use the
  // same 0.8.
  Mark();
  EXPECT_FLOAT_EQ(shop->CGroup->Alpha(), 0.0f);
  RunTo(0.8 - kTick);
  EXPECT_TRUE(shop->IsShowing()) << "0.4 s of game time take 0.8 s at half speed";
  EXPECT_EQ(ui.Press(kCloseButton).Status, engine::PressStatus::GroupBlocksNoRaycasts);
  RunTo(0.8);
  EXPECT_FALSE(shop->IsShowing());
  EXPECT_FLOAT_EQ(shop->CGroup->Alpha(), 1.0f);

  int closeStarts = 0;
  shop->InitCloseCallbacksInUIManager([&](HBPlugin::IPanel*) { ++closeStarts; }, nullptr);
  ASSERT_TRUE(ui.Press(kCloseButton)) << "bound to Close when the panel started";
  EXPECT_EQ(closeStarts, 1) << "told at once, not when the fade ends";
  // The press that began the closing has already blocked the group, so a second press cannot start
  // another close.
  EXPECT_EQ(ui.Press(kCloseButton).Status, engine::PressStatus::GroupBlocksNoRaycasts);
  Mark();
  RunTo(0.8);
  EXPECT_FALSE(shop->IsClosing());
  EXPECT_FALSE(shop->IsPanelShown);
  EXPECT_TRUE(shop->Owner().ActiveSelf());
  EXPECT_FLOAT_EQ(shop->CGroup->Alpha(), 0.0f);
}

TEST_F(BigPanelTest, OnlyAStackToldToDeleteItDestroysIt) {
  for (bool deleteOnClose : {false, true}) {
    SCOPED_TRACE(deleteOnClose);
    BigPanel* shop = MakeShop();
    shop->DeleteOnClose = deleteOnClose;
    // Reads as false once its object is destroyed, so the result can be checked without touching
    // the panel pointer, which may be dangling by then.
    const engine::Ref<engine::GameObject> object(&shop->Owner());
    HBPlugin::UIManager::I()->ShowPanel(shop);
    Run(0.4);
    shop->Close();
    // One tick more than the 0.4 s fade, so that the destruction has gone through before the
    // check.
    Run(0.4 + kTick);
    EXPECT_EQ(static_cast<bool>(object), !deleteOnClose);
    // The panel that was kept is removed by hand, so the next pass does not start with two objects
    // named Shop.
    if (object) engine::DestroyImmediate(object.Get());
  }
}

TEST_F(BigPanelTest, WithoutItsGroupItReportsAndStillShowsAndCloses) {
  BigPanel* shop = MakeShop(false);
  shop->Show();
  EXPECT_FALSE(shop->IsShowing());
  shop->Close();
  EXPECT_FALSE(shop->IsClosing());
  EXPECT_FALSE(shop->IsPanelShown);
  // One error from Show and one from Close. No frame runs in between, so both calls must finish at
  // once when there is nothing to fade.
  EXPECT_EQ(tw.Log().Count("has no CGroup", engine::LogLevel::Error), 2);
}

}  // namespace
