/*
 * Follows an attention animator that is switched off while its button is held and back on after
 * the release. Tests send pointer events, advance the clock and read the animator's enabled flag
 * through Animating. With a press animation on the button the restart waits for the release
 * spring, and that wait can be cancelled by another press or by turning the attention off; without
 * one the restart is immediate.
 */
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiDriver.h"
#include "framework/ui/ButtonAnimation.h"
#include "framework/ui/NeedClickButton.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using HBPlugin::NeedClickButton;

// A button with the press animation (release 0.3 s) and an attention animator on a child.
class NeedClickButtonTest : public testing::Test {
 protected:
  void SetUp() override {
    GameObject* canvas = &engine::UI::CreateCanvas("Canvas")->Owner();
    button = engine::UI::CreateElement("Play", canvas);
    engine::RectTransform::Of(*button).SetSizeDelta({200.0f, 80.0f});
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>();
    GameObject* glow = engine::UI::CreateElement("Glow", button);
    animator = glow->AddComponent<engine::Animator>();
    // Kept inactive until the animator reference is set, so both components wake on a finished
    // button.
    button->SetActive(false);
    button->AddComponent<HBPlugin::ButtonAnimation>();
    attention = button->AddComponent<NeedClickButton>();
    attention->ButtonAnimator = engine::Ref<engine::Animator>(animator);
    button->SetActive(true);
  }
  bool Animating() const { return animator->Enabled(); }

  qvtest::TestWorld tw;
  engine::UiDriver ui{tw.World()};
  GameObject* button = nullptr;
  engine::Animator* animator = nullptr;
  NeedClickButton* attention = nullptr;
  const glm::vec2 centre{960.0f, 540.0f};
};

TEST_F(NeedClickButtonTest, PausesWhileHeldAndResumesOnceTheReleaseSpringHasPlayed) {
  ui.PointerDown(centre);
  EXPECT_FALSE(Animating());
  tw.AdvanceSeconds(1.0);
  EXPECT_FALSE(Animating()) << "off for as long as the finger stays";
  ui.PointerUp(centre);
  // 0.28 s lies just inside the 0.3 s spring, and the 0.04 s added below make 0.32 s, just past
  // it.
  tw.AdvanceSeconds(0.28);
  EXPECT_FALSE(Animating()) << "not while the 0.3 s release spring plays";
  tw.AdvanceSeconds(0.04);
  EXPECT_TRUE(Animating());
}

TEST_F(NeedClickButtonTest, ASecondPressDuringTheReleaseIsNotSwitchedBackOnUnderTheFinger) {
  // The first release would restart the animator at 0.3 s. The second press comes at 0.2 s and is
  // held until 0.7 s, so a restart that was not cancelled would show up under the finger.
  ui.Click(centre);
  tw.AdvanceSeconds(0.2);
  ui.PointerDown(centre);
  tw.AdvanceSeconds(0.5);
  EXPECT_FALSE(Animating());
  EXPECT_FALSE(attention->IsRestartPending());
  ui.PointerUp(centre);
  tw.AdvanceSeconds(0.32);
  EXPECT_TRUE(Animating());
}

TEST_F(NeedClickButtonTest, TurnedOffForeverPressesNoLongerBringItBackUntilTurnedOn) {
  ui.Click(centre);
  // Makes sure a restart is really waiting; otherwise the check after 0.5 s would pass without
  // anything having been dropped.
  ASSERT_TRUE(attention->IsRestartPending());
  attention->TurnOffForever();
  EXPECT_FALSE(attention->bIsOn);
  EXPECT_FALSE(Animating());
  tw.AdvanceSeconds(0.5);
  EXPECT_FALSE(Animating()) << "the pending restart was dropped";
  ui.Click(centre);
  tw.AdvanceSeconds(0.5);
  EXPECT_FALSE(Animating());

  // Takes effect at once, with no press or frame in between.
  attention->TurnOn();
  EXPECT_TRUE(Animating());
  ui.PointerDown(centre);
  EXPECT_FALSE(Animating()) << "follows presses again";
  ui.PointerUp(centre);
}

TEST_F(NeedClickButtonTest, WithoutAPressAnimationItResumesOnRelease) {
  // A separate world, because the fixture's button, which has the press animation, sits at the
  // same screen centre.
  qvtest::TestWorld world;
  engine::UiDriver driver{world.World()};
  GameObject* canvas = &engine::UI::CreateCanvas("Canvas")->Owner();
  GameObject* go = engine::UI::CreateElement("Plain", canvas);
  engine::RectTransform::Of(*go).SetSizeDelta({200.0f, 80.0f});
  go->AddComponent<engine::Image>();
  auto* anim = go->AddComponent<engine::Animator>();
  auto* need = go->AddComponent<NeedClickButton>();
  need->ButtonAnimator = engine::Ref<engine::Animator>(anim);
  driver.PointerDown(centre);
  EXPECT_FALSE(anim->Enabled());
  driver.PointerUp(centre);
  // Checked without a step after the release: with no spring to wait for, the animator is back
  // within the same call.
  EXPECT_TRUE(anim->Enabled());
}

}  // namespace
