#pragma once
// Marks its object as something the navigation mesh goes around (or, with another area, ground of
// that area). Its shape is in the object's local units and follows the object's world pose at the
// moment a NavMeshSurface collects it: moving it later changes nothing until the mesh is rebuilt.

#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavMeshBuildSource;

class NavMeshObstacle : public Component {
 public:
  enum class Shape { Box, Circle, Polygon };

  Shape GetShape() const { return shape_; }
  void SetShape(Shape shape) { shape_ = shape; }
  /// Local centre of the box or circle ((0, 0) by default).
  glm::vec2 Center() const { return center_; }
  void SetCenter(glm::vec2 center) { center_ = center; }
  /// Local size of the box ((1, 1) by default: the object's unit square).
  glm::vec2 Size() const { return size_; }
  void SetSize(glm::vec2 size) { size_ = size; }
  /// Local radius of the circle (0.5 by default), scaled by the larger of the x and y scales.
  float Radius() const { return radius_; }
  void SetRadius(float radius) { radius_ = radius; }
  /// Local corners of the polygon.
  const std::vector<glm::vec2>& Points() const { return points_; }
  void SetPoints(std::vector<glm::vec2> points) { points_ = std::move(points); }
  /// NavMesh::NotWalkableArea (the default) cuts a hole; another area relabels the ground.
  int Area() const { return area_; }
  void SetArea(int area) { area_ = area; }

  /// Appends the shape as it lies in the world now.
  void AppendTo(NavMeshBuildSource& source) const;

 private:
  Shape shape_ = Shape::Box;
  glm::vec2 center_{0.0f};
  glm::vec2 size_{1.0f};
  float radius_ = 0.5f;
  std::vector<glm::vec2> points_;
  int area_ = NavMesh::NotWalkableArea;
};

}  // namespace engine
