/*
 * Keeps the volume's blend weight in range: 1.5 is stored as 1.
 */
#include "engine/render/PostProcessVolume.h"

#include <algorithm>
#include <cmath>

namespace engine {

void PostProcessVolume::SetWeight(float weight) {
  // std::clamp would let NaN through.
  if (!std::isnan(weight)) weight_ = std::clamp(weight, 0.0f, 1.0f);
}

}  // namespace engine
