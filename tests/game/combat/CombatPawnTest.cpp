/*
 * Checks how a pawn slides along obstacles, aims, dies and is pushed, by driving pawns in a
 * simulated world and reading back their position, aim or active state. Every case builds its own
 * world, so nothing carries over between them. The slide table makes one movement step by direct
 * call, without advancing the world, while the timed cases advance the rig's clock because delays
 * and pushes only show after frames have run. The death cases share one order: health goes to
 * zero, an explicit call starts the death, then the clock passes the disable delay.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/MathUtil.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/RaycastHit2D.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

using qvtest::CombatRig;

enum class Shape { Box, WideBox, Circle };

// One row of the slide table. Label becomes part of the test's name, so it must be unique and hold
// only characters that GoogleTest accepts there. MoveDir has length 1, which makes the requested
// step exactly one unit.
struct SlideCase {
  const char* Label;
  Shape Obstacle;
  float ObstacleRotation;  // degrees about z
  glm::vec2 MoveDir;
  glm::vec2 ExpectPosition;
};

// The pawn stands at (1.2, 0) and steps 1 unit; the obstacle is centred at (3, 0) with scale (2, 4)
// (it spans x 2..4 and y -2..2; turned half a turn its faces swap sides).
const float kDiag = std::sqrt(0.5f);
// In the first row the step (0.707, 0.707) is blocked by the face at x = 2: x stays 1.2 and y
// becomes 1 * 0.75. The free step to the left loses nothing, 1.2 - 1 = 0.2.
const SlideCase kSlides[] = {
    {"DiagonalIntoAFaceSlidesThreeQuartersAlongIt", Shape::Box, 0.0f, {kDiag, kDiag}, {1.2f, 0.75f}},
    {"DiagonalDownIntoAFaceSlidesDown", Shape::Box, 0.0f, {kDiag, -kDiag}, {1.2f, -0.75f}},
    {"StraightIntoAFaceAtPlusNinetyTurnsCounterClockwise", Shape::Box, 0.0f, {1.0f, 0.0f}, {1.2f, 0.75f}},
    {"StraightIntoAFaceAtMinusNinetyTurnsClockwise", Shape::Box, 180.0f, {1.0f, 0.0f}, {1.2f, -0.75f}},
    {"CircleObstacleStopsThePawn", Shape::Circle, 0.0f, {1.0f, 0.0f}, {1.2f, 0.0f}},
    {"PointOffTheUnitBoxStopsThePawn", Shape::WideBox, 0.0f, {1.0f, 0.0f}, {1.2f, 0.0f}},
    {"NothingInTheWayMovesTheWholeStep", Shape::Box, 0.0f, {-1.0f, 0.0f}, {0.2f, 0.0f}},
};

class SlideTest : public ::testing::TestWithParam<SlideCase> {};

TEST_P(SlideTest, FollowsTheSlideRule) {
  const SlideCase& c = GetParam();
  CombatRig rig;
  engine::GameObject* obstacle = engine::GameObject::Create("Obstacle");
  obstacle->SetLayer(QV::CombatLayers::Obstacle);
  obstacle->GetTransform().SetPosition(glm::vec3(3.0f, 0.0f, 0.0f));
  obstacle->GetTransform().SetLocalScale(glm::vec3(2.0f, 4.0f, 1.0f));
  // A half turn leaves the box covering the same area and only swaps its local faces, so the
  // opposite slide in the 180 degree row comes from the face's own axes.
  obstacle->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, c.ObstacleRotation));
  switch (c.Obstacle) {
    case Shape::Box: obstacle->AddComponent<engine::BoxCollider2D>(); break;
    // Scaled by 2, this box is 3 units wide and spans x 1.5..4.5, so its left face lies at local x
    // -0.75 instead of -0.5.
    case Shape::WideBox:
      // A box of 1.5 local units: its faces are not those of the unit box.
      obstacle->AddComponent<engine::BoxCollider2D>()->SetSize(glm::vec2(1.5f, 1.0f));
      break;
    case Shape::Circle: obstacle->AddComponent<engine::CircleCollider2D>(0.5f); break;
  }
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(1.2f, 0.0f, 0.0f));
  QV::CombatMovement2D& move = *pawn->MoveComp;
  // Move has to come first, because the step takes its direction from CurrentMoveDir. The position
  // is read without a world step in between, so it shows the result of this one call.
  move.Move(c.MoveDir);
  move.OffsetStep(move.CurrentMoveDir, 1.0f);
  const glm::vec3 at = pawn->GetTransform().Position();
  EXPECT_NEAR(at.x, c.ExpectPosition.x, 1e-4f);
  EXPECT_NEAR(at.y, c.ExpectPosition.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, SlideTest, ::testing::ValuesIn(kSlides),
                         [](const ::testing::TestParamInfo<SlideCase>& p) { return std::string(p.param.Label); });

TEST(SlideRuleTest, AStraightHitJustPastARightAngleKeepsItsSide) {
  // A straight hit on a rotated face can come out a hair beyond 90 degrees.
  engine::RaycastHit2D hit;
  qvtest::TestWorld tw;
  engine::GameObject* box = engine::GameObject::Create("Box");
  box->GetTransform().SetEulerAngles(glm::vec3(0.0f, 0.0f, 90.0f));
  auto* collider = box->AddComponent<engine::BoxCollider2D>();
  hit.Collider = collider;
  const glm::vec3 faceLocal(0.0f, 0.5f, 0.0f);
  // Turned by 90 degrees, the local point (0, 0.5) lands at world (-0.5, 0) and Right() is (0, 1).
  const glm::vec3 faceWorld = box->GetTransform().TransformPoint(faceLocal);
  hit.Point = glm::vec2(faceWorld);
  const glm::vec2 tangent(box->GetTransform().Right());
  // The pawn straight in front of the face, nudged so the angle is just over 90.
  const glm::vec2 normal(-tangent.y, tangent.x);
  // With nudge 1e-6 the pawn is at (-1.3, 1e-6) and its move is about (1, -1.25e-6), roughly
  // 0.00007 degrees past a right angle to the tangent. The slide must not flip to the other side
  // for that.
  for (float nudge : {0.0f, 1e-6f, -1e-6f}) {
    SCOPED_TRACE(nudge);
    const glm::vec2 pawnPos = hit.Point + normal * 0.8f + tangent * nudge;
    const glm::vec2 move = glm::normalize(hit.Point - pawnPos);
    const auto slide = QV::CombatMovement2D::SlideDirection(hit, pawnPos, move);
    ASSERT_TRUE(slide.has_value());
    const float a = engine::MathUtil::SignedAngle(move, *slide);
    EXPECT_NEAR(std::fabs(a), 90.0f, 0.01f);
    const float reference = engine::MathUtil::SignedAngle(hit.Point - pawnPos, tangent);
    EXPECT_EQ(a > 0.0f, reference > 0.0f) << "the side follows the rounded angle, not its last digit";
  }
}

TEST(MovementTest, APushedPawnStandingStillDoesNotSlide) {
  CombatRig rig;
  engine::GameObject* obstacle = engine::GameObject::Create("Obstacle");
  obstacle->SetLayer(QV::CombatLayers::Obstacle);
  obstacle->GetTransform().SetPosition(glm::vec3(3.0f, 0.0f, 0.0f));
  obstacle->GetTransform().SetLocalScale(glm::vec3(2.0f, 4.0f, 1.0f));
  obstacle->AddComponent<engine::BoxCollider2D>();
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(1.2f, 0.0f, 0.0f));
  // No Move call is made, so the impulse is the only thing driving the pawn. Its 0.3 upward part
  // would show up in y if the pawn slid along the face.
  pawn->MoveComp->Impulse(glm::vec2(1.0f, 0.3f), 30.0f, 0.5f);
  rig.tw.AdvanceSeconds(0.6);
  EXPECT_NEAR(pawn->GetTransform().Position().x, 1.2f, 1e-4f);
  EXPECT_NEAR(pawn->GetTransform().Position().y, 0.0f, 1e-4f);
}

TEST(MovementTest, ATinyJoystickDeflectionStopsThePawnAndItLooksAlongItsUpAxis) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  pawn->MoveComp->Move(glm::vec2(1.0f, 0.0f));
  rig.tw.StepFrames(5);
  EXPECT_TRUE(pawn->MoveComp->Moving);
  // The input is not zero, only very small, so this checks a threshold and not a comparison with
  // zero.
  pawn->MoveComp->Move(glm::vec2(1e-5f, 0.0f));
  rig.tw.Step();
  EXPECT_FALSE(pawn->MoveComp->Moving);
  const glm::vec3 up = pawn->GetTransform().Up();
  EXPECT_NEAR(pawn->MoveComp->LookAtDir.x, up.x, 1e-5f);
  EXPECT_NEAR(pawn->MoveComp->LookAtDir.y, up.y, 1e-5f);
}

TEST(MovementTest, TrackingWithATimeEndsThenLooksAlongTheMovement) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->GetTransform().SetPosition(glm::vec3(0.0f, 10.0f, 0.0f));
  pawn->Controller->StopAllRoutines();  // the controller's own aim choice would drop the target
  pawn->MoveComp->Track(target, -1.0f);
  rig.tw.AdvanceSeconds(3.0);
  EXPECT_TRUE(pawn->MoveComp->HasTrackTarget()) << "a negative time never ends";
  // The second Track replaces the endless one. The target is straight up and the movement goes
  // right, so an aim of x = 1 can only come from the movement.
  pawn->MoveComp->Track(target, 1.0f);
  pawn->MoveComp->Move(glm::vec2(1.0f, 0.0f));
  rig.tw.AdvanceSeconds(1.1);
  EXPECT_FALSE(pawn->MoveComp->HasTrackTarget());
  EXPECT_NEAR(pawn->MoveComp->LookAtDir.x, 1.0f, 1e-5f);
}

TEST(PawnDeathTest, TheDisableComesAfterTheDelayAndEndsTheDeathOnce) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  int ends = 0;
  pawn->Controller->EventOnHeroDeadEnd.Add(pawn, "probe", [&](QV::CombatPawnController*) { ++ends; });
  pawn->Health->DeltaHP(-100, 2);
  pawn->Controller->HandlePawnDeath();
  EXPECT_FALSE(pawn->ColliderTrigger->Enabled());
  // The two waits bracket the delay: the pawn is still active at 0.5 s and disabled by 1.1 s. The
  // collider check above runs before any frame, so the collider goes off at once.
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_TRUE(pawn->Owner().ActiveSelf());
  rig.tw.AdvanceSeconds(0.6);
  EXPECT_FALSE(pawn->Owner().ActiveSelf());
  EXPECT_EQ(ends, 1);
}

TEST(PawnDeathTest, ARevivedPawnInsideTheDelayStaysAndItsDeathHasNoEnd) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  int ends = 0;
  pawn->Controller->EventOnHeroDeadEnd.Add(pawn, "probe", [&](QV::CombatPawnController*) { ++ends; });
  pawn->Health->DeltaHP(-100, 2);
  pawn->Controller->HandlePawnDeath();
  rig.tw.AdvanceSeconds(0.3);
  pawn->Controller->Revive();
  rig.tw.AdvanceSeconds(1.0);
  EXPECT_TRUE(pawn->Owner().ActiveSelf());
  EXPECT_TRUE(pawn->Live());
  EXPECT_EQ(ends, 0) << "a live pawn's death does not end";
  // Reviving does not silently drop the pending disable: it still comes due, finds a live pawn,
  // logs this message and leaves the pawn active.
  EXPECT_EQ(rig.tw.Log().Count(QV::CombatPawn::kDisableLive), 1);
}

TEST(PawnDeathTest, ASecondDisableWhileOneIsPendingIsRefused) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  pawn->Health->DeltaHP(-100, 2);
  pawn->HandleDeath();
  pawn->HandleDeath();
  // One refusal for two calls means the first was accepted, so taking the health to zero had not
  // already started a disable.
  EXPECT_EQ(rig.tw.Log().Count(QV::CombatPawn::kDisableRunning), 1);
  rig.tw.AdvanceSeconds(1.1);
  EXPECT_FALSE(pawn->Owner().ActiveSelf());
}

TEST(PawnPushTest, TouchingPawnsPushEachOtherApart) {
  CombatRig rig;
  QV::CombatPawn* a = rig.Spawn(1, 1, glm::vec3(0.0f));
  QV::CombatPawn* b = rig.Spawn(2, 2, glm::vec3(1.0f, 0.0f, 0.0f));
  // Nobody moves these pawns, so any shift comes from the push. Only its direction is checked, not
  // its size.
  rig.tw.StepFrames(3);
  EXPECT_LT(a->GetTransform().Position().x, 0.0f);
  EXPECT_GT(b->GetTransform().Position().x, 1.0f);
}

}  // namespace
