/*
 * Hands each non-empty effect UID of the zone to the controller of the pawn whose hit points enter
 * it, found through the pawn's player UID.
 */
#include "game/combat/health/ApplyEffectTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/LayerMask.h"
#include "game/combat/health/Health.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"

namespace QV {

void ApplyEffectTrigger::OnTriggerEnter2D(engine::Collider2D& other) {
  // Colliders on other layers are dropped before any component is looked up.
  if (other.Layer() != engine::LayerMask::NameToLayer("Health")) return;
  Health* target = other.Owner().GetComponent<Health>();
  if (target == nullptr || !target->Owner || InstigatorID < 0) return;
  const int uid = target->Owner->FCPlayer.UID;
  // Spares the pawn of the player who placed the zone: instigator 0 skips the pawn with UID 0.
  if (uid == InstigatorID) return;
  CombatPawnController* controller = CombatPawnController::FindByPlayerUID(uid);
  if (controller == nullptr) return;
  for (const std::string& effect : EffectUIDs) {
    if (!effect.empty()) controller->ApplyEffect(std::string_view(effect));
  }
}

}  // namespace QV
