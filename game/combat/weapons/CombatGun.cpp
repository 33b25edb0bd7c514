/*
 * Turns a fire command into pooled projectiles and runs the cooldown that gates the next command.
 * BeginPlay stores the owner and the gun record first, since Fire ignores a gun whose record has
 * no shots. Fire closes CanFire and starts the cooldown, then launches a single shot itself or
 * leaves several to VolleyRoutine; both go through Launch, which takes the object from the pool
 * and hands it damage, range, direction and shooter. Update counts the cooldown down and opens
 * CanFire again.
 */
#include "game/combat/weapons/CombatGun.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/math/Random.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "framework/pool/TheObjectPool.h"
#include "game/combat/health/Health.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/CombatProjectile.h"
#include "game/core/config/Configs.h"

namespace QV {

namespace {
// Rotates counter-clockwise for positive degrees and keeps the length: (0, 1) turned by 90 becomes
// (-1, 0).
glm::vec2 Turn(glm::vec2 v, float degrees) {
  const float r = glm::radians(degrees);
  return {v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r)};
}
}  // namespace

void CombatGun::Awake() {
  if (!MuzzlePoint) MuzzlePoint = &Owner();
}

void CombatGun::BeginPlay(int IndexToSet, CombatPawn* Owner, const FGun& GData) {
  Index = IndexToSet;
  GunOwner = Owner;
  InitGun(GData);
}

void CombatGun::InitGun(const FGun& GData) {
  GunData = GData;
  PData = GunData.Shots.empty() ? nullptr : Configs::GetProjectile(GunData.Shots.front().BulletUID);
  // Without a projectile record Range keeps its former value, which is 1 on a new gun. CanFire and
  // the cooldown are not touched here, so a reload under way carries on with the new record.
  if (PData != nullptr) Range = PData->Range;
}

float CombatGun::ReloadSpeedCoef() const {
  return GunOwner && GunOwner->FirePower ? GunOwner->FirePower->ReloadSpeedCoef : 1.0f;
}

void CombatGun::Update() {
  if (CanFire) return;
  CurrentFireCooldown -= engine::Time::DeltaTime();
  const float full = ReloadSpeedCoef() * GunData.FireCooldown;
  // With a coefficient of 0.5 and a cooldown of 2, full is 1 second, and 0.25 seconds left give
  // 0.75. A full of zero would divide by zero, so the seconds left decide then. A new gun has no
  // cooldown to wait for and becomes ready at its first Update.
  ReloadingPercent = full > 0.0f ? 1.0f - CurrentFireCooldown / full : (CurrentFireCooldown <= 0.0f ? 1.0f : 0.0f);
  CanFire = ReloadingPercent >= 1.0f;
}

glm::vec2 CombatGun::FireDirection() const {
  const CombatMovement2D* move = GunOwner ? GunOwner->MoveComp.Get() : nullptr;
  if (move == nullptr) return {0.0f, 1.0f};
  if (move->HasTrackTarget()) {
    const glm::vec3 from = MuzzlePoint ? MuzzlePoint->GetTransform().Position() : GetTransform().Position();
    const glm::vec3 d = move->TrackMe->GetTransform().Position() - from;
    const glm::vec2 flat(d.x, d.y);
    // The result is not normalised; the projectile does that. A target on top of the muzzle gives
    // a zero vector.
    return glm::length(flat) <= 1e-5f ? glm::vec2(0.0f) : flat;
  }
  return move->LookAtDir;
}

int CombatGun::ShotDamage(float m) const {
  const float base = PData != nullptr ? PData->Damage : 0.0f;
  return engine::MathUtil::RoundToInt(GunData.DamageMF * m * base);
}

void CombatGun::Fire(float dmgmf) {
  if (!CanFire || GunData.Shots.empty()) return;
  CanFire = false;
  CurrentFireCooldown = ReloadSpeedCoef() * GunData.FireCooldown;
  ReloadingPercent = 0.0f;
  // A gun that is not ranged launches nothing, yet its cooldown is already spent and
  // EventOnStartFire is still raised.
  if (GunData.Type != FGun::EType::RANGE) {
    engine::Log::Error("Melee weapons are not allowed yet!:)", &Owner());
  } else if (GunData.Shots.size() == 1) {
    Launch(GunData.Shots.front().BulletUID, FireDirection(), dmgmf);
    EventOnEndFire.Raise(Index);
  } else {
    StartRoutine(VolleyRoutine(dmgmf));
  }
  // For a single shot this comes after EventOnEndFire; a volley raises that one from its routine.
  EventOnStartFire.Raise(Index);
}

engine::Routine CombatGun::VolleyRoutine(float dmgmf) {
  // The routine is suspended between shots, and InitGun may replace GunData meanwhile; the copy
  // keeps the loop's references valid.
  const std::vector<FShotData> shots = GunData.Shots;
  for (const FShotData& shot : shots) {
    if (!GunOwner || !GunOwner->Live()) co_return;  // a dead pawn's volley ends
    float angle = shot.ScatterAngle;
    // A scatter of 10 turns the shot by exactly 10 degrees, or by a random angle from -10 to 10
    // with bRndAngle. Taking the absolute value keeps the bounds in order for a negative angle.
    if (shot.ScatterAngle != 0.0f && shot.bRndAngle) {
      const float a = std::fabs(shot.ScatterAngle);
      angle = engine::Random::Range(-a, a);
    }
    Launch(shot.BulletUID, Turn(FireDirection(), angle), dmgmf);
    // A delay of zero does not suspend, so such shots leave together in one frame.
    if (shot.Delay != 0.0f) co_await engine::WaitSeconds{shot.Delay};
  }
  EventOnEndFire.Raise(Index);
}

void CombatGun::Launch(const std::string& BulletUID, glm::vec2 Direction, float dmgmf) {
  if (BulletUID.empty()) return;
  const glm::vec3 at = MuzzlePoint ? MuzzlePoint->GetTransform().Position() : GetTransform().Position();
  engine::GameObject* go = HBPlugin::TheObjectPool::Get(BulletUID, at, glm::quat(1, 0, 0, 0), true);
  if (go == nullptr) return;
  auto* projectile = go->GetComponent<CombatProjectile>();
  if (projectile == nullptr) return;
  engine::Collider2D* ownerHP = nullptr;
  if (GunOwner && GunOwner->Health && GunOwner->Health->HPCollider) ownerHP = GunOwner->Health->HPCollider.Get();
  projectile->BeginPlay(ShotDamage(dmgmf), Range, Direction, ownerHP, GunOwner ? GunOwner->FCPlayer.UID : -1,
                        MuzzlePoint.Get());
  EventOnFire.Raise(Index);
}

}  // namespace QV
