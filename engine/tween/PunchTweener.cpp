#include "engine/tween/PunchTweener.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine::detail {

PunchTweener::PunchTweener(Getter get, Setter set, const glm::vec3& punch, float duration, int vibrato,
                           float elasticity)
    : get_(std::move(get)), set_(std::move(set)) {
  // Swings: `vibrato` a second, at least two (out and back), at most a thousand. The first goes
  // out by the whole punch, then they alternate sides with a size falling linearly to nothing;
  // the ones back past the start are scaled by the elasticity. Each swing lasts longer than the
  // one before, in proportion to its place, so the blow is quick and the settling slow.
  const double seconds = std::isfinite(duration) ? std::clamp(static_cast<double>(duration), 0.0, 1e6) : 0.0;
  const double swings = std::clamp(std::floor(static_cast<double>(std::max(vibrato, 0)) * seconds), 2.0, 1000.0);
  const auto count = static_cast<size_t>(swings);
  const float bounce = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
  offsets_.reserve(count);
  ends_.reserve(count);
  const double weightSum = swings * (swings + 1.0) / 2.0;
  double reached = 0.0;
  for (size_t i = 0; i < count; ++i) {
    const float size = 1.0f - static_cast<float>(i) / static_cast<float>(count);
    if (i + 1 == count) {
      offsets_.push_back(glm::vec3(0.0f));
    } else if (i % 2 == 0) {
      offsets_.push_back(punch * size);
    } else {
      offsets_.push_back(-punch * (size * bounce));
    }
    reached += static_cast<double>(i + 1) / weightSum;
    ends_.push_back(i + 1 == count ? 1.0f : static_cast<float>(reached));
  }
}

glm::vec3 PunchTweener::OffsetAt(float progress) const {
  if (!(progress > 0.0f) || progress >= 1.0f) return glm::vec3(0.0f);
  const auto swing =
      static_cast<size_t>(std::distance(ends_.begin(), std::upper_bound(ends_.begin(), ends_.end(), progress)));
  const float begin = swing == 0 ? 0.0f : ends_[swing - 1];
  const float end = ends_[swing];
  const float within = end > begin ? (progress - begin) / (end - begin) : 1.0f;
  const glm::vec3 from = swing == 0 ? glm::vec3(0.0f) : offsets_[swing - 1];
  return from + (offsets_[swing] - from) * Eased(within);
}

void PunchTweener::Apply(double loop, double loopTime) { set_(start_ + OffsetAt(LoopProgress(loop, loopTime))); }

}  // namespace engine::detail
