#pragma once
// Applies a post-processing profile to the picture: everywhere when global (the only kind the game
// uses), blended in by its weight, higher priority volumes over lower ones.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/PostProcessProfile.h"

namespace engine {

class PostProcessVolume : public Component {
 public:
  std::shared_ptr<PostProcessProfile> Profile;
  bool IsGlobal = true;
  float Priority = 0.0f;

  /// [0, 1]; NaN is ignored.
  float Weight() const { return weight_; }
  void SetWeight(float weight);

 private:
  float weight_ = 1.0f;
};

}  // namespace engine
