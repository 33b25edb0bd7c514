/*
 * Turns a trigger contact into a pooled spawn: the collider's object must have hit points, sit on
 * the chosen layer and belong to someone other than the stored instigator. OnObjectSpawned is
 * virtual, so a subclass can extend the spawn without repeating these checks.
 */
#include "game/combat/health/SpawnObjectOnTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/LayerMask.h"
#include "framework/pool/TheObjectPool.h"
#include "game/combat/health/Health.h"
#include "game/combat/pawns/CombatPawn.h"

namespace QV {

void SpawnObjectOnTrigger::SetInstigator(int Instigator) { InstigatorID = Instigator; }

void SpawnObjectOnTrigger::SetDamage(float dmg) { Damage = engine::MathUtil::RoundToInt(dmg); }

engine::GameObject* SpawnObjectOnTrigger::OnObjectSpawned(Health*) {
  if (SpawnMe.empty()) return nullptr;
  const engine::Transform& at = GetTransform();
  return HBPlugin::TheObjectPool::Get(SpawnMe, at.Position(), at.Rotation(), true);
}

void SpawnObjectOnTrigger::OnTriggerEnter2D(engine::Collider2D& other) {
  Health* target = other.Owner().GetComponent<Health>();
  if (target == nullptr || other.Layer() != engine::LayerMask::NameToLayer(CollisionLayer)) return;
  // Health without an owner counts as -1, so a zone whose InstigatorID is still -1 ignores it.
  const int uid = target->Owner ? target->Owner->FCPlayer.UID : -1;
  if (uid == InstigatorID) return;
  OnObjectSpawned(target);
}

}  // namespace QV
