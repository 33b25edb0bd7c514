#pragma once
// A collectable item of the arena (on the pickup layer): a pawn that touches it picks it up.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace QV {

class CombatPawn;

class PickupItem : public engine::Component {
 public:
  engine::Event<PickupItem*> EventOnPickup;

  /// Waits one frame (the arena waits for it at begin of play).
  virtual engine::Routine BeginPlayRoutine();
  /// Raises EventOnPickup when anyone listens (the arena then hides it), else hides itself.
  virtual bool Pickup(CombatPawn* CHero);
};

/// A pickup that gives its picker an effect.
class EffectPickup : public PickupItem {
 public:
  std::string EffectToAdd;
  bool Pickup(CombatPawn* CHero) override;
};

}  // namespace QV
