/*
 * Arms a collider whenever its object is enabled, counts its lifetime down and hands hits to
 * Health. Health decides whether a hit reaches, and only a hit that did can remove the object.
 */
#include "game/combat/health/Damage.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "framework/pool/PoolExtensionMethods.h"
#include "game/combat/health/Health.h"

namespace QV {

void Damage::Awake() {
  if (!MyCollider) MyCollider = Owner().GetComponent<engine::Collider2D>();
}

void Damage::BeginPlay(int Instigator, bool FriendlyFire) {
  InstigatorID = Instigator;
  bFriendlyFire = FriendlyFire;
}

void Damage::OnEnable() {
  if (MyCollider) MyCollider->SetEnabled(true);
  LifetimeLeft = Lifetime;
}

void Damage::Update() {
  // Covers both unlimited damage, whose LifetimeLeft starts at 0 or less, and damage that has
  // already run out.
  if (LifetimeLeft <= 0.0f) return;
  LifetimeLeft -= engine::Time::DeltaTime();
  if (LifetimeLeft <= 0.0f && MyCollider) MyCollider->SetEnabled(false);
}

void Damage::OnTriggerEnter2D(engine::Collider2D& other) {
  Health* target = other.Owner().GetComponent<Health>();
  // Only the collider that Health holds as its own counts, so another collider on the same object
  // takes no hit.
  if (target == nullptr || &other != static_cast<engine::Collider2D*>(target->HPCollider.Get())) return;
  if (!target->TakeHit(*this)) return;
  if (bDestroyAfterImpact) HBPlugin::PoolExtensionMethods::CustomDestroy(&Owner());
}

}  // namespace QV
