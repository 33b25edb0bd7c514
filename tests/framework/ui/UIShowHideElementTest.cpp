/*
 * Checks the element that slides and scales a banner between a hidden and a shown pose and can
 * switch it off once hidden. The fixture leaves the banner inactive in its hidden pose and stops
 * the game's clock, so the tweens here run on unscaled time. A new Show or Hide stops the tweens
 * of the one before, and Show(true) first jumps to the hidden pose. Each run takes 0.3 s after any
 * delay.
 */
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "PanelTestScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "framework/ui/UIShowHideElement.h"

namespace {

using HBPlugin::UIShowHideElement;
using qvtest::panels::kTick;
using qvtest::panels::MakeRect;
using qvtest::panels::PanelFixture;

const glm::vec2 kHidden{0.0f, -300.0f};
const glm::vec2 kShown{0.0f, 200.0f};

// A banner that slides up from below the screen and grows from half size; linear, so that
// positions mid-way are easy to name. The game's time is paused: the element must not care.
class UIShowHideElementTest : public PanelFixture {
 protected:
  UIShowHideElementTest() {
    engine::Time::SetTimeScale(0.0f);
    engine::GameObject* go = MakeRect("Banner", canvas, {400.0f, 100.0f}, kHidden);
    element = go->AddComponent<UIShowHideElement>();
    element->bMove = true;
    element->HiddenPosition = kHidden;
    element->ShownPosition = kShown;
    element->bScale = true;
    element->HiddenScale = glm::vec3(0.5f, 0.5f, 1.0f);
    element->ShownScale = glm::vec3(1.0f);
    element->Ease = engine::Ease::Linear;
    go->GetTransform().SetLocalScale(element->HiddenScale);
    go->SetActive(false);
  }

  glm::vec2 Position() const { return element->Rect()->AnchoredPosition(); }
  float Scale() const { return element->Owner().GetTransform().LocalScale().x; }

  UIShowHideElement* element = nullptr;
};

TEST_F(UIShowHideElementTest, ShowSlidesInFromTheHiddenPoseAndHideSlidesBackAndSwitchesOff) {
  element->Owner().SetActive(true);
  // Neither pose, so that a jump to the hidden one can be told from staying put.
  element->Rect()->SetAnchoredPosition({0.0f, 0.0f});
  element->Owner().SetActive(false);

  element->Show(true);
  Mark();
  EXPECT_TRUE(element->Owner().ActiveSelf());
  EXPECT_EQ(Position(), kHidden) << "from hidden: it jumps there first";
  RunTo(0.1875);
  // 0.1875 / 0.3 = 0.625 of the way: y is -300 + 0.625 x 500 = 12.5 and the scale 0.8125.
  const float part = 0.1875f / 0.3f;
  EXPECT_NEAR(Position().y, kHidden.y + part * (kShown.y - kHidden.y), 1e-3f);
  EXPECT_NEAR(Scale(), 0.5f + part * 0.5f, 1e-4f);
  RunTo(0.3);
  EXPECT_EQ(Position(), kShown);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);

  element->Hide(false);
  Mark();
  RunTo(0.3 - kTick);
  EXPECT_TRUE(element->Owner().ActiveSelf());
  RunTo(0.3);
  EXPECT_EQ(Position(), kHidden);
  EXPECT_FLOAT_EQ(Scale(), 0.5f);
  EXPECT_FALSE(element->Owner().ActiveSelf());
}

TEST_F(UIShowHideElementTest, WithoutDisableAfterHideItStaysActiveAtTheHiddenPose) {
  element->DisableAfterHide = false;
  element->Show(true);
  Run(0.3);
  element->Hide(true);
  Run(0.3);
  EXPECT_TRUE(element->Owner().ActiveSelf());
  EXPECT_EQ(Position(), kHidden);
}

TEST_F(UIShowHideElementTest, TheLastCallDecidesThePoseEvenMidWay) {
  element->Show(true);
  Run(0.15);
  // One tween slides and one scales. Four after the hide would mean that both directions pull at
  // the banner together.
  EXPECT_EQ(engine::Tweens::ActiveCount(), 2);
  element->Hide(false);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 2) << "the show's slide and growth were stopped";
  const float from = Position().y;
  Frames(1);
  EXPECT_LT(Position().y, from) << "heading down at once";
  Run(0.6);
  EXPECT_EQ(Position(), kHidden) << "the show's slide does not carry on after a hide";
  EXPECT_FALSE(element->Owner().ActiveSelf());

  element->Show(true);
  Run(0.3);
  element->Hide(false);
  Run(0.15);
  // The hide has 0.15 s left here, and the 0.6 s that follow outlast it, so a leftover switch-off
  // would have struck before the checks.
  element->Show(false);
  Run(0.6);
  EXPECT_EQ(Position(), kShown);
  EXPECT_TRUE(element->Owner().ActiveSelf()) << "the interrupted hide does not switch it off later";
}

TEST_F(UIShowHideElementTest, TheDelayHoldsEveryTween) {
  element->Delay = 0.2f;
  element->Show(true);
  Mark();
  RunTo(0.2 - kTick);
  EXPECT_EQ(Position(), kHidden);
  EXPECT_FLOAT_EQ(Scale(), 0.5f);
  // 0.2 s of delay and 0.3 s of movement end at 0.5 s; the tick is slack for rounding.
  RunTo(0.5 + kTick);
  EXPECT_EQ(Position(), kShown);
}

}  // namespace
