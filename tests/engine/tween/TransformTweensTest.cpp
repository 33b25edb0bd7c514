/*
 * Checks the tweens that move, scale, rotate, punch and send a Transform along a path. Each test
 * starts tweens on the fixture's object, advances time with Run or single frames of tw.Step, and
 * compares the transform with the pose expected at that moment. Most use a linear ease so that a
 * share of the time equals a share of the way. Tweens still running would keep writing to the
 * shared transform, so they are killed before the next case sets it up again.
 */
#include "engine/tween/TransformTweens.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "TweenFixture.h"
#include "engine/core/GameObject.h"
#include "engine/math/MathUtil.h"
#include "engine/tween/Tweens.h"

namespace engine::tweentest {
namespace {

class TransformTweensTest : public TweenTest {
 protected:
  // Must stay declared before t, which is initialized from it.
  GameObject* go = GameObject::Create("Mover");
  Transform& t = go->GetTransform();

  /// Where the object's right axis (+x) points.
  glm::vec3 Right() const { return t.LocalRotation() * glm::vec3(1, 0, 0); }
};

TEST_F(TransformTweensTest, MovesOfTheWholePositionOrOneAxis) {
  GameObject* parent = GameObject::Create("Parent");
  parent->GetTransform().SetPosition({10, 0, 0});
  go->SetParent(parent, false);
  // The target is in world space: from the parent's (10, 0, 0), halfway is (12, 2, 0), which is
  // (2, 2, 0) relative to the parent.
  DOMove(t, {14, 4, 0}, 1.0f).SetEase(Ease::Linear);
  Run(0.5);
  ExpectVecNear(t.Position(), {12, 2, 0});
  ExpectVecNear(t.LocalPosition(), {2, 2, 0});
  // Without this the move would go on writing the position for another half second, against the
  // axis tweens below.
  DOKill(t);

  DOLocalMoveY(t, 0.0f, 1.0f).SetEase(Ease::Linear);
  DOLocalMoveZ(t, 4.0f, 1.0f).SetEase(Ease::Linear);
  Run(0.5);
  // Each axis tween may write its own component only; one that stored a whole vector at its start
  // would put the old x back.
  t.SetLocalPosition({-7, t.LocalPosition().y, t.LocalPosition().z});  // x is no one's: it stays
  Run(0.5);
  ExpectVecNear(t.LocalPosition(), {-7, 0, 4});
}

TEST_F(TransformTweensTest, ScaleWholeUniformOrOneAxis) {
  DOScale(t, 3.0f, 1.0f).SetEase(Ease::Linear);
  Run(0.5);
  ExpectVecNear(t.LocalScale(), {2, 2, 2});
  DOKill(t);
  DOScaleX(t, 0.0f, 0.5f).SetEase(Ease::Linear);
  // The delay lets this tween begin when the x tween ends, so it grows x from 0 back to 2 while z
  // shrinks from 2 to 1.
  DOScale(t, {2, 2, 1}, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
  Run(1.0);
  ExpectVecNear(t.LocalScale(), {2, 2, 1});
}

TEST_F(TransformTweensTest, RotationsBeyond360Degrees) {
  // 720 degrees and 0 are the same rotation, so the turns show only on the way: each 0.125 s
  // covers 90 degrees.
  DOLocalRotate(t, {0, 0, 720}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  // Two whole turns: the right axis comes round every quarter of the tween.
  const struct {
    double advance;
    glm::vec3 right;
  } times[] = {{0.125, {0, 1, 0}}, {0.125, {-1, 0, 0}}, {0.125, {0, -1, 0}},
               {0.125, {1, 0, 0}}, {0.375, {0, -1, 0}}, {0.125, {1, 0, 0}}};
  const glm::vec3 turnedBy90 = MathUtil::Euler({0, 0, 90}) * glm::vec3(1, 0, 0);
  for (const auto& step : times) {
    Run(step.advance);
    // The engine's sense of positive turns decides which way +90 takes x: follow it.
    const glm::vec3 expected = turnedBy90.y > 0.0f ? step.right : glm::vec3(step.right.x, -step.right.y, 0);
    ExpectVecNear(Right(), expected, 1e-4f);
  }
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TransformTweensTest, EndlessIncrementalSpinKeepsTurning) {
  // Each incremental loop begins where the last one ended: two loops reach 600 degrees, and half
  // of the third adds 150. With -1 loops the tween stays active without end.
  const Tween spin = DOLocalRotate(t, {0, 0, 300}, 1.0f, RotateMode::FastBeyond360)
                         .SetEase(Ease::Linear)
                         .SetLoops(-1, LoopType::Incremental);
  Run(2.5);  // 750 degrees: 30 past two whole turns
  EXPECT_NEAR(MathUtil::Angle(t.LocalRotation(), MathUtil::Euler({0, 0, 30})), 0.0f, 0.05f);
  Run(0.75);  // 975 degrees: 255 past two turns
  EXPECT_NEAR(MathUtil::Angle(t.LocalRotation(), MathUtil::Euler({0, 0, 255})), 0.0f, 0.05f);
  EXPECT_TRUE(spin.IsActive());
}

TEST_F(TransformTweensTest, FastRotationTakesTheShorterWay) {
  // 270 degrees one way is 90 the other, so the default mode passes through -45 at half time
  // rather than 135.
  DOLocalRotate(t, {0, 270, 0}, 1.0f).SetEase(Ease::Linear);
  Run(0.5);
  EXPECT_NEAR(MathUtil::Angle(t.LocalRotation(), MathUtil::Euler({0, -45, 0})), 0.0f, 0.05f);
  Run(0.5);
  EXPECT_NEAR(MathUtil::Angle(t.LocalRotation(), MathUtil::Euler({0, 270, 0})), 0.0f, 0.05f);
}

// The order of multiplication tells the modes apart: the added turn goes on the right of the start
// for the object's own axes and on the left for the outer ones. At half time it is 45 of the 90
// degrees.
TEST_F(TransformTweensTest, AxisAddModesTurnOnTopOfTheStart) {
  const glm::quat start = MathUtil::Euler({0, 90, 0});
  const struct {
    RotateMode mode;
    glm::quat expected;
  } cases[] = {
      {RotateMode::LocalAxisAdd, start * MathUtil::Euler({45, 0, 0})},
      {RotateMode::WorldAxisAdd, MathUtil::Euler({45, 0, 0}) * start},
  };
  for (const auto& c : cases) {
    t.SetLocalRotation(start);
    DOLocalRotate(t, {90, 0, 0}, 1.0f, c.mode).SetEase(Ease::Linear);
    Run(0.5);
    EXPECT_NEAR(MathUtil::Angle(t.LocalRotation(), c.expected), 0.0f, 0.05f) << static_cast<int>(c.mode);
    // The tween is only half done here and would overwrite the start rotation of the next case.
    Tweens::KillAll();
  }
}

TEST_F(TransformTweensTest, APunchSwingsAroundTheStartAndSettlesOnIt) {
  // Elasticity decides whether the swing passes the start: at 1 it goes well below it, at 0 it
  // stays on the punched side. The side changes are lower bounds, not exact counts.
  const struct {
    int vibrato;
    float elasticity;
    int minimumSideChanges;
  } cases[] = {{10, 1.0f, 6}, {3, 1.0f, 1}, {1, 0.0f, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vibrato);
    t.SetLocalScale({1, 1, 1});
    DOPunchScale(t, {0.5f, 0.5f, 0}, 1.0f, c.vibrato, c.elasticity);
    float highest = 1.0f;
    float lowest = 1.0f;
    int sideChanges = 0;
    float lastSide = 0.0f;
    for (int frame = 0; frame < 64; ++frame) {
      tw.Step(kStep);
      const float x = t.LocalScale().x;
      EXPECT_FLOAT_EQ(t.LocalScale().z, 1.0f);
      highest = std::max(highest, x);
      lowest = std::min(lowest, x);
      // Values within 0.0001 of the start keep the previous side, so rounding noise near 1 is not
      // counted as a crossing. The initial 0 means no side yet, and leaving it is not counted
      // either.
      const float side = x > 1.0001f ? 1.0f : (x < 0.9999f ? -1.0f : lastSide);
      if (lastSide != 0.0f && side != lastSide) ++sideChanges;
      lastSide = side;
    }
    ExpectVecNear(t.LocalScale(), {1, 1, 1}, 0.0f);  // exactly the start again
    EXPECT_FALSE(Tweens::IsTweening(t));
    EXPECT_NEAR(highest, 1.5f, 0.01f);
    EXPECT_GE(sideChanges, c.minimumSideChanges);
    if (c.elasticity == 0.0f) {
      EXPECT_GE(lowest, 1.0f - 1e-6f);  // never back past the start
    } else {
      EXPECT_LT(lowest, 0.9f);
    }
  }
}

// A punch returns to the scale read at its own start, not to that of an earlier one. The first is
// killed midway at an arbitrary scale, so the scale must be set before the second begins.
TEST_F(TransformTweensTest, EachPunchStartsFromTheScaleItFinds) {
  t.SetLocalScale({2, 2, 2});
  DOPunchScale(t, {1, 1, 1}, 0.5f, 10, 1.0f);
  Run(0.25);
  DOKill(t);
  t.SetLocalScale({1, 1, 1});  // each landing restarts the punch from scale 1
  DOPunchScale(t, {1, 1, 1}, 0.5f, 10, 1.0f);
  Run(0.5);
  ExpectVecNear(t.LocalScale(), {1, 1, 1}, 0.0f);
  DOPunchPosition(t, {0, 3, 0}, 0.25f);
  Run(0.0625);
  EXPECT_GT(t.LocalPosition().y, 0.5f);
  Run(0.25);
  ExpectVecNear(t.LocalPosition(), {0, 0, 0}, 0.0f);
}

TEST_F(TransformTweensTest, APathGoesThroughItsPoints) {
  t.SetPosition({0, 0, 0});
  const std::vector<glm::vec3> points = {{0, 0, 0}, {-1, 2, 0}, {4, 4, 0}};
  Tween path = DOPath(t, points, 1.0f, PathMode::TopDown2D).SetEase(Ease::Linear);
  // The same points measured the same way tell when the middle one is reached.
  const CatmullRomPath reference(points, CatmullRomPath::kDefaultResolution);
  const double middle = static_cast<double>(reference.DistanceToPoint(1) / reference.Length());
  float nearest = 1e9f;
  int frames = 0;
  // The path needs 64 frames for its second; the limit of 100 keeps a path that does not end from
  // hanging the test.
  while (path.IsActive() && frames++ < 100) {
    tw.Step(kStep);
    nearest = std::min(nearest, glm::distance(t.Position(), points[1]));
  }
  ExpectVecNear(t.Position(), points[2], 0.0f);
  EXPECT_LT(nearest, 0.15f);  // frames of 1/64 s pass within a frame's travel of it
  EXPECT_GT(middle, 0.1);
  EXPECT_LT(middle, 0.6);
}

TEST_F(TransformTweensTest, APathStartsWhereTheObjectIsWhenItStarts) {
  t.SetPosition({1, 1, 0});
  // The start is read when the delay has passed, not when the tween is created: half of the way
  // from 3 to 5 is 4, whereas from the old x of 1 it would be 3.
  DOLocalPath(t, {{5, 1, 0}}, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
  t.SetPosition({3, 1, 0});  // moved before the path starts: the path begins here
  Run(0.25);
  ExpectVecNear(t.LocalPosition(), {3, 1, 0});
  Run(0.5);
  ExpectVecNear(t.LocalPosition(), {4, 1, 0});
  Tweens::KillAll();

  // A first waypoint on the start is not a segment of its own: the object moves from frame one.
  t.SetPosition({0, 0, 0});
  DOPath(t, {{0, 0, 0}, {8, 0, 0}}, 1.0f).SetEase(Ease::Linear);
  Run(0.5);
  ExpectVecNear(t.Position(), {4, 0, 0});
}

TEST_F(TransformTweensTest, OrientedPathsTurnWithTheirMode) {
  // The path runs straight to (-3, 3, 0), so its direction is the same throughout, and only the
  // axis that is turned onto it differs by mode: up, right or forward.
  const struct {
    PathMode mode;
    glm::vec3 axis;  // the object axis that should follow the path
  } cases[] = {{PathMode::TopDown2D, {0, 1, 0}}, {PathMode::Sidescroller2D, {1, 0, 0}}, {PathMode::Full3D, {0, 0, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    t.SetPosition({0, 0, 0});
    // Identity, with w first; each case must start from it because the last one left the object
    // turned.
    t.SetRotation(glm::quat(1, 0, 0, 0));
    DOPath(t, {{-3, 3, 0}}, 1.0f, c.mode).SetEase(Ease::Linear).SetOrientToPath();
    Run(0.5);
    ExpectVecNear(t.Rotation() * c.axis, glm::normalize(glm::vec3(-1, 1, 0)), 1e-4f);
    Tweens::KillAll();
  }
  // Without orienting, or in Ignore mode, the rotation is left alone.
  t.SetRotation(glm::quat(1, 0, 0, 0));
  // Both paths run at once and compete for the position, which does not matter here because only
  // the rotation is checked.
  DOPath(t, {{5, 5, 0}}, 1.0f, PathMode::Ignore).SetOrientToPath();
  DOLocalPath(t, {{5, 5, 0}}, 1.0f, PathMode::TopDown2D);
  Run(0.5);
  EXPECT_FLOAT_EQ(MathUtil::Angle(t.Rotation(), glm::quat(1, 0, 0, 0)), 0.0f);
}

TEST_F(TransformTweensTest, IncrementalPathLoopsCarryOnFromTheEnd) {
  t.SetPosition({0, 0, 0});
  // Each loop adds the same 2 units to where the last one ended, so 1.5 loops give 2 + 1 = 3 and
  // all three give 6.
  DOPath(t, {{2, 0, 0}}, 1.0f).SetEase(Ease::Linear).SetLoops(3, LoopType::Incremental);
  Run(1.5);
  ExpectVecNear(t.Position(), {3, 0, 0});
  Run(1.5);
  ExpectVecNear(t.Position(), {6, 0, 0});
}

}  // namespace
}  // namespace engine::tweentest
