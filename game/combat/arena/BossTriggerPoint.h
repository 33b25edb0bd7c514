#pragma once
// The boss arena's wake trigger. When a pawn's collider enters it and a boss battle listens
// (EventOnBossWake has subscribers), the battle wakes the boss and the trigger switches itself off:
// one wake per battle. With nobody listening (any other mode) nothing happens.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/physics2d/LayerMask.h"

namespace engine {
class Collider2D;
}

namespace QV {

class BossTriggerPoint : public engine::Component {
 public:
  /// The layers whose colliders may wake the boss (pawns: "Movable"), so a pickup or an obstacle
  /// lying in the trigger never does.
  engine::LayerMask WakeLayers = engine::LayerMask::Of(7);
  /// When set, only a collider it accepts wakes the boss (the battle: the player's own trigger);
  /// any other leaves the trigger armed.
  std::function<bool(engine::Collider2D&)> Accepts;
  /// Raised with the collider that came in.
  engine::Event<engine::Collider2D&> EventOnBossWake;

 protected:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace QV
