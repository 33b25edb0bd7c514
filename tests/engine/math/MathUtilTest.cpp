/*
 * Checks the scalar, angle and rotation helpers of MathUtil, mostly through tables of inputs and
 * expected results. The scalar tests concentrate on halves, the int limits, NaN and crossed or
 * empty ranges. The angle and rotation tests fix the conventions: degrees, a left-handed world
 * with y up and z forward, and Euler turns applied as roll, pitch, then yaw. Several of them use
 * one helper to check another, such as Angle to measure what RotateTowards and Slerp return, so a
 * fault in one can show up as a failure in the test of another.
 */
#include "engine/math/MathUtil.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

namespace engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

const glm::vec3 kRight(1.0f, 0.0f, 0.0f);
const glm::vec3 kUp(0.0f, 1.0f, 0.0f);
const glm::vec3 kForward(0.0f, 0.0f, 1.0f);

// The tolerance is absolute and applies to each component, which suits the unit-sized vectors used
// here but would be too strict for large ones.
void ExpectVecNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(MathUtilRoundingTest, RoundToIntHalvesToEvenAndSaturates) {
  // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while the floats next to 2.5
  // on either side round normally. 8388609 is 2^23 + 1: adding 0.5 to it in float already rounds
  // to 8388610, so a floor(x + 0.5) approach fails there. Values beyond int stop at its limits,
  // because converting them directly would be undefined behaviour, and NaN gives 0.
  const struct {
    float value;
    int expected;
  } cases[] = {
      {0.5f, 0},
      {1.5f, 2},
      {2.5f, 2},
      {3.5f, 4},
      {-0.5f, 0},
      {-1.5f, -2},
      {-2.5f, -2},
      {2.4999998f, 2},
      {2.5000002f, 3},
      {-2.5000002f, -3},
      {8388609.0f, 8388609},  // odd and whole, past the last float with a fractional part
      {16777216.0f, 16777216},
      {2147483520.0f, 2147483520},  // largest float below 2^31
      {2147483648.0f, INT_MAX},
      {-2147483648.0f, INT_MIN},
      {1e20f, INT_MAX},
      {-1e20f, INT_MIN},
      {kInf, INT_MAX},
      {-kInf, INT_MIN},
      {kNaN, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MathUtil::RoundToInt(c.value), c.expected) << c.value;
  }
}

TEST(MathUtilRoundingTest, FloorAndCeilRoundOutwardAndSaturate) {
  // Negative values show the difference from truncation: -1.2 floors to -2, and -0.5 floors to -1
  // but has a ceiling of 0. The last row is the largest float that fits an int, so it must pass
  // through without being saturated.
  const struct {
    float value;
    int floor;
    int ceil;
  } cases[] = {
      {1.2f, 1, 2},
      {-1.2f, -2, -1},
      {-0.5f, -1, 0},
      {3.0f, 3, 3},
      {-0.0f, 0, 0},
      {1e20f, INT_MAX, INT_MAX},
      {-1e20f, INT_MIN, INT_MIN},
      {kInf, INT_MAX, INT_MAX},
      {kNaN, 0, 0},
      {2147483520.0f, 2147483520, 2147483520},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MathUtil::FloorToInt(c.value), c.floor) << c.value;
    EXPECT_EQ(MathUtil::CeilToInt(c.value), c.ceil) << c.value;
  }
}

TEST(MathUtilRoundingTest, RoundKeepsFloats) {
  EXPECT_EQ(MathUtil::Round(2.5f), 2.0f);
  EXPECT_EQ(MathUtil::Round(-3.5f), -4.0f);
  // Far beyond the range of int, so rounding by way of an int would not return it unchanged.
  EXPECT_EQ(MathUtil::Round(1e30f), 1e30f);
  EXPECT_TRUE(std::isnan(MathUtil::Round(kNaN)));
}

TEST(MathUtilScalarTest, ApproximatelyScalesWithMagnitude) {
  // The tolerance is a millionth of the larger magnitude, but at least 8 * FLT_EPSILON, about
  // 9.5e-7. So 5e-7 counts as equal to 0 and 1e-6 does not. Near 1e6 the tolerance is about 1,
  // which accepts a difference of 0.5 and rejects 2. The FLT_MAX row makes the difference overflow
  // to infinity, which must still count as different.
  const struct {
    float a;
    float b;
    bool expected;
  } cases[] = {
      {1.0f, 1.0f + 1e-7f, true}, {0.0f, 5e-7f, true},        // floor of 8 * FLT_EPSILON near zero
      {0.0f, 1e-6f, false},       {1e6f, 1e6f + 0.5f, true},  // a millionth of a million
      {1e6f, 1e6f + 2.0f, false}, {-1.0f, 1.0f, false},      {kNaN, kNaN, false}, {FLT_MAX, -FLT_MAX, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MathUtil::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(MathUtil::Approximately(c.b, c.a), c.expected) << "symmetric";
  }
}

TEST(MathUtilScalarTest, ClampChecksTheMinimumFirst) {
  EXPECT_EQ(MathUtil::Clamp(5.0f, 0.0f, 3.0f), 3.0f);
  EXPECT_EQ(MathUtil::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
  EXPECT_EQ(MathUtil::Clamp(5.0f, 10.0f, 0.0f), 10.0f);  // crossed bounds: min wins
  EXPECT_EQ(MathUtil::Clamp(7, 1, 4), 4);
  EXPECT_EQ(MathUtil::Clamp01(1.5f), 1.0f);
  EXPECT_EQ(MathUtil::Clamp01(-0.5f), 0.0f);
}

TEST(MathUtilScalarTest, InterpolationHelpers) {
  EXPECT_EQ(MathUtil::Lerp(2.0f, 4.0f, 0.5f), 3.0f);
  // Lerp limits the fraction to 1 and stops at 4, while the unclamped form below goes on to 2 + 2
  // * 2 = 6.
  EXPECT_EQ(MathUtil::Lerp(2.0f, 4.0f, 2.0f), 4.0f);
  EXPECT_EQ(MathUtil::LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
  EXPECT_EQ(MathUtil::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
  EXPECT_EQ(MathUtil::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
  // Equal ends would mean dividing by zero; the answer is defined as 0.
  EXPECT_EQ(MathUtil::InverseLerp(2.0f, 2.0f, 9.0f), 0.0f);
  EXPECT_EQ(MathUtil::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_EQ(MathUtil::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
  EXPECT_EQ(MathUtil::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);  // never past the target
}

TEST(MathUtilScalarTest, RepeatPingPongAndDeltaAngle) {
  // Repeat wraps into the range from 0 up to but not including length, so -1 with length 3 gives
  // 2, and 3 gives 0. PingPong folds over twice the length: 4 has passed the turning point at 3 by
  // 1 and comes back to 2. A length of 0 gives 0 for both instead of NaN.
  const struct {
    float t;
    float length;
    float repeat;
    float pingPong;
  } cases[] = {
      {7.0f, 3.0f, 1.0f, 1.0f}, {-1.0f, 3.0f, 2.0f, 1.0f}, {4.0f, 3.0f, 1.0f, 2.0f},
      {3.0f, 3.0f, 0.0f, 3.0f}, {0.5f, 0.0f, 0.0f, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(MathUtil::Repeat(c.t, c.length), c.repeat) << c.t << " " << c.length;
    EXPECT_FLOAT_EQ(MathUtil::PingPong(c.t, c.length), c.pingPong) << c.t << " " << c.length;
  }
  // The result is the shorter way round, above -180 and up to 180. From 350 to 10 is +20 across
  // the wrap, and a half turn is reported as +180 whichever side the target is given on.
  const struct {
    float current;
    float target;
    float delta;
  } angles[] = {
      {350.0f, 10.0f, 20.0f},  {10.0f, 350.0f, -20.0f}, {0.0f, 180.0f, 180.0f},
      {0.0f, -180.0f, 180.0f}, {0.0f, 540.0f, 180.0f},  {-720.0f, 45.0f, 45.0f},
  };
  for (const auto& a : angles) {
    EXPECT_FLOAT_EQ(MathUtil::DeltaAngle(a.current, a.target), a.delta) << a.current << " -> " << a.target;
  }
}

TEST(MathUtilAngleTest, SignedAngleInThePlaneIsCounterClockwisePositive) {
  // Only directions matter, so the lengths vary between the rows. A zero vector has no direction
  // and gives 0 rather than NaN.
  const struct {
    glm::vec2 from;
    glm::vec2 to;
    float expected;
  } cases[] = {
      {{1.0f, 0.0f}, {0.0f, 1.0f}, 90.0f},   {{0.0f, 1.0f}, {1.0f, 0.0f}, -90.0f},
      {{1.0f, 1.0f}, {-1.0f, 1.0f}, 90.0f},  {{1.0f, 0.0f}, {1.0f, 0.0f}, 0.0f},
      {{1.0f, 0.0f}, {-1.0f, 0.0f}, 180.0f},  // exactly opposite: +180, never -180
      {{0.0f, -2.0f}, {0.0f, 5.0f}, 180.0f}, {{3.0f, 0.0f}, {1.0f, -1.0f}, -45.0f},
      {{0.0f, 0.0f}, {1.0f, 0.0f}, 0.0f},  // no direction
  };
  for (const auto& c : cases) {
    const float angle = MathUtil::SignedAngle(c.from, c.to);
    EXPECT_NEAR(angle, c.expected, 1e-4f)
        << "(" << c.from.x << "," << c.from.y << ") -> (" << c.to.x << "," << c.to.y << ")";
    // The lower bound is strict and the upper one is not, so opposite vectors have a single
    // answer.
    EXPECT_GT(angle, -180.0f);
    EXPECT_LE(angle, 180.0f);
  }
}

TEST(MathUtilAngleTest, SignedAngleAboutAnAxisMatchesAngleAxis) {
  // Turning `from` by the signed angle about the axis must land on `to`: this ties the sign
  // of SignedAngle to the rotation convention of AngleAxis.
  const struct {
    glm::vec3 from;
    glm::vec3 to;
    glm::vec3 axis;
    float expected;
  } cases[] = {
      {kForward, kRight, kUp, 90.0f},  {kForward, kRight, -kUp, -90.0f}, {kRight, kForward, kUp, -90.0f},
      {kForward, -kUp, kRight, 90.0f}, {kRight, kUp, kForward, 90.0f},
  };
  // The first two rows differ only in the sign of the axis, which turns 90 into -90.
  for (const auto& c : cases) {
    const float angle = MathUtil::SignedAngle(c.from, c.to, c.axis);
    EXPECT_NEAR(angle, c.expected, 1e-4f);
    ExpectVecNear(MathUtil::AngleAxis(angle, c.axis) * c.from, c.to);
  }
}

TEST(MathUtilAngleTest, UnsignedAngleIsPreciseForNearlyParallelVectors) {
  EXPECT_NEAR(MathUtil::Angle(kRight, kUp), 90.0f, 1e-5f);
  EXPECT_NEAR(MathUtil::Angle(kRight, -kRight), 180.0f, 1e-5f);
  // 1e-4 rad is 0.0057296 degrees; the float acos of the cosine would give 0 or 0.0198.
  EXPECT_NEAR(MathUtil::Angle(glm::vec3(1.0f, 0.0f, 0.0f), glm::vec3(1.0f, 1e-4f, 0.0f)), 0.0057296f, 1e-6f);
  // A zero vector has no direction, so the angle is exactly 0 and not NaN.
  EXPECT_EQ(MathUtil::Angle(glm::vec3(0.0f), kUp), 0.0f);
  // Squared lengths of huge vectors overflow a float; the angle must still come out.
  EXPECT_NEAR(MathUtil::Angle(glm::vec3(1e30f, 0.0f, 0.0f), glm::vec3(0.0f, 1e30f, 0.0f)), 90.0f, 1e-4f);
}

TEST(MathUtilRotationTest, SingleAxisTurnsFollowTheLeftHandedWorld) {
  // A positive yaw turns forward to the right, a positive pitch turns forward down, and a positive
  // roll turns right up. The other rotation tests build on these signs.
  ExpectVecNear(MathUtil::Euler({0.0f, 90.0f, 0.0f}) * kForward, kRight);
  ExpectVecNear(MathUtil::Euler({90.0f, 0.0f, 0.0f}) * kForward, -kUp);
  ExpectVecNear(MathUtil::Euler({0.0f, 0.0f, 90.0f}) * kRight, kUp);
  ExpectVecNear(MathUtil::AngleAxis(90.0f, kUp) * kForward, kRight);
  ExpectVecNear(MathUtil::AngleAxis(90.0f, kUp * 5.0f) * kForward, kRight);  // axis normalised
  const glm::quat identity = MathUtil::AngleAxis(45.0f, glm::vec3(0.0f));
  // A zero axis cannot be normalised, so the result is the identity. The glm constructor takes w
  // first.
  EXPECT_EQ(identity, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(MathUtilRotationTest, EulerAppliesRollThenPitchThenYaw) {
  // Each case gives a different answer under any other order.
  ExpectVecNear(MathUtil::Euler({90.0f, 90.0f, 0.0f}) * kUp, kRight);
  // Roll takes right to up, then pitch takes up to forward. With pitch first, right would stay put
  // and the roll would leave it pointing up.
  ExpectVecNear(MathUtil::Euler({90.0f, 0.0f, 90.0f}) * kRight, kForward);
  ExpectVecNear(MathUtil::Euler({0.0f, 90.0f, 90.0f}) * kRight, kUp);
}

TEST(MathUtilRotationTest, EulerAnglesInvertEuler) {
  // Angles come back from 0 up to but not including 360, so -10 returns as 350, 735 as 15 and -90
  // as 270. The pitches stay within 90 degrees either way, where each rotation has only one such
  // set of angles.
  const struct {
    glm::vec3 input;
    glm::vec3 expected;
  } cases[] = {
      {{10.0f, 20.0f, 30.0f}, {10.0f, 20.0f, 30.0f}},     {{-10.0f, -10.0f, 0.0f}, {350.0f, 350.0f, 0.0f}},
      {{45.0f, 200.0f, 300.0f}, {45.0f, 200.0f, 300.0f}}, {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
      {{89.0f, 10.0f, 20.0f}, {89.0f, 10.0f, 20.0f}},     {{0.0f, 720.0f + 15.0f, -90.0f}, {0.0f, 15.0f, 270.0f}},
  };
  for (const auto& c : cases) {
    const glm::vec3 angles = MathUtil::EulerAngles(MathUtil::Euler(c.input));
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_GE(angles[axis], 0.0f);
      EXPECT_LT(angles[axis], 360.0f);
      // Compared as a turn, because an angle that should be 0 may come back as 359.999.
      EXPECT_NEAR(MathUtil::DeltaAngle(angles[axis], c.expected[axis]), 0.0f, 2e-3f)
          << "axis " << axis << " of (" << c.input.x << "," << c.input.y << "," << c.input.z << ")";
    }
  }
}

TEST(MathUtilRotationTest, EulerAnglesAtGimbalLockStillDescribeTheSameRotation) {
  // With the pitch at 90 or -90, yaw and roll turn about the same line and only their combined
  // effect can be recovered. The input angles therefore cannot be expected back, and the test
  // compares rotations instead.
  for (const glm::vec3 input : {glm::vec3(90.0f, 30.0f, 40.0f), glm::vec3(-90.0f, 10.0f, 70.0f)}) {
    const glm::quat rotation = MathUtil::Euler(input);
    const glm::vec3 angles = MathUtil::EulerAngles(rotation);
    // The roll is fixed at exactly 0, and the yaw carries the whole combined turn.
    EXPECT_EQ(angles.z, 0.0f);
    EXPECT_LT(MathUtil::Angle(MathUtil::Euler(angles), rotation), 0.05f);
  }
}

TEST(MathUtilRotationTest, LookRotationPointsForwardAndKeepsUp) {
  const glm::quat look = MathUtil::LookRotation(kRight);
  ExpectVecNear(look * kForward, kRight);
  ExpectVecNear(look * kUp, kUp);

  const glm::vec3 diagonal = glm::normalize(glm::vec3(1.0f, 1.0f, 1.0f));
  // The direction is three units long, so this also shows that forward need not be normalised by
  // the caller.
  const glm::quat tilted = MathUtil::LookRotation(diagonal * 3.0f, kUp);
  ExpectVecNear(tilted * kForward, diagonal);
  EXPECT_NEAR((tilted * kRight).y, 0.0f, 1e-5f);  // right stays level

  // Facing backwards is a half turn, where the quaternion's w is 0, so a conversion that divides
  // by w would fail here.
  ExpectVecNear(MathUtil::LookRotation(-kForward) * kForward, -kForward);
  EXPECT_EQ(MathUtil::LookRotation(glm::vec3(0.0f)), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  // Looking straight up leaves no sideways direction from `up`; forward must still hold.
  const glm::quat straightUp = MathUtil::LookRotation(kUp, kUp);
  ExpectVecNear(straightUp * kForward, kUp);
  // Checks that the fallback is still a unit quaternion; a degenerate one would scale the vectors
  // it turns.
  EXPECT_NEAR(glm::length(straightUp), 1.0f, 1e-6f);
}

TEST(MathUtilRotationTest, AngleBetweenRotations) {
  const glm::quat a = MathUtil::Euler({0.0f, 30.0f, 0.0f});
  const glm::quat b = MathUtil::Euler({0.0f, 100.0f, 0.0f});
  // Both are pure yaws, so the angle between them is 100 - 30 = 70.
  EXPECT_NEAR(MathUtil::Angle(a, b), 70.0f, 1e-4f);
  EXPECT_NEAR(MathUtil::Angle(a, -a), 0.0f, 1e-6f);  // same rotation, other sign
  // The half angle is 0.005 degrees, whose cosine rounds to 1 in float, so taking the arc cosine
  // of w would give 0.
  EXPECT_NEAR(MathUtil::Angle(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), MathUtil::AngleAxis(0.01f, kUp)), 0.01f, 1e-5f);
  EXPECT_NEAR(MathUtil::Angle(glm::quat(1.0f, 0.0f, 0.0f, 0.0f), MathUtil::AngleAxis(180.0f, kUp)), 180.0f, 1e-4f);
}

TEST(MathUtilRotationTest, RotateTowardsStepsByAtMostTheLimit) {
  const glm::quat from = MathUtil::Euler({0.0f, 0.0f, 0.0f});
  const glm::quat to = MathUtil::Euler({0.0f, 90.0f, 0.0f});
  const glm::quat step = MathUtil::RotateTowards(from, to, 30.0f);
  // One step covers 30 of the 90 degrees and leaves 60.
  EXPECT_NEAR(MathUtil::Angle(from, step), 30.0f, 1e-3f);
  EXPECT_NEAR(MathUtil::Angle(step, to), 60.0f, 1e-3f);
  // The whole turn is 90 degrees, so a limit of 90 or more must return the target itself, exactly
  // and not merely close to it.
  EXPECT_EQ(MathUtil::RotateTowards(from, to, 90.0f), to);
  EXPECT_EQ(MathUtil::RotateTowards(from, to, 500.0f), to);
  // The shorter way round even when the target is stored with the opposite sign.
  const glm::quat flipped = MathUtil::RotateTowards(from, -to, 30.0f);
  EXPECT_NEAR(MathUtil::Angle(flipped, step), 0.0f, 1e-3f);
}

TEST(MathUtilRotationTest, SlerpClampsAndFindsTheMidpoint) {
  const glm::quat a = MathUtil::Euler({0.0f, 0.0f, 0.0f});
  const glm::quat b = MathUtil::Euler({0.0f, 120.0f, 0.0f});
  // Halfway to 120 degrees is a yaw of 60, compared by where each rotation sends forward.
  ExpectVecNear(MathUtil::Slerp(a, b, 0.5f) * kForward, MathUtil::Euler({0.0f, 60.0f, 0.0f}) * kForward);
  // A fraction of 2 is limited to 1 and ends at b, while the unclamped form below goes on to 1.5 *
  // 120 = 180 degrees.
  EXPECT_NEAR(MathUtil::Angle(MathUtil::Slerp(a, b, 2.0f), b), 0.0f, 1e-3f);
  EXPECT_NEAR(MathUtil::Angle(MathUtil::SlerpUnclamped(a, b, 1.5f), MathUtil::Euler({0.0f, 180.0f, 0.0f})), 0.0f,
              1e-3f);
}

}  // namespace
}  // namespace engine
