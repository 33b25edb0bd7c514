/*
 * Checks the shared random generator in three ways: exact sequences for known seeds, edge cases of
 * the integer and float ranges, and statistics over many draws. Control runs from a seed or a
 * hand-built state, through draws that each advance the one static state, to comparisons on the
 * results. Order matters, since an extra draw shifts everything after it. Statistical tests seed
 * first, so their outcome is repeatable and the tolerances need only suit that sequence. The
 * fixture's helper runs the output function backwards to reach float end points that random draws
 * would rarely hit.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <vector>

namespace engine {
namespace {

// Every test leaves the process-wide generator as it found it.
class RandomTest : public ::testing::Test {
 protected:
  // Pairing this with TearDown restores the state even when a failed ASSERT cuts the test body
  // short.
  void SetUp() override { saved_ = Random::GetState(); }
  void TearDown() override { Random::SetState(saved_); }

  // A state whose next NextUInt() is `output`. xoshiro128** outputs rotl(s1 * 5, 7) * 9,
  // which is invertible, so the end points of the float mappings can be reached on demand
  // instead of hoping for a 1 in 16 million draw.
  static Random::State StateWhoseNextOutputIs(std::uint32_t output) {
    // Unsigned arithmetic wraps modulo 2^32, where 0x38E38E39 * 9 = 2 * 2^32 + 1, so multiplying
    // by it undoes the * 9. The steps of the output function are undone in reverse order: * 9,
    // then the rotation, then * 5.
    const std::uint32_t rotated = output * 0x38E38E39u;  // inverse of 9
    const std::uint32_t product = (rotated >> 7) | (rotated << 25);
    Random::State state;
    // The output depends on the second word alone; the others are arbitrary but non-zero. That
    // matters for output 0, where the second word becomes 0 and the state must still not be all
    // zero.
    state.Words = {0x12345678u, product * 0xCCCCCCCDu, 0x9ABCDEF0u, 0x0F1E2D3Cu};  // 1/5
    return state;
  }

 private:
  Random::State saved_;
};

// Integer, float and circle draws are interleaved so that the whole order of consumption is
// compared, not just one kind of call. The neighbouring seed 2025 must give a different list.
TEST_F(RandomTest, ASeedAlwaysGivesTheSameMixedSequence) {
  auto draw = []() {
    std::vector<float> values;
    for (int i = 0; i < 50; ++i) {
      values.push_back(static_cast<float>(Random::Range(-1000, 1000)));
      values.push_back(Random::Range(-3.0f, 8.0f));
      const glm::vec2 p = Random::InsideUnitCircle();
      values.push_back(p.x);
      values.push_back(p.y);
    }
    return values;
  };
  Random::InitState(2024);
  const std::vector<float> first = draw();
  Random::InitState(2024);
  EXPECT_EQ(draw(), first);
  Random::InitState(2025);
  EXPECT_NE(draw(), first);
}

TEST_F(RandomTest, SequenceForAFixedSeedNeverChanges) {
  // Recorded replays and seeded headless runs depend on these exact numbers: a change here
  // is a change of the generator, its seeding or its integer mapping.
  Random::InitState(12345);
  const std::uint32_t expectedRaw[] = {0x89F4BEFDu, 0x94E95A78u, 0x7A8293BCu, 0xF0F3CCF8u};
  for (const std::uint32_t expected : expectedRaw) {
    EXPECT_EQ(Random::NextUInt(), expected);
  }
  // These continue from the fifth draw after seeding, so adding or removing a raw draw above
  // changes them.
  const int expectedRange[] = {29, 11, 33, 80, 66};
  for (const int expected : expectedRange) {
    EXPECT_EQ(Random::Range(0, 100), expected);
  }
}

TEST_F(RandomTest, SavedStateReplaysTheSameDraws) {
  Random::InitState(99);
  // Moves past the freshly seeded state, so the mark lies in the middle of a sequence.
  Random::NextUInt();
  const Random::State mark = Random::GetState();
  std::vector<int> first;
  for (int i = 0; i < 20; ++i) {
    first.push_back(Random::Range(0, 1 << 20));
  }
  Random::SetState(mark);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Random::Range(0, 1 << 20), first[static_cast<std::size_t>(i)]) << i;
  }
}

// For xoshiro the all-zero state is a fixed point that would output zero for good. SetState has to
// replace it, and seeding with 0 must end in that same replacement state.
TEST_F(RandomTest, AllZeroStateIsReplacedByAWorkingOne) {
  Random::SetState(Random::State{});
  const Random::State state = Random::GetState();
  EXPECT_NE(state, Random::State{});
  Random::InitState(0);
  EXPECT_EQ(Random::GetState(), state);
  bool sawNonZero = false;
  // One zero is a legitimate output, so several draws are taken and a single non-zero one is
  // enough.
  for (int i = 0; i < 8; ++i) {
    sawNonZero = sawNonZero || Random::NextUInt() != 0;
  }
  EXPECT_TRUE(sawNonZero);
}

// The widest case, [-3, 3), has 6 values, so 3000 draws make a missed value practically
// impossible. The INT_MIN and INT_MAX cases exercise offsets at the edges of int.
TEST_F(RandomTest, IntegerRangesExcludeTheUpperBoundAndCoverTheRest) {
  const struct {
    int min;
    int max;
  } cases[] = {
      {0, 1}, {0, 2}, {-3, 3}, {INT_MAX - 4, INT_MAX}, {INT_MIN, INT_MIN + 3}, {-1, 1},
  };
  Random::InitState(7);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
    std::map<int, int> seen;
    for (int i = 0; i < 3000; ++i) {
      const int value = Random::Range(c.min, c.max);
      ASSERT_GE(value, c.min);
      ASSERT_LT(value, c.max);
      ++seen[value];
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(static_cast<std::int64_t>(c.max) - c.min));
  }
}

// The result must be min even when max is smaller: {5, -5} gives 5. No seed is set because the
// answer may not depend on a draw.
TEST_F(RandomTest, EmptyOrReversedIntegerRangeGivesTheMinimum) {
  const struct {
    int min;
    int max;
  } cases[] = {{5, 5}, {5, -5}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN}, {0, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(Random::Range(c.min, c.max), c.min) << c.min << ", " << c.max;
  }
}

// The span here is 2^32 - 1, which does not fit in an int. About 1000 of 2000 draws should be
// negative with a standard deviation near 22, so the limits are very loose.
TEST_F(RandomTest, FullIntRangeHasNoOverflowAndReachesBothHalves) {
  Random::InitState(3);
  int negatives = 0;
  for (int i = 0; i < 2000; ++i) {
    const int value = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(value, INT_MAX);
    negatives += value < 0 ? 1 : 0;
  }
  EXPECT_GT(negatives, 800);
  EXPECT_LT(negatives, 1200);
}

TEST_F(RandomTest, IntegerDrawsAreEvenlySpread) {
  // 100,000 draws into 10 buckets: the standard deviation is about 95, so 5% is ~5 sigma.
  // A modulo-biased or off-by-one mapping shows up far outside that.
  Random::InitState(11);
  int buckets[10] = {};
  const int draws = 100000;
  for (int i = 0; i < draws; ++i) {
    ++buckets[Random::Range(0, 10)];
  }
  for (int b = 0; b < 10; ++b) {
    EXPECT_NEAR(buckets[b], draws / 10, draws / 200) << "bucket " << b;
  }
}

TEST_F(RandomTest, UnbiasedForASpanThatDoesNotDivideTwoToThe32) {
  // With a span of 3 * 2^30 a plain modulo would make the lowest third twice as likely.
  Random::InitState(5);
  // 3 * 2^29 still fits in an int, and running from -span to span doubles it to 3 * 2^30. The
  // lowest third ends at -span / 3. Plain modulo would put about 15,000 draws there instead of
  // 10,000, far beyond the tolerance of 1000.
  const int span = 3 * (1 << 29);
  int low = 0;
  const int draws = 30000;
  for (int i = 0; i < draws; ++i) {
    low += Random::Range(-span, span) < -span / 3 ? 1 : 0;
  }
  EXPECT_NEAR(low, draws / 3, draws / 30);
}

TEST_F(RandomTest, FloatRangeStaysInsideAndHitsBothEnds) {
  Random::InitState(21);
  float lowest = 10.0f;
  float highest = -10.0f;
  for (int i = 0; i < 100000; ++i) {
    const float value = Random::Range(-2.0f, 3.0f);
    ASSERT_GE(value, -2.0f);
    ASSERT_LE(value, 3.0f);
    lowest = std::fmin(lowest, value);
    highest = std::fmax(highest, value);
  }
  // A margin of 0.001 in a width of 5 is hit by about 20 of the 100,000 draws.
  EXPECT_LT(lowest, -1.999f);
  EXPECT_GT(highest, 2.999f);

  // The exact ends, through the raw words that produce them.
  Random::SetState(StateWhoseNextOutputIs(0xFFFFFFFFu));
  EXPECT_EQ(Random::Value(), 1.0f);
  Random::SetState(StateWhoseNextOutputIs(0u));
  EXPECT_EQ(Random::Value(), 0.0f);
  Random::SetState(StateWhoseNextOutputIs(0xFFFFFFFFu));
  // Scaling and adding can round to a neighbour of 0.7f, so exact equality is required. The state
  // is set again before each call because the previous draw advanced it.
  EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.7f);
  Random::SetState(StateWhoseNextOutputIs(0u));
  EXPECT_EQ(Random::Range(0.1f, 0.7f), 0.1f);
  Random::SetState(StateWhoseNextOutputIs(0xFFFFFFFFu));
  // The width, 2 * FLT_MAX, overflows a float to infinity, so the result must be reached without
  // forming it in float.
  EXPECT_EQ(Random::Range(-FLT_MAX, FLT_MAX), FLT_MAX);
}

// Unlike integer ranges, reversed float bounds still draw from the interval between them. Equal
// bounds must return that exact value, without rounding drift from the interpolation.
TEST_F(RandomTest, FloatRangeAcceptsEqualAndReversedBounds) {
  Random::InitState(8);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(Random::Range(0.3f, 0.3f), 0.3f);
    const float reversed = Random::Range(5.0f, -5.0f);
    ASSERT_GE(reversed, -5.0f);
    ASSERT_LE(reversed, 5.0f);
    const float wide = Random::Range(-FLT_MAX, FLT_MAX);
    ASSERT_TRUE(std::isfinite(wide));
  }
}

TEST_F(RandomTest, FloatDrawsAreEvenlySpread) {
  Random::InitState(13);
  int buckets[10] = {};
  const int draws = 100000;
  double sum = 0.0;
  for (int i = 0; i < draws; ++i) {
    const float value = Random::Value();
    sum += static_cast<double>(value);
    // Value() can return exactly 1.0, which would index bucket 10, so it is folded into the last
    // one.
    ++buckets[std::min(9, static_cast<int>(value * 10.0f))];
  }
  for (int b = 0; b < 10; ++b) {
    EXPECT_NEAR(buckets[b], draws / 10, draws / 200) << "bucket " << b;
  }
  EXPECT_NEAR(sum / draws, 0.5, 0.005);
}

TEST_F(RandomTest, PointsInsideCircleAndSphereAreUniformByArea) {
  // Uniform by area puts a quarter of the circle's points (an eighth of the sphere's) within
  // half the radius; a random direction times a uniform radius would put half there.
  Random::InitState(17);
  const int draws = 40000;
  int circleInner = 0;
  int sphereInner = 0;
  glm::dvec2 circleSum(0.0);
  glm::dvec3 sphereSum(0.0);
  for (int i = 0; i < draws; ++i) {
    const glm::vec2 p = Random::InsideUnitCircle();
    const float circleLength = std::sqrt(p.x * p.x + p.y * p.y);
    ASSERT_LE(circleLength, 1.0f);
    circleInner += circleLength < 0.5f ? 1 : 0;
    // The inner counts see only the radius. Averaging the coordinates also catches points leaning
    // to one side, which would leave those counts unchanged.
    circleSum += glm::dvec2(p);

    const glm::vec3 q = Random::InsideUnitSphere();
    const float sphereLength = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    ASSERT_LE(sphereLength, 1.0f);
    sphereInner += sphereLength < 0.5f ? 1 : 0;
    sphereSum += glm::dvec3(q);
  }
  EXPECT_NEAR(circleInner / static_cast<double>(draws), 0.25, 0.015);
  EXPECT_NEAR(sphereInner / static_cast<double>(draws), 0.125, 0.01);
  EXPECT_NEAR(circleSum.x / draws, 0.0, 0.01);
  EXPECT_NEAR(circleSum.y / draws, 0.0, 0.01);
  EXPECT_NEAR(sphereSum.x / draws, 0.0, 0.01);
  EXPECT_NEAR(sphereSum.y / draws, 0.0, 0.01);
  EXPECT_NEAR(sphereSum.z / draws, 0.0, 0.01);
}

TEST_F(RandomTest, DirectionsOnTheSphereHaveUnitLengthAndNoPreferredSide) {
  Random::InitState(19);
  const int draws = 20000;
  int upper = 0;
  int right = 0;
  for (int i = 0; i < draws; ++i) {
    const glm::vec3 d = Random::OnUnitSphere();
    ASSERT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1.0f, 1e-5f);
    upper += d.y > 0.0f ? 1 : 0;
    right += d.x > 0.0f ? 1 : 0;
  }
  // The standard deviation is about 71, so the allowance of 500 is roughly 7 sigma.
  EXPECT_NEAR(upper, draws / 2, draws / 40);
  EXPECT_NEAR(right, draws / 2, draws / 40);
}

}  // namespace
}  // namespace engine
