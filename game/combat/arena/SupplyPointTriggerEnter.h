#pragma once
// A pad: a trigger that tells whoever listens when a collider steps onto it. The boss arenas
// carry one skill pad; the supply point between arcade stages has one of each kind.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine {
class Collider2D;
}

namespace QV {

enum class EPointType { HEAL = 0, SKILL = 1, EXIT = 2 };

class SupplyPointTriggerEnter : public engine::Component {
 public:
  EPointType MyType = EPointType::HEAL;
  /// Raised, when subscribed, with the pad's type and the collider that came in (the pawn is
  /// found from it; a collider of no pawn is passed on as it is).
  engine::Event<EPointType, engine::Collider2D&> EventOnTriggerEnter;

 protected:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace QV
