#include "engine/tween/PathTweener.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/math/MathUtil.h"

namespace engine::detail {

namespace {

// Closer than this, a first waypoint is the start itself: callers often pass the current position
// as the first point, and a repeated point would make a segment of no length.
constexpr float kSamePointSquared = 1e-8f;

glm::quat TurnAboutZ(float radians) {
  return glm::quat(std::cos(radians / 2.0f), 0.0f, 0.0f, std::sin(radians / 2.0f));
}

}  // namespace

void PathTweener::Startup() {
  std::vector<glm::vec3> points;
  points.reserve(waypoints_.size() + 1);
  points.push_back(get_());
  for (size_t i = 0; i < waypoints_.size(); ++i) {
    if (i == 0) {
      const glm::vec3 gap = waypoints_[0] - points.front();
      if (glm::dot(gap, gap) < kSamePointSquared) continue;
    }
    points.push_back(waypoints_[i]);
  }
  path_ = CatmullRomPath(std::move(points), resolution_);
}

void PathTweener::Apply(double loop, double loopTime) {
  const float eased = Eased(LoopProgress(loop, loopTime));
  glm::vec3 position = path_.PointAtPercent(eased);
  if (const double increments = IncrementalOffset(loop); increments > 0.0 && path_.Points().size() > 1) {
    position += (path_.Points().back() - path_.Points().front()) * static_cast<float>(increments);
  }
  set_(position);
  if (OrientToPath && mode_ != PathMode::Ignore) {
    const glm::vec3 tangent = path_.TangentAtPercent(eased);
    Orient(BackwardLoop(loop) ? -tangent : tangent);
  }
}

void PathTweener::Orient(glm::vec3 direction) {
  if (!setRotation_) return;
  switch (mode_) {
    case PathMode::Ignore: return;
    case PathMode::Full3D:
      if (glm::dot(direction, direction) > 1e-12f) setRotation_(MathUtil::LookRotation(direction));
      return;
    case PathMode::TopDown2D:
    case PathMode::Sidescroller2D: {
      if (direction.x * direction.x + direction.y * direction.y <= 1e-12f) return;
      // A turn by a about z takes (x, y) to (x cos a - y sin a, x sin a + y cos a).
      const float angle =
          mode_ == PathMode::TopDown2D ? std::atan2(-direction.x, direction.y) : std::atan2(direction.y, direction.x);
      setRotation_(TurnAboutZ(angle));
      return;
    }
  }
}

}  // namespace engine::detail
