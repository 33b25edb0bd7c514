#pragma once
// A move along a Catmull-Rom path that starts where the target is when the tween starts.
// Internal to engine/tween.

#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenCore.h"

namespace engine::detail {

class PathTweener final : public TweenCore {
 public:
  using Getter = std::function<glm::vec3()>;
  using Setter = std::function<void(const glm::vec3&)>;
  using RotationSetter = std::function<void(const glm::quat&)>;

  PathTweener(Getter get, Setter set, RotationSetter setRotation, std::vector<glm::vec3> waypoints, PathMode mode,
              int resolution)
      : get_(std::move(get)),
        set_(std::move(set)),
        setRotation_(std::move(setRotation)),
        waypoints_(std::move(waypoints)),
        mode_(mode),
        resolution_(resolution) {}

  /// The path, known once the tween has started.
  const CatmullRomPath& Path() const { return path_; }

 protected:
  void Startup() override;
  void Apply(double loop, double loopTime) override;

 private:
  void Orient(glm::vec3 direction);

  Getter get_;
  Setter set_;
  RotationSetter setRotation_;
  std::vector<glm::vec3> waypoints_;
  PathMode mode_;
  int resolution_;
  CatmullRomPath path_;
};

}  // namespace engine::detail
