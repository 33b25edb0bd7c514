#pragma once
// A mine: laid by a pawn (its instigator), crossed freely by that pawn, set off by anyone else's
// hit points. Its explosion hurts by -Damage (no friendly fire) and the mine goes back to its pool.

#include <glm/vec4.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/combat/health/SpawnObjectOnTrigger.h"

namespace engine {
class SpriteRenderer;
}

namespace QV {

class SpawnMine : public SpawnObjectOnTrigger {
 public:
  /// Raised when the mine goes off (before it returns to its pool).
  engine::Event<SpawnMine*> EventOnDetonate;
  engine::Ref<engine::SpriteRenderer> CircleUnderTheMine;
  glm::vec4 FriendColor{0.2f, 0.9f, 0.3f, 1.0f};
  glm::vec4 EnemyColor{0.9f, 0.2f, 0.2f, 1.0f};

  void SetInstigator(int Instigator) override;
  engine::GameObject* OnObjectSpawned(Health* HPComp) override;
};

}  // namespace QV
