#pragma once
// What an opponent knows when it decides: filled afresh before every decision, read by the
// decision tree and by the state that runs.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace QV {

class CombatPawn;

struct AIBlackBoard {
  /// The human player's pawn; none without one.
  engine::Ref<engine::GameObject> PlayerTransform;
  engine::Ref<CombatPawn> NearestEnemy;
  engine::Ref<engine::GameObject> TargetObj;
  glm::vec3 TargetPos{0.0f};
  float KeepDistance = 0.0f;
  float StopDistance = 0.0f;
  float HPPercent = 0.0f;
  /// Zero inside the safe area; outside, from the pawn toward the arena's centre.
  glm::vec2 PreferedDirection{0.0f};
  /// Seconds the running state has left; 0 or less: no limit.
  float CurrentStatelifetime = 0.0f;

  /// Every field back to none or zero, except CurrentStatelifetime.
  void Clear() {
    const float lifetime = CurrentStatelifetime;
    *this = AIBlackBoard{};
    CurrentStatelifetime = lifetime;
  }
};

}  // namespace QV
