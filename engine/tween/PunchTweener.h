#pragma once
// A punch: swings of shrinking size around the start value, ending on it. Internal to
// engine/tween.

#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/tween/TweenCore.h"

namespace engine::detail {

class PunchTweener final : public TweenCore {
 public:
  using Getter = std::function<glm::vec3()>;
  using Setter = std::function<void(const glm::vec3&)>;

  /// The swings are laid out here, from the duration the tween will have.
  PunchTweener(Getter get, Setter set, const glm::vec3& punch, float duration, int vibrato, float elasticity);

  /// Offsets from the start at the end of each swing, and where each swing ends (0 to 1).
  const std::vector<glm::vec3>& SwingOffsets() const { return offsets_; }
  const std::vector<float>& SwingEnds() const { return ends_; }

 protected:
  void Startup() override { start_ = get_(); }
  void Apply(double loop, double loopTime) override;

 private:
  glm::vec3 OffsetAt(float progress) const;

  Getter get_;
  Setter set_;
  glm::vec3 start_{0.0f};
  std::vector<glm::vec3> offsets_;
  std::vector<float> ends_;
};

}  // namespace engine::detail
