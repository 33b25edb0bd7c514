// Wheel steering on the wheeled base: the steered wheels follow the movement's angle from the
// base's forward, and the spinning wheels run only while the pawn moves.
#include "game/core/mechvisual/BuggyWheelRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "engine/math/MathUtil.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/mechvisual/MechVisualTestSupport.h"

namespace {

using Davud::BuggyWheelRotation;

// Stands in for the pawn's movement: a test sets Direction and the component reads it back on its
// next frame. The squared length is compared with 1e-10, so a vector shorter than 1e-5 counts as
// standing still.
class FakeMove : public Davud::AMovement2D {
 public:
  glm::vec2 Direction{0.0f};
  glm::vec2 GetMoveDirection() const override { return Direction; }
  bool IsMoving() const override { return glm::dot(Direction, Direction) >= 1e-10f; }
};

TEST(BuggyWheelSignedAngleTest, SignFollowsTheCrossProductAndTinyVectorsGiveZero) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    glm::vec2 From;
    glm::vec2 To;
    float Degrees;
  };
  // Counter-clockwise is positive and length plays no part. For (0, 2) to (-1, 1) the cross
  // product is 0 * 1 - 2 * -1 = 2 and the dot product is 2, hence +45. A NaN must come out as 0,
  // because EXPECT_NEAR fails on a NaN result.
  const Case cases[] = {{{1, 0}, {0, 1}, 90.0f},   {{1, 0}, {0, -1}, -90.0f},      {{0, 1}, {1, 0}, -90.0f},
                        {{1, 0}, {-1, 0}, 180.0f}, {{1, 0}, {3, 0}, 0.0f},         {{0, 2}, {-1, 1}, 45.0f},
                        {{0, 0}, {1, 0}, 0.0f},    {{1e-8f, 0}, {1e-8f, 0}, 0.0f}, {{1, 0}, {nan, 0}, 0.0f}};
  for (const Case& c : cases) {
    EXPECT_NEAR(BuggyWheelRotation::SignedAngle(c.From, c.To), c.Degrees, 1e-3f)
        << c.From.x << "," << c.From.y << " -> " << c.To.x << "," << c.To.y;
  }
}

class BuggyWheelRotationTest : public qvtest::MechVisualTest {
 protected:
  BuggyWheelRotationTest() {
    // The base is created straight from its template, with no mech around it, so the component is
    // tested alone.
    base_ = Assets().Instantiate(Davud::Mech::GetPartAddress(qvtest::EType::BASE, "Base_Wheels_01"));
    // Stood in the battle plane: the base's forward points along +y.
    base_->GetTransform().SetLocalRotation(engine::MathUtil::Euler(glm::vec3(-90.0f, 0.0f, 0.0f)));
    wheels_ = base_->GetComponent<BuggyWheelRotation>();
    // The movement lives on a separate object and stays unknown to the wheels until a test passes
    // it to BeginPlay.
    move_ = engine::GameObject::Create("Pawn")->AddComponent<FakeMove>();
  }

  float Yaw(const engine::Ref<engine::GameObject>& wheel) const {
    // DeltaAngle brings the Euler angle into a signed range, so a wheel at 300 degrees reads as
    // -60.
    return engine::MathUtil::DeltaAngle(0.0f, engine::MathUtil::EulerAngles(wheel->GetTransform().LocalRotation()).y);
  }
  int SpinnersEnabled() const {
    int n = 0;
    for (const auto& spinner : wheels_->RotatedWheels) n += spinner->Enabled() ? 1 : 0;
    return n;
  }

  engine::GameObject* base_ = nullptr;
  BuggyWheelRotation* wheels_ = nullptr;
  FakeMove* move_ = nullptr;
};

TEST_F(BuggyWheelRotationTest, TemplateWiresBothSteeredWheelsAndEverySpinner) {
  ASSERT_NE(wheels_, nullptr);
  EXPECT_TRUE(wheels_->LeftWheel);
  EXPECT_TRUE(wheels_->RightWheel);
  EXPECT_EQ(wheels_->RotatedWheels.size(), 4u);
  const glm::vec3 forward = base_->GetTransform().Forward();
  // The steering cases measure their angles from +y, so they hold only if the base's forward
  // really points there.
  ASSERT_NEAR(forward.y, 1.0f, 1e-5f);
}

TEST_F(BuggyWheelRotationTest, WithoutAMovementNothingChanges) {
  tw_.StepFrames(3);
  // The count is read and not assumed: what matters is that it stays the same without BeginPlay.
  const int spinning = SpinnersEnabled();
  // This is 90 degrees off the base's forward, so any steering would show clearly in the yaw.
  move_->Direction = {1.0f, 0.0f};
  tw_.StepFrames(10);
  EXPECT_NEAR(Yaw(wheels_->LeftWheel), 0.0f, 1e-4f);
  EXPECT_EQ(SpinnersEnabled(), spinning);
}

TEST_F(BuggyWheelRotationTest, SteeredWheelsTurnTwiceTheMovementAngleTheOtherWayAndStayWhenStraight) {
  wheels_->BeginPlay(move_);
  struct Case {
    float MoveDegrees;  // counter-clockwise from the base's forward
    float WheelYaw;     // where the steered wheels settle
  };
  // The order matters, as each case starts from the yaw the last one left. The final straight move
  // therefore expects 40, kept from the -20 case, and not a return to 0.
  const Case cases[] = {{0.0f, 0.0f}, {30.0f, -60.0f}, {-20.0f, 40.0f}, {0.0f, 40.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.MoveDegrees);
    const float r = glm::radians(c.MoveDegrees);
    // This is +y turned counter-clockwise by r: 30 degrees gives about (-0.5, 0.87).
    move_->Direction = glm::vec2(-std::sin(r), std::cos(r));
    // A frame covers just a share of the remaining turn, so the wheels need many frames to come
    // within the tolerance.
    tw_.StepFrames(240);
    EXPECT_NEAR(Yaw(wheels_->LeftWheel), c.WheelYaw, 0.05f);
    EXPECT_NEAR(Yaw(wheels_->RightWheel), c.WheelYaw, 0.05f);
  }
}

TEST_F(BuggyWheelRotationTest, OneFrameMovesTheWheelsByTheFrameShareOfTheTurn) {
  wheels_->BeginPlay(move_);
  const float r = glm::radians(30.0f);
  move_->Direction = glm::vec2(-std::sin(r), std::cos(r));
  tw_.Step();
  const float t = qvtest::TestWorld::kStep * wheels_->TurningSpeed;
  const glm::quat target = engine::MathUtil::AngleAxis(-60.0f, glm::vec3(0.0f, 1.0f, 0.0f));
  // The expected value is a normalized linear blend from the identity, where the wheel starts, to
  // the target at -2 * 30 degrees. A spherical blend would differ slightly.
  const glm::quat expected = glm::normalize(glm::quat(1.0f, 0.0f, 0.0f, 0.0f) * (1.0f - t) + target * t);
  const glm::quat actual = wheels_->LeftWheel->GetTransform().LocalRotation();
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f);
}

TEST_F(BuggyWheelRotationTest, SpinnersRunOnlyWhileMoving) {
  wheels_->BeginPlay(move_);
  move_->Direction = {0.0f, 1.0f};
  tw_.Step();
  EXPECT_EQ(SpinnersEnabled(), 4);
  move_->Direction = {0.0f, 0.0f};
  tw_.Step();
  EXPECT_EQ(SpinnersEnabled(), 0);
  // More idle frames show that the spinners stay off once they have been stopped.
  tw_.StepFrames(5);
  EXPECT_EQ(SpinnersEnabled(), 0);
  move_->Direction = {0.5f, 0.5f};
  tw_.Step();
  EXPECT_EQ(SpinnersEnabled(), 4);
}

}  // namespace
