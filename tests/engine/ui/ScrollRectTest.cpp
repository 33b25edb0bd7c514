/*
 * Drives a vertical scroll view by its normalized position, by drags, by moving the content itself
 * and by presses on its rows. Position 1 shows the top of the content and 0 its bottom, so the
 * content's top edge stands at 690 + (1 - position) * 700. Whichever side is changed, position and
 * placement have to agree afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "UiTestScene.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using qvtest::MakeButton;
using qvtest::MakeCanvas;
using qvtest::MakeImage;
using qvtest::MakeRect;

// A 400 x 300 view centred on the screen (top edge at y 690) over a column of ten 100-high rows:
// 1000 of content, 700 hidden.
class ScrollRectTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
  UiDriver ui{tw.World()};
  GameObject* canvas = MakeCanvas();
  GameObject* view = MakeImage("View", canvas, {400.0f, 300.0f});
  GameObject* content = MakeRect("Content", view, {400.0f, 1000.0f});
  ScrollRect* scroll = view->AddComponent<ScrollRect>();
  std::vector<glm::vec2> changes;
  int clicks[10] = {};

  void SetUp() override {
    view->AddComponent<RectMask2D>();
    // The content hangs from the view's top edge by its own top edge: an anchored y of 0 lines the
    // two up, and a positive y shows rows further down.
    RectTransform::Of(*content).SetLayout({0, 1}, {1, 1}, {0.5f, 1.0f}, {0, 1000}, {0, 0});
    auto* column = content->AddComponent<VerticalLayoutGroup>();
    column->SetChildForceExpandHeight(false);
    for (int& count : clicks) MakeButton("Row", content, &count, {400.0f, 100.0f});
    scroll->SetContent(&RectTransform::Of(*content));
    scroll->SetHorizontal(false);
    scroll->OnValueChanged.Add(scroll, "record", [this](glm::vec2 p) { changes.push_back(p); });
  }

  float ContentTop() { return RectTransform::Of(*content).GetWorldRect().Max().y; }
};

TEST_F(ScrollRectTest, ThePositionIsClampedAndPlacesTheContent) {
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(ContentTop(), 690.0f, 1e-3f) << "at 1 the top of the content shows";
  scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_NEAR(ContentTop(), 690.0f + 700.0f, 1e-3f) << "at 0 its bottom shows";
  scroll->SetVerticalNormalizedPosition(0.3f);
  EXPECT_NEAR(ContentTop(), 690.0f + 490.0f, 1e-3f);
  scroll->SetVerticalNormalizedPosition(4.0f);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
  // NaN changes nothing and raises no event, which leaves three: 0, 0.3, and the 4 that was
  // clamped to 1.
  scroll->SetVerticalNormalizedPosition(std::nanf(""));
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_FLOAT_EQ(changes[1].y, 0.3f);

  tw.StepFrames(1);
  EXPECT_NEAR(ContentTop(), 690.0f, 1e-3f) << "the frame's update keeps the content where the position says";
}

TEST_F(ScrollRectTest, OnlyTheRowsInsideTheViewCanBePressed) {
  // Row[1] is centred at y 540 and Row[5] at 140, below the view's lower edge at 390. With the
  // content at its bottom, Row[9] is centred at 440 and Row[1] at 1240, far above the view.
  EXPECT_TRUE(ui.Press("Canvas/View/Content/Row[1]"));
  EXPECT_EQ(ui.Press("Canvas/View/Content/Row[5]").Status, PressStatus::NotHit) << "clipped away by the view";
  EXPECT_FALSE(ui.IsVisible("Canvas/View/Content/Row[5]")) << "clipped by the view";
  scroll->SetVerticalNormalizedPosition(0.0f);
  EXPECT_TRUE(ui.Press("Canvas/View/Content/Row[9]"));
  EXPECT_FALSE(ui.Press("Canvas/View/Content/Row[1]"));
  EXPECT_EQ(clicks[1], 1);
  EXPECT_EQ(clicks[9], 1);
}

TEST_F(ScrollRectTest, DraggingMovesTheContentWithTheFingerAndCancelsTheRowPress) {
  Canvas::ForceUpdateCanvases();
  // The content moves with the finger, so the same row lies under it at press and at release. The
  // clicks stay at 0 because the drag cancels the press, not because the finger left the row.
  ui.Drag({960.0f, 500.0f}, {960.0f, 640.0f}, 4);
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f - 140.0f / 700.0f, 1e-4f);
  EXPECT_NEAR(ContentTop(), 690.0f + 140.0f, 1e-3f);
  EXPECT_FALSE(scroll->IsDragging());
  for (int count : clicks) EXPECT_EQ(count, 0) << "a drag is not a tap";

  // The finger goes down by 440 but the content has just 140 to go back, so the position stops at
  // 1.
  ui.Drag({960.0f, 640.0f}, {960.0f, 200.0f}, 2);
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f) << "no overscroll";
}

TEST_F(ScrollRectTest, ContentMovedByCodeIsReadBack) {
  Canvas::ForceUpdateCanvases();
  // 350 of the 700 hidden is half way. The scroll view takes the move over as its new position
  // instead of putting the content back.
  RectTransform::Of(*content).SetAnchoredPosition({0.0f, 350.0f});
  Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.5f, 1e-4f);
  EXPECT_NEAR(ContentTop(), 690.0f + 350.0f, 1e-3f);
}

}  // namespace
}  // namespace engine
