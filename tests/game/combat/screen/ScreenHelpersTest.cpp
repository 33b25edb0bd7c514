/*
 * Checks three small scene helpers by setting their fields, stepping a test world and reading the
 * transform or material they drive. The follower copies a target's position plus an offset, the
 * tint pulse swings a renderer's colour between two values, and the aspect component blends an
 * object's pose by the main camera's aspect. Fields have to be set before the step that first uses
 * them, so the rigs either build the object inactive or fill it in before stepping. Degenerate
 * inputs, such as a pulse without length or a range without span, must still give finite results.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/screen/AspectRatioTransform.h"
#include "game/combat/screen/Follower.h"
#include "game/combat/screen/MaterialTintPulsing.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace {

// True when none of the four components is infinite or NaN.
bool Finite(const glm::vec4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// The pawn at (3, -2, 0) with offset (0, 0, -1) puts the follower at (3, -2, -1). Disabling clears
// the target, so after being enabled again the follower ignores the pawn's move to (9, 9, 0) until
// someone sets FollowMe anew.
TEST(FollowerTest, KeepsToItsTargetWithTheOffsetAndForgetsItWhenDisabled) {
  qvtest::TestWorld tw;
  engine::GameObject* pawn = engine::GameObject::Create("Pawn");
  auto* follower = engine::GameObject::Create("Shield")->AddComponent<QV::Follower>();
  follower->FollowOffset = {0.0f, 0.0f, -1.0f};
  follower->FollowMe = pawn;
  pawn->GetTransform().SetPosition({3.0f, -2.0f, 0.0f});
  tw.Step();
  EXPECT_EQ(follower->GetTransform().Position(), glm::vec3(3.0f, -2.0f, -1.0f));
  follower->Owner().SetActive(false);
  EXPECT_FALSE(follower->FollowMe);
  follower->Owner().SetActive(true);
  pawn->GetTransform().SetPosition({9.0f, 9.0f, 0.0f});
  tw.Step();
  EXPECT_EQ(follower->GetTransform().Position(), glm::vec3(3.0f, -2.0f, -1.0f)) << "a reused effect stays put";
}

// Drives one renderer from red to blue and back. Shared is kept so a test can check that the pulse
// left the common material alone.
struct PulseRig {
  qvtest::TestWorld tw;
  engine::MeshRenderer* Renderer = nullptr;
  QV::MaterialTintPulsing* Pulse = nullptr;
  std::shared_ptr<engine::Material> Shared = engine::Material::Create("Standard", "Shared");

  explicit PulseRig(float pulseTime) {
    engine::GameObject* go = engine::GameObject::Create("Crystal");
    // Inactive until the renderer, colours and pulse time are set, so the component does not start
    // on default values.
    go->SetActive(false);
    Renderer = go->AddComponent<engine::MeshRenderer>();
    Renderer->SetSharedMaterial(Shared);
    Pulse = go->AddComponent<QV::MaterialTintPulsing>();
    Pulse->Renderer = Renderer;
    Pulse->Color1 = {1.0f, 0.0f, 0.0f, 1.0f};
    Pulse->Color2 = {0.0f, 0.0f, 1.0f, 1.0f};
    Pulse->PulseTime = pulseTime;
    go->SetActive(true);
  }
  // Reads the renderer's own material, the one the pulse tints, and not Shared.
  glm::vec4 Colour() { return Renderer->Material()->Color(); }
};

TEST(MaterialTintPulsingTest, StartsAtTheSecondColourAndSwingsBackAndForth) {
  PulseRig rig(1.0f);
  rig.tw.Step();
  EXPECT_EQ(rig.Colour(), rig.Pulse->Color2);
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_NEAR(rig.Colour().r, 0.5f, 0.05f);
  EXPECT_NEAR(rig.Colour().b, 0.5f, 0.05f);
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_NEAR(rig.Colour().r, 1.0f, 0.05f) << "reaches the first colour after one pulse";
  rig.tw.AdvanceSeconds(1.0);
  EXPECT_NEAR(rig.Colour().b, 1.0f, 0.05f) << "and goes back";
  EXPECT_EQ(rig.Shared->Color(), glm::vec4(1.0f)) << "only this renderer's own material changes";
}

// Called in the middle of a leg: the colour that leg started from becomes the one the next leg
// ends at.
TEST(MaterialTintPulsingTest, SwitchColorTurnsTheLegAround) {
  PulseRig rig(1.0f);
  rig.tw.StepFrames(2);
  const glm::vec4 start = rig.Pulse->StartColor;
  rig.Pulse->SwitchColor();
  EXPECT_EQ(rig.Pulse->EndColor, start);
}

struct PulseTimeCase {
  const char* Label;
  float PulseTime;
};

class MaterialTintPulseTimeTest : public ::testing::TestWithParam<PulseTimeCase> {};

// With no usable leg length there is nothing to blend over, so each frame must show exactly one of
// the two colours. Dividing by the pulse time would give a non-finite or out-of-range mix instead.
TEST_P(MaterialTintPulseTimeTest, ColoursStayFiniteAndBetweenTheTwo) {
  PulseRig rig(GetParam().PulseTime);
  for (int i = 0; i < 20; ++i) {
    rig.tw.Step();
    const glm::vec4 c = rig.Colour();
    ASSERT_TRUE(Finite(c)) << "frame " << i;
    EXPECT_TRUE(c == rig.Pulse->Color1 || c == rig.Pulse->Color2) << "a leg without length shows its end colour";
  }
}

INSTANTIATE_TEST_SUITE_P(Times, MaterialTintPulseTimeTest,
                         ::testing::Values(PulseTimeCase{"Zero", 0.0f}, PulseTimeCase{"Negative", -1.0f}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// ExpectBlend is 0 for the left pose and 1 for the right pose.
struct AspectCase {
  const char* Label;
  glm::vec2 Range;
  float Aspect;
  float ExpectBlend;
};

class AspectRatioTransformTest : public ::testing::TestWithParam<AspectCase> {};

TEST_P(AspectRatioTransformTest, PoseFollowsTheScreensAspect) {
  qvtest::TestWorld tw;
  engine::GameObject* eye = engine::GameObject::Create("Main Camera");
  // The tag marks this camera as the main one; the pose component is given no camera directly.
  eye->SetTag(engine::Camera::kMainCameraTag);
  eye->AddComponent<engine::Camera>()->SetAspect(GetParam().Aspect);
  engine::GameObject* go = engine::GameObject::Create("Banner");
  go->SetActive(false);
  auto* pose = go->AddComponent<QV::AspectRatioTransform>();
  pose->AspectRange = GetParam().Range;
  pose->bModifyPosition = true;
  pose->LeftPos = {0.0f, 0.0f, 0.0f};
  pose->RightPos = {10.0f, -4.0f, 2.0f};
  pose->bModifyRotation = true;
  pose->LeftRot = {0.0f, 0.0f, 0.0f};
  pose->RightRot = {0.0f, 0.0f, 60.0f};
  go->SetActive(true);
  tw.Step();
  const float c = GetParam().ExpectBlend;
  const glm::vec3 at = go->GetTransform().Position();
  ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
  EXPECT_NEAR(at.x, 10.0f * c, 1e-4f);
  EXPECT_NEAR(at.y, -4.0f * c, 1e-4f);
  const glm::quat expected = engine::MathUtil::Euler({0.0f, 0.0f, 60.0f * c});
  // A quaternion and its negative describe the same turn, so the absolute dot product is compared
  // with 1.
  EXPECT_NEAR(std::fabs(glm::dot(go->GetTransform().LocalRotation(), expected)), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(pose->CurrentAspect, GetParam().Aspect);
}

// Inside the range the blend is (1.75 - 1.5) / (2.0 - 1.5) = 0.5, and outside it is clamped. A
// range of 1.8 to 1.8 would divide by zero, so it acts as a threshold: below 1.8 is left, 1.8 and
// above is right.
INSTANTIATE_TEST_SUITE_P(Aspects, AspectRatioTransformTest,
                         ::testing::Values(AspectCase{"WiderThanTheRangeUsesTheRightPose", {1.5f, 2.0f}, 2.2f, 1.0f},
                                           AspectCase{"MidRangeIsHalfway", {1.5f, 2.0f}, 1.75f, 0.5f},
                                           AspectCase{"NarrowerUsesTheLeftPose", {1.5f, 2.0f}, 1.2f, 0.0f},
                                           AspectCase{"ZeroSpanBelowIsLeft", {1.8f, 1.8f}, 1.5f, 0.0f},
                                           AspectCase{"ZeroSpanAtIsRight", {1.8f, 1.8f}, 1.8f, 1.0f},
                                           AspectCase{"ZeroSpanAboveIsRight", {1.8f, 1.8f}, 2.4f, 1.0f}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// AspectRange keeps its default here, which must map 1.5 to the left pose and 2.0 to the right
// one. Without bUpdateOnUpdate the pose taken in the first step stays, even though the camera
// changes.
TEST(AspectRatioTransformTest, FollowsAChangeOnlyWhenAskedToUpdate) {
  qvtest::TestWorld tw;
  engine::GameObject* eye = engine::GameObject::Create("Main Camera");
  eye->SetTag(engine::Camera::kMainCameraTag);
  auto* camera = eye->AddComponent<engine::Camera>();
  camera->SetAspect(1.5f);
  for (const bool update : {false, true}) {
    SCOPED_TRACE(update);
    // The previous pass left the camera at 2.0, so it is put back before the new banner takes its
    // first pose.
    camera->SetAspect(1.5f);
    auto* pose = engine::GameObject::Create("Banner")->AddComponent<QV::AspectRatioTransform>();
    pose->bModifyPosition = true;
    pose->RightPos = {10.0f, 0.0f, 0.0f};
    pose->bUpdateOnUpdate = update;
    tw.Step();
    EXPECT_FLOAT_EQ(pose->GetTransform().Position().x, 0.0f);
    camera->SetAspect(2.0f);
    tw.Step();
    EXPECT_FLOAT_EQ(pose->GetTransform().Position().x, update ? 10.0f : 0.0f);
  }
}

}  // namespace
