/*
 * Checks how anchors, pivot, size and position turn into pixels on a 1920 x 1080 screen, and back.
 * The tests hang rectangles under a canvas, change a layout value, the Transform, the parent or
 * the screen, and compare the outcome with figures worked out by hand. Layout and Transform
 * describe the same placement, so a write through one has to show in the other. Positions count
 * from the lower-left corner of the screen, y upwards.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UiTestScene.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

using qvtest::MakeCanvas;
using qvtest::MakeRect;

class RectTransformTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
  GameObject* canvas = MakeCanvas();
};

// The size is the distance between the anchors plus SizeDelta, and the anchored position is the
// pivot's distance from the anchor. In the top-right case the anchor is (1160, 640), which puts
// the pivot at (1150, 620) and the lower-left corner at (1050, 570). In the case with the inset
// the width is 400 - 20 = 380.
TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRectangleInItsParent) {
  struct Case {
    const char* What;
    glm::vec2 AnchorMin, AnchorMax, Pivot, SizeDelta, Anchored;
    Rect Expected;  // on screen
  };
  // The parent is 400 x 200, its lower-left corner at (760, 440).
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {{910, 515}, {100, 50}}},
      {"top-right corner, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {{1050, 570}, {100, 50}}},
      {"stretched with 10 inset all round", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {{770, 450}, {380, 180}}},
      {"stretched across the bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 5}, {{760, 445}, {400, 30}}},
      {"pivot lower-left at the centre anchor",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {100, 50},
       {0, 0},
       {{960, 540}, {100, 50}}},
  };
  GameObject* parent = MakeRect("Parent", canvas, {400.0f, 200.0f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    GameObject* go = UI::CreateElement("Child", parent);
    RectTransform& rect = RectTransform::Of(*go);
    rect.SetLayout(c.AnchorMin, c.AnchorMax, c.Pivot, c.SizeDelta, c.Anchored);
    const Rect onScreen = rect.GetWorldRect();
    EXPECT_TRUE(qvtest::NearVec2(onScreen.Min, c.Expected.Min));
    EXPECT_TRUE(qvtest::NearVec2(onScreen.Size, c.Expected.Size));
    // Offsets are the corners' distances from their anchors; setting them back changes nothing.
    const glm::vec2 offsetMin = rect.OffsetMin();
    const glm::vec2 offsetMax = rect.OffsetMax();
    rect.SetOffsetMin(offsetMin);
    rect.SetOffsetMax(offsetMax);
    EXPECT_TRUE(qvtest::NearVec2(rect.GetWorldRect().Min, c.Expected.Min));
    DestroyImmediate(go);
  }
}

TEST_F(RectTransformTest, OffsetsResizeAgainstTheAnchors) {
  GameObject* list = MakeRect("Viewport", canvas, {400.0f, 600.0f});
  RectTransform& rect = RectTransform::Of(*list);
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
  // With the anchors on the canvas corners both offsets start at zero. Lowering the upper one by
  // 140 must leave the lower edge where it is, so the rectangle runs from y 0 to 940.
  rect.SetOffsetMax({0.0f, -140.0f});
  const Rect onScreen = rect.GetWorldRect();
  EXPECT_TRUE(qvtest::NearVec2(onScreen.Min, glm::vec2(0.0f, 0.0f)));
  EXPECT_TRUE(qvtest::NearVec2(onScreen.Size, glm::vec2(1920.0f, 1080.0f - 140.0f)))
      << "a top offset lowers only the top edge";
  EXPECT_TRUE(qvtest::NearVec2(rect.OffsetMin(), glm::vec2(0.0f)));
}

TEST_F(RectTransformTest, ChildrenFollowTheirAnchorsWhenTheParentOrTheScreenChanges) {
  GameObject* panel = MakeRect("Panel", canvas, {400.0f, 200.0f});
  GameObject* corner = UI::CreateElement("Corner", panel);
  RectTransform::Of(*corner).SetLayout({1, 1}, {1, 1}, {1, 1}, {50, 50}, {0, 0});
  GameObject* hud = UI::CreateElement("Hud", canvas);
  RectTransform::Of(*hud).SetLayout({0, 1}, {0, 1}, {0, 1}, {300, 100}, {20, -20});

  // The panel grows about its centre (960, 540) to 800 x 400, so its upper-right corner, where the
  // child is anchored, lands at (960 + 400, 540 + 200).
  RectTransform::Of(*panel).SetSizeDelta({800.0f, 400.0f});
  EXPECT_TRUE(qvtest::NearVec2(RectTransform::Of(*corner).GetWorldRect().Max(), glm::vec2(1360.0f, 740.0f)));
  EXPECT_TRUE(qvtest::NearVec2(RectTransform::Of(*corner).AnchoredPosition(), glm::vec2(0.0f)));

  Screen::SetSize(1280, 720);
  Canvas::ForceUpdateCanvases();
  auto* canvasComponent = canvas->GetComponent<Canvas>();
  EXPECT_NEAR(canvasComponent->ScaleFactor(), 2.0f / 3.0f, 1e-5f) << "both sides are two thirds of 1920 x 1080";
  EXPECT_TRUE(qvtest::NearVec2(RectTransform::Of(*canvas).GetWorldRect().Size, glm::vec2(1280.0f, 720.0f)));
  // In canvas units the element starts 20 from the left and ends 20 + 100 = 120 below the top. At
  // a scale of 2/3 that is x 13.33 and y 720 - 80 = 640.
  const Rect hudRect = RectTransform::Of(*hud).GetWorldRect();
  EXPECT_TRUE(qvtest::NearVec2(hudRect.Min, glm::vec2(20.0f * 2 / 3, 720.0f - 120.0f * 2 / 3)));
  EXPECT_TRUE(qvtest::NearVec2(hudRect.Size, glm::vec2(200.0f, 100.0f * 2 / 3)))
      << "sizes in canvas units scale with the canvas";
}

// The width and height ratios are blended as powers: widthRatio^(1 - match) * heightRatio^match.
// At 3840 x 540 the ratios are 2 and 0.5, so a match of 0.5 gives 1, where a plain average would
// give 1.25. At 960 x 1080 the result is the square root of 0.5 * 1.
TEST_F(RectTransformTest, CanvasScaleBlendsWidthAndHeightGeometrically) {
  struct Case {
    int Width, Height;
    float Match;
    float Scale;
  };
  const Case cases[] = {
      {1920, 1080, 0.5f, 1.0f}, {3840, 2160, 0.5f, 2.0f}, {3840, 540, 0.5f, 1.0f},
      {3840, 540, 0.0f, 2.0f},  {3840, 540, 1.0f, 0.5f},  {960, 1080, 0.5f, 0.70710678f},
  };
  auto* canvasComponent = canvas->GetComponent<Canvas>();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " match " << c.Match);
    Screen::SetSize(c.Width, c.Height);
    canvasComponent->SetMatchWidthOrHeight(c.Match);
    EXPECT_NEAR(canvasComponent->ScaleFactor(), c.Scale, 1e-5f);
  }
  canvasComponent->SetReferenceResolution({0.0f, 1080.0f});
  EXPECT_FLOAT_EQ(canvasComponent->ScaleFactor(), 1.0f) << "a degenerate reference scales by 1";
  canvasComponent->SetScaleMode(Canvas::ScaleMode::ConstantPixelSize);
  canvasComponent->SetConstantScaleFactor(-3.0f);
  EXPECT_FLOAT_EQ(canvasComponent->ScaleFactor(), 1.0f);
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheAnchoredPosition) {
  GameObject* panel = MakeRect("Panel", canvas, {400.0f, 200.0f});
  GameObject* go = UI::CreateElement("Item", panel);
  RectTransform& rect = RectTransform::Of(*go);
  rect.SetLayout({0, 1}, {0, 1}, {0.5f, 0.5f}, {40, 40}, {30, -30});
  // Seen from the panel's centre the upper-left anchor is at (-200, 100), and adding (30, -30)
  // gives the local position. The reverse is checked next: a local position of (-100, 0) lies
  // (100, -100) from that anchor.
  EXPECT_TRUE(qvtest::NearVec2(glm::vec2(go->GetTransform().LocalPosition()), glm::vec2(-170.0f, 70.0f)));

  go->GetTransform().SetLocalPosition({-100.0f, 0.0f, 5.0f});  // a tween of the local position
  EXPECT_TRUE(qvtest::NearVec2(rect.AnchoredPosition(), glm::vec2(100.0f, -100.0f)));
  EXPECT_FLOAT_EQ(go->GetTransform().LocalPosition().z, 5.0f) << "z is the Transform's own";

  // Moving to another parent keeping the world position, then resizing that parent.
  GameObject* other = MakeRect("Other", canvas, {200.0f, 200.0f}, {500.0f, 0.0f});
  const glm::vec3 world = go->GetTransform().Position();
  go->SetParent(other, true);
  EXPECT_TRUE(qvtest::NearVec2(glm::vec2(go->GetTransform().Position()), glm::vec2(world)));
  // Keeping the world position changes the anchored position, as the item now measures from
  // another parent's corner. The new value is stored so that the resize and the move back can be
  // checked against it.
  const glm::vec2 anchored = rect.AnchoredPosition();
  RectTransform::Of(*other).SetSizeDelta({300.0f, 300.0f});
  EXPECT_TRUE(qvtest::NearVec2(rect.AnchoredPosition(), anchored))
      << "the new parent's resize keeps the anchored position";

  // Moving without keeping the world position keeps the anchored position instead.
  go->SetParent(panel, false);
  EXPECT_TRUE(qvtest::NearVec2(rect.AnchoredPosition(), anchored));
}

// Hit tests follow the turned shape, while GetWorldRect gives the upright box around it. At 45
// degrees the tips lie 70.7 from the centre, so 65 straight up is inside. The point (45, 45) lies
// 63.6 out along the normal of a side, past the half side of 50.
TEST_F(RectTransformTest, HitTestsFollowRotationAndScale) {
  GameObject* go = MakeRect("Diamond", canvas, {100.0f, 100.0f});
  go->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 45.0f});
  const RectTransform& rect = RectTransform::Of(*go);
  EXPECT_TRUE(rect.ContainsScreenPoint({960.0f, 540.0f + 65.0f})) << "a tip of the diamond";
  EXPECT_FALSE(rect.ContainsScreenPoint({960.0f + 45.0f, 540.0f + 45.0f})) << "a corner of the unturned square";
  EXPECT_NEAR(rect.GetWorldRect().Size.x, 100.0f * std::sqrt(2.0f), 1e-3f);

  go->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
  go->GetTransform().SetLocalScale({2.0f, 0.5f, 1.0f});
  // Scaled by 2 and 0.5 the half sides are 100 and 25, so 90 across is inside and 30 up is
  // outside.
  EXPECT_TRUE(rect.ContainsScreenPoint({960.0f + 90.0f, 540.0f}));
  EXPECT_FALSE(rect.ContainsScreenPoint({960.0f, 540.0f + 30.0f}));
  go->GetTransform().SetLocalScale({0.0f, 1.0f, 1.0f});
  EXPECT_FALSE(rect.ContainsScreenPoint({960.0f, 540.0f})) << "a squashed rectangle has no inside";
  EXPECT_FALSE(rect.ContainsScreenPoint({std::nanf(""), 540.0f}));
}

}  // namespace
}  // namespace engine
