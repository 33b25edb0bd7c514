/*
 * Checks how a button's scale answers the pointer: it shrinks while pressed, springs past its rest
 * size on release, and returns early if the pointer is dragged off. UiDriver sends pointer events
 * at screen positions, TestWorld steps the frames, and the tests read the local scale between or
 * after them. The component is added to an inactive object, its fields are set, and
 * SetActive(true) then wakes it, so fields meant for its start must be written before that call.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiDriver.h"
#include "framework/ui/ButtonAnimation.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using HBPlugin::ButtonAnimation;

// A full-screen canvas (canvas units are screen pixels) with one 200 x 80 button at the centre.
class ButtonAnimationTest : public testing::Test {
 protected:
  void SetUp() override {
    canvas = &engine::UI::CreateCanvas("Canvas")->Owner();
    button = engine::UI::CreateElement("Play", canvas);
    engine::RectTransform::Of(*button).SetSizeDelta({200.0f, 80.0f});
    button->AddComponent<engine::Image>();
    button->AddComponent<engine::Button>()->OnClick.Add(button, "count", [this] { ++clicks; });
  }
  // Added last, so that fields set beforehand are seen when it wakes (as a template's are).
  ButtonAnimation* Animate(GameObject* go) {
    // The object is left inactive on return, so the caller has to activate it after setting the
    // fields, or nothing will animate.
    go->SetActive(false);
    auto* anim = go->AddComponent<ButtonAnimation>();
    return anim;
  }
  float ScaleX() const { return button->GetTransform().LocalScale().x; }
  // Steps `seconds`, writing the scale after every frame.
  std::vector<float> Sample(double seconds, const GameObject* of = nullptr) {
    const GameObject* target = of != nullptr ? of : button;
    std::vector<float> out;
    // Measured in unscaled time, so the loop also ends when the time scale is 0. The small slack
    // stops rounding in the summed frame times from adding one extra frame.
    const double end = tw.World().Clock().UnscaledTime + seconds - 1e-6;
    while (tw.World().Clock().UnscaledTime < end) {
      tw.Step();
      out.push_back(target->GetTransform().LocalScale().x);
    }
    return out;
  }

  qvtest::TestWorld tw;
  engine::UiDriver ui{tw.World()};
  GameObject* canvas = nullptr;
  GameObject* button = nullptr;
  int clicks = 0;
  // The button is 200 x 80 around this point, so it spans x 860 to 1060 and y 500 to 580, and the
  // point called away lies well outside it.
  const glm::vec2 centre{960.0f, 540.0f};
  const glm::vec2 away{100.0f, 100.0f};
};

class ButtonAnimationTimeScaleTest : public ButtonAnimationTest, public testing::WithParamInterface<float> {};

TEST_P(ButtonAnimationTimeScaleTest, AQuickPressShrinksThenSpringsPastRestAndSettlesWithinHalfASecond) {
  Animate(button);
  button->SetActive(true);
  engine::Time::SetTimeScale(GetParam());

  ui.PointerDown(centre);
  const std::vector<float> press = Sample(0.2);
  EXPECT_NEAR(press.back(), 0.95f, 1e-4f) << "pressed to 95% in 0.2 s";
  // Read from last to first, the samples must not decrease, which means that the scale never grew
  // from one frame to the next during the press. Equal neighbours pass.
  EXPECT_TRUE(std::is_sorted(press.rbegin(), press.rend())) << "shrinking all the way";

  ui.PointerUp(centre);
  EXPECT_EQ(clicks, 1);
  const std::vector<float> release = Sample(0.3);
  const auto peak = std::max_element(release.begin(), release.end());
  EXPECT_NEAR(*peak, 1.03f, 1e-3f) << "springs to 103% (read between frames)";
  // Sample 0 is taken after the first frame, hence the + 1 when turning an index into a time. The
  // release lasts 0.3 s and 60% of that is 0.18 s; the tolerance covers a peak that falls between
  // two frames.
  EXPECT_NEAR(static_cast<float>(peak - release.begin() + 1) * qvtest::TestWorld::kStep, 0.18f, 0.02f)
      << "the way out takes 60% of the release";
  EXPECT_NEAR(release.back(), 1.0f, 1e-5f) << "and back to rest at 0.5 s in all";
}

// At time scale 0 game time stands still, so the paused case passes only if the animation runs on
// unscaled time.
INSTANTIATE_TEST_SUITE_P(GameTime, ButtonAnimationTimeScaleTest, testing::Values(1.0f, 0.0f),
                         [](const testing::TestParamInfo<float>& p) { return p.param == 0.0f ? "Paused" : "Running"; });

TEST_F(ButtonAnimationTest, DraggingOffAPressedButtonPutsItBackAndTheReleaseDoesNothing) {
  ButtonAnimation* anim = Animate(button);
  button->SetActive(true);
  ui.PointerDown(centre);
  tw.AdvanceSeconds(0.1);
  // The scale must have moved visibly before the pointer leaves, because leaving a button that is
  // still at rest is ignored.
  ASSERT_LT(ScaleX(), 0.99f);

  ui.PointerMove(away);
  EXPECT_FALSE(anim->IsDown());
  const std::vector<float> back = Sample(0.1);
  EXPECT_NEAR(back.back(), 1.0f, 1e-5f) << "at rest again in 0.1 s";

  // Leaving has already undone the press, so this release must start no animation and count no
  // click.
  ui.PointerUp(away);
  const std::vector<float> after = Sample(0.4);
  EXPECT_NEAR(*std::max_element(after.begin(), after.end()), 1.0f, 1e-5f) << "no release spring";
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonAnimationTest, LeavingIsIgnoredWhileDraggingOrWhenTheScaleHasNotMoved) {
  ButtonAnimation* anim = Animate(button);
  button->SetActive(true);

  // Down and out before any frame has shrunk it: still at rest, so the press stays down.
  ui.PointerDown(centre);
  ui.PointerMove(away);
  EXPECT_TRUE(anim->IsDown());
  ui.PointerMove(centre);
  // Longer than the 0.2 s press, so reaching 0.95 shows that the press animation went on through
  // the exit and return.
  tw.AdvanceSeconds(0.25);
  ASSERT_NEAR(ScaleX(), 0.95f, 1e-4f);

  // Handed straight to the component so that the Dragging flag can be set by hand. The scale is
  // now 0.95, away from rest, so the flag is the one thing that can make it ignore this exit.
  engine::PointerEventData dragging;
  dragging.Dragging = true;
  anim->OnPointerExit(dragging);
  EXPECT_TRUE(anim->IsDown()) << "a drag (a scroll view taking the finger) does not undo the press";
  ui.PointerUp(centre);
  EXPECT_FALSE(anim->IsDown());
  const std::vector<float> release = Sample(0.3);
  EXPECT_NEAR(*std::max_element(release.begin(), release.end()), 1.03f, 1e-3f);
}

TEST_F(ButtonAnimationTest, ScalesTheChosenTransformFromItsOwnOrTheGivenStartScale) {
  struct Case {
    const char* What;
    bool SetStart;
    glm::vec3 Start;
    float Pressed;
  };
  // The visual is created at scale 2, so the first case expects 2 x 0.95 = 1.9 and its Start of 1
  // must be ignored. The second expects 3 x 0.95 = 2.85, so each result tells which start scale
  // was used.
  const Case cases[] = {
      {"its scale when created", false, glm::vec3(1.0f), 2.0f * 0.95f},
      {"the given start scale", true, glm::vec3(3.0f), 3.0f * 0.95f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case has its own world and driver, so the scale left by the first cannot affect the
    // second.
    qvtest::TestWorld world;
    engine::UiDriver driver{world.World()};
    GameObject* root = &engine::UI::CreateCanvas("Canvas")->Owner();
    GameObject* go = engine::UI::CreateElement("Shop", root);
    engine::RectTransform::Of(*go).SetSizeDelta({200.0f, 80.0f});
    go->AddComponent<engine::Image>();
    GameObject* visual = engine::UI::CreateElement("Visual", go);
    visual->GetTransform().SetLocalScale(glm::vec3(2.0f));
    go->SetActive(false);
    auto* anim = go->AddComponent<ButtonAnimation>();
    anim->transformToScale = engine::Ref<GameObject>(visual);
    anim->bSetStartScale = c.SetStart;
    anim->startScale = c.Start;
    go->SetActive(true);

    driver.PointerDown(centre);
    world.AdvanceSeconds(0.25);
    EXPECT_NEAR(visual->GetTransform().LocalScale().y, c.Pressed, 1e-4f);
    EXPECT_EQ(go->GetTransform().LocalScale(), glm::vec3(1.0f)) << "the button itself is left alone";
    driver.PointerUp(centre);
    world.AdvanceSeconds(0.35);
    // Dividing by 0.95 recovers the start scale: 1.9 gives 2 and 2.85 gives 3. The wait of 0.35 s
    // outlasts the 0.3 s release.
    EXPECT_NEAR(visual->GetTransform().LocalScale().z, c.Pressed / 0.95f, 1e-4f) << "back at the start scale";
  }
}

TEST_F(ButtonAnimationTest, WithoutScaleUpTheReleaseLeavesThePressedScale) {
  ButtonAnimation* anim = Animate(button);
  anim->isScaleUp = false;
  button->SetActive(true);
  ui.PointerDown(centre);
  tw.AdvanceSeconds(0.1);
  // Taken 0.1 s into a 0.2 s press, with no frame before the release. The later comparison can be
  // exact, because a press still running would have moved the value on towards 0.95.
  const float midway = ScaleX();
  ui.PointerUp(centre);
  tw.AdvanceSeconds(0.5);
  EXPECT_EQ(ScaleX(), midway) << "the press animation is stopped and nothing replaces it";
  EXPECT_FALSE(anim->IsTweeningInProgress());
}

TEST_F(ButtonAnimationTest, ItsAnimationEndsWithItEvenOnAnotherObject) {
  // A child of the canvas and not of the button, so it outlives the button and its scale can still
  // be read.
  GameObject* visual = engine::UI::CreateElement("Visual", canvas);
  ButtonAnimation* anim = Animate(button);
  anim->transformToScale = engine::Ref<GameObject>(visual);
  button->SetActive(true);
  ui.PointerDown(centre);
  tw.AdvanceSeconds(0.05);
  EXPECT_TRUE(anim->IsTweeningInProgress());
  engine::Destroy(button);
  // Destroy takes effect with the frame, so the scale is sampled after this step.
  tw.Step();
  const float stopped = visual->GetTransform().LocalScale().x;
  tw.AdvanceSeconds(0.3);
  EXPECT_EQ(visual->GetTransform().LocalScale().x, stopped);
  // About 0.05 s of a 0.2 s press has run, so the scale must still be above 0.95: the animation
  // stops where it is and does not jump to its end.
  EXPECT_GT(stopped, 0.95f);
}

TEST_F(ButtonAnimationTest, ACopiedButtonAnimatesItsOwnCopy) {
  // Inside the button this time, so the cloned subtree holds its own Visual for the copied
  // reference to point at.
  GameObject* visual = engine::UI::CreateElement("Visual", button);
  ButtonAnimation* anim = Animate(button);
  anim->transformToScale = engine::Ref<GameObject>(visual);
  anim->pressScalePerc = 0.5f;
  button->SetActive(true);

  GameObject* copy = engine::UI::CloneSubtree(*button, canvas);
  ASSERT_NE(copy, nullptr);
  // Moved 500 to the right, the copy spans x 1360 to 1560, clear of the original's 860 to 1060, so
  // the press below can hit just one of them.
  engine::RectTransform::Of(*copy).SetAnchoredPosition({500.0f, 0.0f});
  auto* copied = copy->GetComponent<ButtonAnimation>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->transformToScale.Get(), copy->FindChild("Visual"));
  EXPECT_EQ(copied->pressScalePerc, 0.5f);

  ui.PointerDown(centre + glm::vec2(500.0f, 0.0f));
  tw.AdvanceSeconds(0.25);
  EXPECT_NEAR(copy->FindChild("Visual")->GetTransform().LocalScale().x, 0.5f, 1e-4f);
  EXPECT_EQ(visual->GetTransform().LocalScale().x, 1.0f) << "the original is not pressed";
}

}  // namespace
