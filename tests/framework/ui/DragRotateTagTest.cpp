#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiDriver.h"
#include "framework/ui/DragRotateTag.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using HBPlugin::DragRotateTag;

// The main camera looking along +z (60 degrees of view, so at depth 10 one world unit is about
// 93.5 pixels of the 1080-pixel screen), the model in front of it, and a full-screen catcher over
// the model carrying the drag component. The camera sits off the origin so that no pointer point
// of these tests turns into the zero world point, which the component reads as "no point yet".
class DragRotateTagTest : public testing::Test {
 protected:
  void SetUp() override {
    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->SetTag(engine::Camera::kMainCameraTag);
    camGo->AddComponent<engine::Camera>();
    camGo->GetTransform().SetPosition({5.0f, 3.0f, 0.0f});
    model = GameObject::Create("Mech");
    model->GetTransform().SetPosition({5.0f, 3.0f, 10.0f});

    GameObject* canvas = &engine::UI::CreateCanvas("Canvas")->Owner();
    GameObject* catcher = engine::UI::CreateElement("Preview", canvas);
    engine::RectTransform::Of(*catcher).SetSizeDelta({1920.0f, 1080.0f});
    catcher->AddComponent<engine::Image>()->SetColor(glm::vec4(0.0f));
    drag = catcher->AddComponent<DragRotateTag>();
    drag->SetHeroVisual(model);
    drag->bUseCanvasRaycater = true;
    drag->OnPointerUpEvent = [this] { ++taps; };
    drag->EventOnFastRotation.Add(drag, "count", [this] { ++fastRotations; });
  }

  // Degrees the model has turned about its up axis, in (-180, 180].
  float Yaw() const {
    float yaw = engine::MathUtil::EulerAngles(model->GetTransform().LocalRotation()).y;
    return yaw > 180.0f ? yaw - 360.0f : yaw;
  }
  // Down, two frames held still, then the finger moves by `pixels` in `steps` frames, stays one
  // frame where it got to (unless it lets go while moving) and lifts; one frame passes after.
  void Press(glm::vec2 from, glm::vec2 pixels, int steps, bool releaseMoving = false) {
    ui.PointerDown(from);
    tw.StepFrames(2);
    for (int i = 1; i <= steps; ++i) {
      ui.PointerMove(from + pixels * (static_cast<float>(i) / static_cast<float>(steps)));
      if (i < steps || !releaseMoving) tw.Step();
    }
    if (!releaseMoving) tw.Step();
    ui.PointerUp(from + pixels);
    tw.Step();
  }
  // Degrees one frame's 50-pixel movement turns the model: world units x RotationSpeed / 3.
  static float DegreesPer50Pixels() {
    const float unitsPerPixel = 2.0f * 10.0f * std::tan(engine::MathUtil::Deg2Rad * 30.0f) / 1080.0f;
    return 50.0f * unitsPerPixel * 10.0f / 3.0f;
  }

  qvtest::TestWorld tw;
  engine::UiDriver ui{tw.World()};
  GameObject* model = nullptr;
  DragRotateTag* drag = nullptr;
  int taps = 0;
  int fastRotations = 0;
  const glm::vec2 centre{960.0f, 540.0f};
};

TEST_F(DragRotateTagTest, TheMainCameraIsTakenWhenItIsCreated) {
  EXPECT_EQ(drag->Cam.Get(), engine::Camera::Main());
  EXPECT_EQ(drag->HeroVisual.Get(), model);
}

TEST_F(DragRotateTagTest, ATapWithinOneWorldUnitCallsBackAndTurnsNothing) {
  Press(centre, {60.0f, 30.0f}, 3);  // about 0.7 units
  tw.StepFrames(5);
  EXPECT_EQ(taps, 1);
  EXPECT_NEAR(Yaw(), 0.0f, 1e-4f);
}

TEST_F(DragRotateTagTest, ADragTurnsTheModelAgainstTheFingerAndIsNoTap) {
  Press(centre, {400.0f, 0.0f}, 8);  // about 4.3 units to the right, 50 pixels a frame
  tw.StepFrames(5);
  EXPECT_EQ(taps, 0);
  // The first 50-pixel frame stays within the tap radius and turns nothing; the other seven do.
  EXPECT_NEAR(Yaw(), -7.0f * DegreesPer50Pixels(), 0.01f);
  EXPECT_FALSE(drag->bMoved) << "cleared once the finger is up";
}

TEST_F(DragRotateTagTest, ReleasedWhileMovingTheModelCoastsToAStop) {
  Press(centre, {400.0f, 0.0f}, 8, true);  // lifted during the eighth 50-pixel move
  const float released = Yaw();
  EXPECT_NEAR(released, -6.0f * DegreesPer50Pixels() - 0.9f * DegreesPer50Pixels(), 0.01f)
      << "six frames of drag, then the first coasting frame";
  std::vector<float> yaw;
  for (int i = 0; i < 120; ++i) {
    tw.Step();
    yaw.push_back(Yaw());
  }
  EXPECT_LT(yaw[0], released) << "still turning after the release";
  EXPECT_LT(std::fabs(yaw[1] - yaw[0]), std::fabs(yaw[0] - released)) << "slower every frame";
  // The spin keeps 90% a frame: the whole coast is 0.9 / (1 - 0.9) = 9 frames' worth of turn.
  EXPECT_NEAR(yaw.back(), -15.0f * DegreesPer50Pixels(), 0.01f);
  EXPECT_EQ(taps, 0);
}

TEST_F(DragRotateTagTest, WithoutTheCanvasThePressMustHitTheModelWithTheRay) {
  drag->bUseCanvasRaycater = false;
  Press(centre, {400.0f, 0.0f}, 8);
  EXPECT_NEAR(Yaw(), 0.0f, 1e-4f) << "no ray test given: the ray hits nothing";
  Press(centre, {10.0f, 0.0f}, 1);
  EXPECT_EQ(taps, 0) << "a press off the model is no tap either";

  GameObject* other = GameObject::Create("Crate");
  engine::Ray seen;
  drag->PhysicsRaycast = [&](const engine::Ray& ray) {
    seen = ray;
    return other;
  };
  Press(centre, {400.0f, 0.0f}, 8);
  EXPECT_NEAR(Yaw(), 0.0f, 1e-4f) << "the ray hit something else";
  EXPECT_NEAR(seen.Direction.z, 1.0f, 1e-4f) << "a ray from the main camera through the pointer";

  drag->PhysicsRaycast = [this](const engine::Ray&) { return model; };
  Press(centre, {400.0f, 0.0f}, 8);
  EXPECT_LT(Yaw(), -10.0f);
  Press(centre, {10.0f, 0.0f}, 1);
  EXPECT_EQ(taps, 1);
}

TEST_F(DragRotateTagTest, HardFlicksInQuickSuccessionReportAFastRotation) {
  // Each flick jumps about 20 world units in one frame: 400 squared units towards 3500.
  const glm::vec2 start{20.0f, 540.0f};
  const glm::vec2 flick{1870.0f, 0.0f};
  for (int i = 0; i < 8; ++i) Press(start, flick, 1);
  EXPECT_EQ(fastRotations, 0);
  Press(start, flick, 1);
  EXPECT_EQ(fastRotations, 1) << "the ninth flick passes 3500";
  EXPECT_EQ(drag->CummulativeDeltaPosX, 0.0f) << "and the sum starts again";
}

TEST_F(DragRotateTagTest, APauseOfMoreThanTwoSecondsStartsTheSumAgain) {
  const glm::vec2 start{20.0f, 540.0f};
  const glm::vec2 flick{1870.0f, 0.0f};
  for (int i = 0; i < 5; ++i) Press(start, flick, 1);
  tw.AdvanceSeconds(2.5);
  for (int i = 0; i < 5; ++i) Press(start, flick, 1);
  EXPECT_EQ(fastRotations, 0);
}

}  // namespace
