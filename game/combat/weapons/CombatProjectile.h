#pragma once
// A pooled projectile: flies straight for exactly its gun's range (or, as a beam, stays at the
// muzzle for its lifetime), hands its damage to its Damage component, and leaves its end object
// (an explosion) when it goes back to the pool. Every projectile has a finite life, and the
// ignored pair with its shooter's hit points is undone when it returns.

#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/pool/IPoolObject.h"
#include "game/core/catalog/FProjectile.h"

namespace engine {
class Collider2D;
class GameObject;
}  // namespace engine

namespace QV {

class Damage;

class CombatProjectile : public engine::Component, public HBPlugin::IPoolObject {
 public:
  /// The projectile record's UID (also its pool tag).
  std::string UID;
  FProjectile ProjData;
  float LifetimeLeft = 0.0f;
  int InstigatorID = -1;
  glm::vec3 FlyDirection{0.0f};
  engine::Ref<engine::Collider2D> MyCollider;
  engine::Ref<QV::Damage> DComp;
  /// The damage goes to the end object instead of this projectile.
  bool bSecondaryDamage = false;
  int SecondaryDamage = 0;

  void BeginPlay(int dmg, float GunRange, glm::vec2 Direction, engine::Collider2D* OwnerHPCollider,
                 int InstigatorIDToSet, engine::GameObject* MuzzleParent);

  void PoolBeginPlay() override {}
  void PoolEndPlay() override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Collider2D> ignoredOwner_;
  bool bFlying_ = false;
};

}  // namespace QV
