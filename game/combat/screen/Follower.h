#pragma once
// Keeps its object at a target's position plus an offset (effects that follow a pawn).

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace QV {

class Follower : public engine::Component {
 public:
  engine::Ref<engine::GameObject> FollowMe;
  glm::vec3 FollowOffset{0.0f};

 protected:
  void Update() override;
  /// Forgets the target, so a pooled effect never follows its last pawn again.
  void OnDisable() override;
};

}  // namespace QV
