/*
 * Runs two turning components in a small test world and compares the resulting rotations with ones
 * computed by quaternion products. A component is configured first and starts on the next step of
 * the fixture's world. Continuous spin is checked over sixty frames, with game time stopped and at
 * a speed near zero. The one-off turn is checked for happening once, and its random angles are
 * sampled directly, without a step.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/MathUtil.h"
#include "framework/effects/Rotate.h"
#include "framework/effects/RotateOnStart.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::MathUtil;
using HBPlugin::ESpace;

// Rotations equal up to sign, within a hundredth of a degree or so.
testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b) {
  // The dot product is the cosine of half the angle between the two. A quaternion and its negation
  // describe the same turn, so the absolute value is compared.
  if (std::fabs(glm::dot(a, b)) > 1.0f - 1e-7f) return testing::AssertionSuccess();
  return testing::AssertionFailure() << MathUtil::Angle(a, b) << " degrees apart";
}

class RotateTest : public testing::Test {
 protected:
  // A wheel under a hub tilted 90 degrees about x, so the wheel's own axes differ from the world's.
  GameObject* MakeWheel() {
    GameObject* hub = GameObject::Create("Hub");
    hub->GetTransform().SetLocalRotation(MathUtil::Euler({90.0f, 0.0f, 0.0f}));
    return GameObject::Create("Wheel", hub);
  }

  qvtest::TestWorld tw;
};

TEST_F(RotateTest, SpinsAtItsSpeedAboutItsOwnOrTheWorldsAxes) {
  for (ESpace space : {ESpace::Self, ESpace::World}) {
    SCOPED_TRACE(space == ESpace::Self ? "Self" : "World");
    // A fresh hub and wheel for each space, so the second pass does not start from the first one's
    // rotation.
    GameObject* wheel = MakeWheel();
    const glm::quat startWorld = wheel->GetTransform().Rotation();
    auto* spin = wheel->AddComponent<HBPlugin::Rotate>();
    spin->RotateSpeed = {0.0f, 90.0f, 0.0f};
    spin->Space = space;
    tw.Step();  // starts; the first update turns it by one frame
    // One frame plus 59 make 60, which at 90 degrees a second give the quarter turn.
    tw.StepFrames(59);
    const glm::quat quarter = MathUtil::Euler({0.0f, 90.0f, 0.0f});
    // Multiplying on the right turns about the wheel's own axes, on the left about the world's.
    // The hub's tilt makes the two products differ, so a mixed-up order fails.
    const glm::quat expected = space == ESpace::Self ? startWorld * quarter : quarter * startWorld;
    EXPECT_TRUE(SameRotation(wheel->GetTransform().Rotation(), expected)) << "a quarter turn in one second";
  }
}

TEST_F(RotateTest, ItFollowsGameTimeAndAZeroSpinSwitchesItselfOff) {
  GameObject* wheel = GameObject::Create("Wheel");
  auto* spin = wheel->AddComponent<HBPlugin::Rotate>();
  spin->RotateSpeed = {0.0f, 0.0f, 45.0f};
  tw.Step();
  const glm::quat before = wheel->GetTransform().Rotation();
  // Frames still run at scale 0 but game time stands still, so the wheel must not move.
  engine::Time::SetTimeScale(0.0f);
  tw.StepFrames(30);
  EXPECT_TRUE(SameRotation(wheel->GetTransform().Rotation(), before)) << "paused with the game";

  auto* still = GameObject::Create("Still")->AddComponent<HBPlugin::Rotate>();
  // Not exactly zero, so the component has to allow a small tolerance when it decides that there
  // is nothing to spin.
  still->RotateSpeed = {1e-6f, 0.0f, 0.0f};
  // Time runs again before the new component starts, so its switching off comes from its speed and
  // not from the pause.
  engine::Time::SetTimeScale(1.0f);
  tw.Step();
  EXPECT_FALSE(still->Enabled());
  tw.StepFrames(10);
  EXPECT_FALSE(still->Enabled()) << "and stays so";
  EXPECT_TRUE(SameRotation(still->GetTransform().Rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
}

TEST_F(RotateTest, RotateOnStartTurnsOnceByItsAngles) {
  GameObject* wheel = MakeWheel();
  const glm::quat startLocal = wheel->GetTransform().LocalRotation();
  auto* once = wheel->AddComponent<HBPlugin::RotateOnStart>();
  once->Angles = {10.0f, 20.0f, 30.0f};
  once->Space = ESpace::Self;
  tw.Step();
  const glm::quat turned = wheel->GetTransform().LocalRotation();
  EXPECT_TRUE(SameRotation(turned, startLocal * MathUtil::Euler({10.0f, 20.0f, 30.0f})));
  tw.StepFrames(10);
  EXPECT_TRUE(SameRotation(wheel->GetTransform().LocalRotation(), turned)) << "only once";
}

TEST_F(RotateTest, RandomAnglesStayWithinTheirRangePerAxis) {
  GameObject* crate = GameObject::Create("Crate");
  auto* once = crate->AddComponent<HBPlugin::RotateOnStart>();
  once->bRandomBetween = true;
  once->Angles = {0.0f, 90.0f, -30.0f};
  for (bool negatives : {false, true}) {
    SCOPED_TRACE(negatives ? "with negatives" : "from zero");
    once->bUseNegativesInRandom = negatives;
    // The bounds start inverted, so the first sample replaces both.
    glm::vec3 low(1e9f);
    glm::vec3 high(-1e9f);
    // If the draws are even, 400 of them practically surely reach the outer ten degrees: on [-90,
    // 90] each has a chance of 1 in 18, so missing them all is about 1 in 10 billion.
    for (int i = 0; i < 400; ++i) {
      const glm::vec3 a = once->PickAngles();
      low = glm::min(low, a);
      high = glm::max(high, a);
    }
    EXPECT_EQ(low.x, 0.0f);
    EXPECT_EQ(high.x, 0.0f) << "an axis of 0 never turns";
    EXPECT_GE(low.y, negatives ? -90.0f : 0.0f);
    EXPECT_LE(high.y, 90.0f);
    EXPECT_LT(low.y, negatives ? -80.0f : 10.0f) << "the range is used, not a corner of it";
    EXPECT_GT(high.y, 80.0f);
    if (negatives) {
      EXPECT_GE(low.z, -30.0f);
      EXPECT_LE(high.z, 30.0f);
      EXPECT_GT(high.z, 25.0f) << "[-A, A] for a negative A too";
    } else {
      EXPECT_GE(low.z, -30.0f);
      EXPECT_LE(high.z, 0.0f) << "between 0 and a negative A";
    }
  }
}

}  // namespace
