/*
 * Settles what happens when an item is picked up. The base either tells its listeners or switches
 * the item off, and EffectPickup then adds its effect to the picker and plays a visual.
 */
#include "game/combat/health/PickupItem.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/pool/TheObjectPool.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"

namespace QV {

engine::Routine PickupItem::BeginPlayRoutine() { co_await engine::NextFrame{}; }

bool PickupItem::Pickup(CombatPawn*) {
  if (EventOnPickup.HasSubscribers()) {
    EventOnPickup.Raise(this);
  } else {
    Owner().SetActive(false);
  }
  return true;
}

bool EffectPickup::Pickup(CombatPawn* CHero) {
  // Read before the base call, because a listener may act on the item there and the visual belongs
  // where it was picked up.
  const glm::vec3 at = GetTransform().Position();
  PickupItem::Pickup(CHero);
  if (!EffectToAdd.empty() && CHero != nullptr && CHero->Controller)
    CHero->Controller->ApplyEffect(std::string_view(EffectToAdd));
  // Asking the pool first makes the visual optional: without that entry the pickup still succeeds.
  if (HBPlugin::TheObjectPool::Has("VFX_XPPickup")) {
    HBPlugin::TheObjectPool::Get("VFX_XPPickup", at, glm::quat(1, 0, 0, 0), true);
  }
  return true;
}

}  // namespace QV
