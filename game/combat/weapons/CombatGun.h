#pragma once
// One gun of a pawn: fires a volley of its record's shots, then reloads for its cooldown times the
// pawn's reload coefficient. A volley of several shots runs as a routine (re-aimed before each
// shot) and stops when the owner dies.

#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/catalog/FGun.h"
#include "game/core/catalog/FProjectile.h"

namespace engine {
class GameObject;
}

namespace QV {

class CombatPawn;

class CombatGun : public engine::Component {
 public:
  /// Each projectile launched / each accepted fire command / each complete volley (gun index).
  engine::Event<int> EventOnFire;
  engine::Event<int> EventOnStartFire;
  engine::Event<int> EventOnEndFire;
  bool CanFire = false;
  /// Where projectiles appear; the gun's own object when not set.
  engine::Ref<engine::GameObject> MuzzlePoint;
  float CurrentFireCooldown = 0.0f;
  /// Share of the reload done; 1 or more when ready.
  float ReloadingPercent = 0.0f;
  engine::Ref<CombatPawn> GunOwner;
  FGun GunData;
  /// The projectile of the first shot (every shot's damage comes from it); null when unknown.
  const FProjectile* PData = nullptr;
  float Range = 1.0f;
  int Index = 0;

  void BeginPlay(int IndexToSet, CombatPawn* Owner, const FGun& GData);
  void InitGun(const FGun& GData);
  void Fire(float dmgmf);
  /// Toward the tracked target from the muzzle, else the owner's look direction.
  glm::vec2 FireDirection() const;
  float ReloadSpeedCoef() const;
  /// The damage of one shot: DamageMF x m x the first projectile's damage, halves to even.
  int ShotDamage(float m) const;

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Routine VolleyRoutine(float dmgmf);
  void Launch(const std::string& BulletUID, glm::vec2 Direction, float dmgmf);
};

}  // namespace QV
