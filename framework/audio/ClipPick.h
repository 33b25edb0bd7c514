#pragma once
// The clip of a sound id's group that a play uses: a given index, or one drawn at random.

#include <climits>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Random.h"

namespace HBPlugin {

/// The clip at `Index`, or a uniformly drawn one when `Index` is negative; null for an empty
/// group or an index past its end.
inline std::shared_ptr<const engine::AudioClip> PickClip(
    const std::vector<std::shared_ptr<const engine::AudioClip>>& clips, int Index) {
  if (clips.empty()) return nullptr;
  size_t pick = 0;
  if (Index < 0) {
    const int count = clips.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(clips.size());
    pick = static_cast<size_t>(engine::Random::Range(0, count));
  } else {
    pick = static_cast<size_t>(Index);
    if (pick >= clips.size()) return nullptr;
  }
  return clips[pick];
}

}  // namespace HBPlugin
