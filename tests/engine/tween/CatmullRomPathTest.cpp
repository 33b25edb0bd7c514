#include "engine/tween/CatmullRomPath.h"

#include <gtest/gtest.h>

#include <cmath>

#include <glm/geometric.hpp>

#include "TweenFixture.h"

namespace engine {
namespace {

using tweentest::ExpectVecNear;

TEST(CatmullRomPathTest, PassesThroughEveryPointAtItsDistance) {
  const std::vector<glm::vec3> points = {{0, 0, 0}, {3, 4, 0}, {6, 0, 1}, {2, -5, 0}, {-1, -1, -2}};
  const CatmullRomPath path(points, 10);
  ASSERT_EQ(path.SegmentCount(), 4u);
  float previous = -1.0f;
  for (size_t i = 0; i < points.size(); ++i) {
    const float d = path.DistanceToPoint(i);
    EXPECT_GT(d, previous);
    previous = d;
    ExpectVecNear(path.PointAtDistance(d), points[i], 1e-5f);
  }
  EXPECT_FLOAT_EQ(path.DistanceToPoint(points.size() - 1), path.Length());
  ExpectVecNear(path.PointAtPercent(0.0f), points.front(), 0.0f);
  ExpectVecNear(path.PointAtPercent(1.0f), points.back(), 0.0f);
  // The curve bends between the points rather than cutting straight across.
  EXPECT_GT(path.Length(), 5.0f + glm::distance(points[1], points[2]) + glm::distance(points[2], points[3]) +
                               glm::distance(points[3], points[4]));
}

TEST(CatmullRomPathTest, EvenlySpacedPointsOnALineGiveTheLineAtConstantSpeed) {
  const CatmullRomPath path({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, 10);
  EXPECT_NEAR(path.Length(), 3.0f, 1e-5f);
  for (float p = 0.0f; p <= 1.0f; p += 0.125f) ExpectVecNear(path.PointAtPercent(p), {3.0f * p, 0.0f, 0.0f}, 1e-5f);
  ExpectVecNear(path.TangentAtPercent(0.5f), {1.0f, 0.0f, 0.0f}, 1e-5f);
}

TEST(CatmullRomPathTest, EqualShareOfTimeCoversEqualDistanceOnACurve) {
  // The middle point is off to the side and close to the start: by parameter the two segments
  // would take the same time; by distance the second one takes longer.
  const CatmullRomPath path({{0, 0, 0}, {1, 1, 0}, {10, 0, 0}}, 10);
  const int samples = 40;
  double shortest = 1e9;
  double longest = 0.0;
  glm::vec3 last = path.PointAtPercent(0.0f);
  for (int i = 1; i <= samples; ++i) {
    const glm::vec3 next = path.PointAtPercent(static_cast<float>(i) / samples);
    const double step = glm::distance(last, next);
    shortest = std::min(shortest, step);
    longest = std::max(longest, step);
    last = next;
  }
  EXPECT_LT(longest / shortest, 1.1);
  // The first point is reached after a share of the time close to its share of the way.
  EXPECT_NEAR(path.DistanceToPoint(1) / path.Length(), std::sqrt(2.0f) / (std::sqrt(2.0f) + std::sqrt(82.0f)), 0.05f);
}

TEST(CatmullRomPathTest, DegeneratePathsStayFinite) {
  const CatmullRomPath empty(std::vector<glm::vec3>{});
  ExpectVecNear(empty.PointAtPercent(0.5f), {0, 0, 0}, 0.0f);
  EXPECT_FLOAT_EQ(empty.Length(), 0.0f);
  ExpectVecNear(empty.TangentAtPercent(0.5f), {0, 0, 0}, 0.0f);

  const CatmullRomPath single({{2, 3, 4}});
  ExpectVecNear(single.PointAtPercent(0.7f), {2, 3, 4}, 0.0f);
  EXPECT_EQ(single.SegmentCount(), 0u);

  const CatmullRomPath repeated({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 0);
  EXPECT_EQ(repeated.Resolution(), 1);
  ExpectVecNear(repeated.PointAtPercent(0.5f), {1, 1, 1}, 0.0f);

  // A repeated point inside a path gives a segment between equal points; the walk stays finite.
  const CatmullRomPath stall({{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {4, 0, 0}}, 10);
  ExpectVecNear(stall.PointAtDistance(stall.DistanceToPoint(2)), {2, 0, 0}, 1e-5f);
  for (float p = 0.0f; p <= 1.0f; p += 0.05f) {
    const glm::vec3 at = stall.PointAtPercent(p);
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z)) << p;
  }
  ExpectVecNear(stall.PointAtPercent(std::nanf("")), {0, 0, 0}, 0.0f);
}

}  // namespace
}  // namespace engine
