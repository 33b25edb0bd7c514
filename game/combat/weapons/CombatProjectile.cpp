/*
 * Carries one pooled shot from launch to its return to the pool. BeginPlay must run for each
 * launch: it sets the direction, the life and the damage left over from an earlier use, and makes
 * the projectile ignore its shooter's collider. Update moves it and counts LifetimeLeft down to
 * CustomDestroy, while PoolEndPlay undoes the ignored pair and spawns the end object.
 */
#include "game/combat/weapons/CombatProjectile.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "framework/pool/PoolExtensionMethods.h"
#include "framework/pool/TheObjectPool.h"
#include "game/combat/health/Damage.h"
#include "game/core/config/Configs.h"

namespace QV {

void CombatProjectile::Awake() {
  if (!MyCollider) MyCollider = Owner().GetComponent<engine::Collider2D>();
  if (!DComp) DComp = Owner().GetComponent<QV::Damage>();
}

void CombatProjectile::BeginPlay(int dmg, float GunRange, glm::vec2 Direction, engine::Collider2D* OwnerHPCollider,
                                 int InstigatorIDToSet, engine::GameObject* MuzzleParent) {
  if (const FProjectile* record = Configs::GetProjectile(UID)) ProjData = *record;
  if (OwnerHPCollider != nullptr && MyCollider) {
    engine::Physics2D::IgnoreCollision(OwnerHPCollider, MyCollider.Get(), true);
    // Kept so that PoolEndPlay can undo this very pair; otherwise the reused projectile would
    // still pass through this shooter when another pawn fires it.
    ignoredOwner_ = OwnerHPCollider;
  }
  const float length = glm::length(Direction);
  // A zero direction is not divided by its length, which would give NaN; the projectile then stays
  // in place until its life ends.
  FlyDirection = length <= 1e-5f ? glm::vec3(0.0f) : glm::vec3(Direction / length, 0.0f);
  const float turn = engine::MathUtil::SignedAngle(glm::vec2(0.0f, 1.0f), glm::vec2(FlyDirection));
  GetTransform().SetRotation(engine::MathUtil::AngleAxis(turn, glm::vec3(0.0f, 0.0f, 1.0f)));
  // Zero range or zero speed means a beam, which also keeps the division below away from a zero
  // speed.
  if (GunRange == 0.0f || ProjData.Speed == 0.0f) {
    LifetimeLeft = ProjData.Lifetime;
    bFlying_ = false;
    if (MuzzleParent != nullptr) Owner().SetParent(MuzzleParent, true);
  } else {
    // A range of 10 at speed 20 gives a life of 0.5 seconds.
    LifetimeLeft = GunRange / ProjData.Speed;
    bFlying_ = true;
  }
  // Written as a negated test so that a NaN lifetime is caught too; NaN would fail the check in
  // Update and the projectile would not end.
  if (!(LifetimeLeft > 0.0f)) {
    // A projectile must end: one with no life of its own goes back at its first frame.
    engine::Log::Warning("Projectile " + UID + " has no lifetime; it ends at once", &Owner());
    LifetimeLeft = 0.0f;
  }
  InstigatorID = InstigatorIDToSet;
  if (DComp) {
    DComp->BeginPlay(InstigatorID, true);
    if (bSecondaryDamage) {
      SecondaryDamage = dmg;
    } else {
      DComp->Amount = dmg;
    }
  }
}

void CombatProjectile::Update() {
  if (bFlying_) {
    GetTransform().Translate(FlyDirection * ProjData.Speed * engine::Time::SmoothDeltaTime());
  }
  LifetimeLeft -= engine::Time::DeltaTime();
  if (LifetimeLeft <= 0.0f) HBPlugin::PoolExtensionMethods::CustomDestroy(&Owner());
}

void CombatProjectile::PoolEndPlay() {
  if (ignoredOwner_ && MyCollider) engine::Physics2D::IgnoreCollision(ignoredOwner_.Get(), MyCollider.Get(), false);
  ignoredOwner_ = nullptr;
  bFlying_ = false;
  if (ProjData.SpawnOnDestroy.empty()) return;
  const glm::vec3 at = GetTransform().Position();
  engine::GameObject* spawned =
      HBPlugin::TheObjectPool::Get(ProjData.SpawnOnDestroy, glm::vec3(at.x, at.y, -0.05f), glm::quat(1, 0, 0, 0), true);
  if (spawned == nullptr) return;
  // With bSecondaryDamage set, SecondaryDamage holds the damage BeginPlay stored instead of giving
  // it to this projectile. The end object keeps the same instigator, so its hits count for the
  // same shooter.
  if (auto* damage = spawned->GetComponent<QV::Damage>()) {
    damage->BeginPlay(InstigatorID, true);
    damage->Amount = SecondaryDamage;
  }
}

}  // namespace QV
