#pragma once
// What a navigation mesh is built from, in world coordinates of the battle plane (x right, y up):
// the walkable outline and the shapes laid over it. Shapes of the not-walkable area are holes
// (obstacles, eroded by the agent radius); shapes of another area relabel the ground they cover.

#include <vector>

#include <glm/vec2.hpp>

#include "engine/nav/NavMesh.h"

namespace engine {

struct NavMeshBuildShape {
  enum class Kind { Polygon, Circle };
  Kind Type = Kind::Polygon;
  /// A simple polygon in either winding (Polygon).
  std::vector<glm::vec2> Points;
  /// Circle centre and radius (Circle).
  glm::vec2 Center{0.0f};
  float Radius = 0.0f;
  /// NavMesh::NotWalkableArea for an obstacle, or the area the covered ground takes.
  int Area = NavMesh::NotWalkableArea;
};

class NavMeshBuildSource {
 public:
  /// The walkable outline: a simple polygon of at least three points, either winding.
  std::vector<glm::vec2> Bounds;
  /// The area of the ground inside the outline (NavMesh::WalkableArea unless set).
  int GroundArea = NavMesh::WalkableArea;
  /// The world z of the battle plane; points read back from the mesh carry it.
  float PlaneZ = 0.0f;
  /// Obstacles and area shapes. Every obstacle is cut before the erosion; area shapes then apply
  /// in order, a later one winning where they overlap.
  std::vector<NavMeshBuildShape> Shapes;

  /// Makes the outline a rectangle of `size` centred on `center`, turned counter-clockwise (x
  /// toward y) by `degrees`, as an object rotated by that much about z would be.
  void SetRectangle(glm::vec2 center, glm::vec2 size, float degrees = 0.0f);
  void AddBox(glm::vec2 center, glm::vec2 size, float degrees = 0.0f, int area = NavMesh::NotWalkableArea);
  void AddCircle(glm::vec2 center, float radius, int area = NavMesh::NotWalkableArea);
  void AddPolygon(std::vector<glm::vec2> points, int area = NavMesh::NotWalkableArea);

  /// The four corners of such a rectangle, counter-clockwise.
  static std::vector<glm::vec2> RectangleCorners(glm::vec2 center, glm::vec2 size, float degrees);
};

}  // namespace engine
