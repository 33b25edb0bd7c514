/*
 * Feeds outlines to the polygon routines and checks triangulation and convexity. A table of named
 * shapes drives the two parameterised tests: one verifies that the triangles rebuild the outline
 * by area, winding and position, the other compares IsConvex with the expected flag. Separate
 * tests cover outlines that must be refused and a star that fools a simple turn test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "engine/nav/NavGeometry.h"

using engine::NavGeometry;

namespace {

struct PolygonCase {
  std::string Name;
  std::vector<glm::vec2> Points;
  bool Convex;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PolygonCase.
void PrintTo(const PolygonCase& c, std::ostream* os) { *os << c.Name; }

class NavGeometryPolygons : public testing::TestWithParam<PolygonCase> {};

// The triangles must cover the polygon exactly: their areas add up to its area, and each lies
// inside it (its centroid is inside the outline).
bool Inside(const std::vector<glm::vec2>& poly, glm::vec2 p) {
  // Even-odd rule: a ray runs from p towards larger x, and each edge it crosses flips the answer.
  // For (1, 1) in the 2 by 2 square, it crosses the right edge at x = 2 but not the left one at x
  // = 0, so the result is true.
  bool in = false;
  for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    // The strict comparison on both ends counts a corner shared by two edges consistently and
    // skips horizontal edges, which would otherwise divide by zero.
    if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
        p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x) {
      in = !in;
    }
  }
  return in;
}

TEST_P(NavGeometryPolygons, TrianglesTileThePolygon) {
  const auto& points = GetParam().Points;
  const auto triangles = NavGeometry::Triangulate(points);
  ASSERT_TRUE(triangles.has_value());
  ASSERT_EQ(triangles->size() % 3, 0u);
  float area = 0.0f;
  for (size_t t = 0; t < triangles->size(); t += 3) {
    // The returned indices refer to the outline as passed in, repeated corners included.
    const std::vector<glm::vec2> tri = {points[static_cast<size_t>((*triangles)[t])],
                                        points[static_cast<size_t>((*triangles)[t + 1])],
                                        points[static_cast<size_t>((*triangles)[t + 2])]};
    // Triangles must be counter-clockwise even for clockwise outlines, hence the absolute value in
    // the final comparison. Both sides use SignedArea2, so its scale cancels out.
    const float a = NavGeometry::SignedArea2(tri);
    EXPECT_GT(a, 0.0f) << "triangle " << t / 3 << " is not counter-clockwise";
    area += a;
    EXPECT_TRUE(Inside(points, (tri[0] + tri[1] + tri[2]) / 3.0f)) << "triangle " << t / 3 << " lies outside";
  }
  EXPECT_NEAR(area, std::abs(NavGeometry::SignedArea2(points)), 1e-4f);
}

TEST_P(NavGeometryPolygons, ConvexityIsRecognised) {
  EXPECT_EQ(NavGeometry::IsConvex(GetParam().Points), GetParam().Convex);
}

// The last argument turns Name into the test name, so names must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Shapes, NavGeometryPolygons,
    testing::Values(
        PolygonCase{"Square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, true},
        PolygonCase{"SquareClockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, true},
        PolygonCase{"SquareWithFlatCorner", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, true},
        PolygonCase{"SquareWithRepeatedCorners", {{0, 0}, {2, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, true},
        PolygonCase{"LShape", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, false},
        PolygonCase{"LShapeClockwise", {{0, 4}, {1, 4}, {1, 1}, {4, 1}, {4, 0}, {0, 0}}, false},
        PolygonCase{"Comb",
                    {{0, 0}, {5, 0}, {5, 3}, {4, 3}, {4, 1}, {3, 1}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
                    false}),
    [](const testing::TestParamInfo<PolygonCase>& param) { return param.param.Name; });

// The bow tie's two halves cancel to zero signed area, but the crossed outline keeps a non-zero
// one, so rejecting it takes an intersection check as well as an area check.
TEST(NavGeometry, UnusableOutlinesGiveNoTriangles) {
  const std::vector<std::vector<glm::vec2>> bad = {
      {},
      {{0, 0}, {1, 0}},
      {{0, 0}, {1, 1}, {2, 2}},                  // no area
      {{0, 0}, {2, 2}, {2, 0}, {0, 2}},          // bow tie
      {{-5, -5}, {5, 5}, {5, -5}, {-6, 6}},      // crossed, with an area
      {{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}},  // a corner on another edge
      {{0, 0}, {1, 0}, {std::nanf(""), 1.0f}},   // not finite
  };
  for (size_t i = 0; i < bad.size(); ++i) EXPECT_FALSE(NavGeometry::Triangulate(bad[i]).has_value()) << "case " << i;
}

TEST(NavGeometry, AStarOutlineIsNotConvexThoughItTurnsOneWay) {
  std::vector<glm::vec2> star;
  for (int i = 0; i < 5; ++i) {
    // Stepping by two visits the corners at 0, 144, 288, 72 and 216 degrees. Each turn is 144
    // degrees to the left, 720 in total, where a convex outline turns through 360.
    const float angle = static_cast<float>(i * 2 % 5) * 2.0f * 3.14159265f / 5.0f;
    star.emplace_back(std::cos(angle), std::sin(angle));
  }
  EXPECT_FALSE(NavGeometry::IsConvex(star));
}

}  // namespace
