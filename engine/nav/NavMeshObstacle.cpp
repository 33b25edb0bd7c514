/*
 * Adds one obstacle or area shape to a build source in world coordinates, taken from the object's
 * transform at the moment of the call; moving the object later doesn't change a source already
 * filled.
 */
#include "engine/nav/NavMeshObstacle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/nav/NavMeshBuildSource.h"

namespace engine {

namespace {

glm::vec2 World2(const Transform& transform, glm::vec2 local) {
  return glm::vec2(transform.TransformPoint(glm::vec3(local, 0.0f)));
}

}  // namespace

void NavMeshObstacle::AppendTo(NavMeshBuildSource& source) const {
  const Transform& transform = GetTransform();
  switch (shape_) {
    case Shape::Circle: {
      const glm::vec3 scale = transform.LossyScale();
      // A circle can't become an ellipse, so the larger scale wins: radius 1 under scale (2, -3)
      // gives 3.
      source.AddCircle(World2(transform, center_), radius_ * std::max(std::abs(scale.x), std::abs(scale.y)), area_);
      break;
    }
    case Shape::Box: {
      // Corners mapped one by one, so rotation, scale and any skew from the parents all carry over.
      std::vector<glm::vec2> corners;
      // The angle is 0 because the transform adds the rotation itself.
      for (const glm::vec2& local : NavMeshBuildSource::RectangleCorners(center_, size_, 0.0f)) {
        corners.push_back(World2(transform, local));
      }
      source.AddPolygon(std::move(corners), area_);
      break;
    }
    case Shape::Polygon: {
      std::vector<glm::vec2> corners;
      corners.reserve(points_.size());
      for (const glm::vec2& local : points_) corners.push_back(World2(transform, local));
      source.AddPolygon(std::move(corners), area_);
      break;
    }
  }
}

}  // namespace engine
