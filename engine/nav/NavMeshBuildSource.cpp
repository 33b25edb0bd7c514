/*
 * Collects the outline and shapes of a build as plain data: boxes become polygons through
 * RectangleCorners, and nothing is checked here, since NavMeshData::Build skips or refuses bad
 * input.
 */
#include "engine/nav/NavMeshBuildSource.h"

#include <cmath>
#include <utility>

#include "engine/math/MathUtil.h"

namespace engine {

// Adds and subtracts two rotated half-axes. Size (4, 2) at 90 degrees about the origin gives hx =
// (0, 2) and hy = (-1, 0), so the first corner is (1, -2).
std::vector<glm::vec2> NavMeshBuildSource::RectangleCorners(glm::vec2 center, glm::vec2 size, float degrees) {
  const float radians = degrees * MathUtil::Deg2Rad;
  const glm::vec2 axisX(std::cos(radians), std::sin(radians));
  const glm::vec2 axisY(-axisX.y, axisX.x);
  const glm::vec2 hx = axisX * (size.x * 0.5f);
  const glm::vec2 hy = axisY * (size.y * 0.5f);
  return {center - hx - hy, center + hx - hy, center + hx + hy, center - hx + hy};
}

void NavMeshBuildSource::SetRectangle(glm::vec2 center, glm::vec2 size, float degrees) {
  Bounds = RectangleCorners(center, size, degrees);
}

void NavMeshBuildSource::AddBox(glm::vec2 center, glm::vec2 size, float degrees, int area) {
  AddPolygon(RectangleCorners(center, size, degrees), area);
}

void NavMeshBuildSource::AddCircle(glm::vec2 center, float radius, int area) {
  NavMeshBuildShape shape;
  shape.Type = NavMeshBuildShape::Kind::Circle;
  shape.Center = center;
  shape.Radius = radius;
  shape.Area = area;
  Shapes.push_back(std::move(shape));
}

// Takes the points by value so that a caller can move a temporary in without a copy.
void NavMeshBuildSource::AddPolygon(std::vector<glm::vec2> points, int area) {
  NavMeshBuildShape shape;
  shape.Type = NavMeshBuildShape::Kind::Polygon;
  shape.Points = std::move(points);
  shape.Area = area;
  Shapes.push_back(std::move(shape));
}

}  // namespace engine
