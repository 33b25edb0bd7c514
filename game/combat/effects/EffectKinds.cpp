/*
 * Most kinds read their numbers or strings from the record in InitVals and act on the pawn in
 * Activate; those that undo themselves do so in OnRemove. InitVals must therefore run before
 * Activate, and the stored number must not change afterwards, because the undo is worked out from
 * it. Factors on speed, range, damage and reloading are undone by the inverse operation, not by
 * restoring a saved value, so overlapping effects can end in any order. Where the pawn lacks a
 * part, the change that needs it is skipped.
 */
#include "game/combat/effects/EffectKinds.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMeshAgent.h"
#include "framework/pool/TheObjectPool.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/combat/health/ApplyEffectTrigger.h"
#include "game/combat/health/Health.h"
#include "game/combat/health/SpawnObjectOnTrigger.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/CombatGun.h"
#include "game/combat/weapons/GunAimingVisual.h"

namespace QV {

namespace {
constexpr glm::quat kNoRotation(1.0f, 0.0f, 0.0f, 0.0f);

// Truncation toward zero of a finite float, held inside the int range.
int Truncate(float value) {
  if (!std::isfinite(value)) return 0;
  // As a float this literal rounds up to 2147483648, so a value that passes this test and the next
  // one fits an int; casting one that does not fit is undefined.
  if (value >= 2147483647.0f) return 2147483647;
  if (value <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<int>(value);
}
}  // namespace

// ---- DELTA_HP

int EffectDeltaHP::ChangeFor(const FEffect& Data, int MaxHP) {
  if (Data.FVals.empty()) return 0;
  const float v = Data.FVals[0];
  // A value of 1 is therefore the whole maximum, not one point. With MaxHP 200, 0.25 gives 50, 1
  // gives 200 and -30 gives -30.
  return std::fabs(v) <= 1.0f ? engine::MathUtil::RoundToInt(v * static_cast<float>(MaxHP))
                              : engine::MathUtil::RoundToInt(v);
}

bool EffectDeltaHP::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  Apply();
  return true;
}

void EffectDeltaHP::Tick() {
  // With no time left there is nothing more to do: Activate has already made the first change.
  if (DurationLeft > 0.0f) Apply();
}

void EffectDeltaHP::Apply() {
  if (!Owner || !Owner->Health || Data == nullptr) return;
  const int change = ChangeFor(*Data, Owner->Health->MaxHP);
  // A small share can round to 0, which is not reported as a change. An InstigatorID of -1 counts
  // as set and is passed on, so the pawn's own player is not named.
  if (change != 0) Owner->Health->DeltaHP(change, InstigatorID.value_or(Owner->FCPlayer.UID));
}

// ---- SPEED_MF

void EffectSpeedMF::InitVals(const FEffect& DataToSet) {
  EffectBase::InitVals(DataToSet);
  SpeedMF = FirstNumber(1.0f);
}

bool EffectSpeedMF::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  if (!Owner || !Owner->MoveComp) return true;
  // Speed is changed in place, so several speed effects multiply together. A lasting record needs
  // a factor other than 0, since OnRemove divides by it.
  Owner->MoveComp->Speed *= SpeedMF;
  if (Owner->MoveComp->Agent) Owner->MoveComp->Agent->SetSpeed(Owner->MoveComp->Speed);
  // Both limits are strict: 0.4 shows the slowing visual and 2.5 the dash, while 0.5 and 2
  // themselves show nothing.
  const char* visual = SpeedMF < 0.5f ? "VFX_SlowingDown" : SpeedMF > 2.0f ? "VFX_Dash" : nullptr;
  // A permanent change shows no visual: there is no time for it to last.
  if (visual != nullptr && DurationLeft > 0.0f && HBPlugin::TheObjectPool::Has(visual)) {
    engine::GameObject* go = HBPlugin::TheObjectPool::Get(visual, Owner->GetTransform().Position(), kNoRotation, true);
    if (go != nullptr) {
      // The visual is given the effect's own time, so OnRemove does not have to end it.
      if (auto* pooled = go->GetComponent<HBPlugin::PoolObject>()) pooled->Lifetime = DurationLeft;
    }
  }
  return true;
}

bool EffectSpeedMF::OnRemove() {
  if (Owner && Owner->MoveComp) {
    // Only this effect's factor is taken out. Speed 4 under factors 0.5 and 3 is 6; when the 0.5
    // ends it becomes 12, which is still 4 x 3.
    Owner->MoveComp->Speed /= SpeedMF;
    if (Owner->MoveComp->Agent) Owner->MoveComp->Agent->SetSpeed(Owner->MoveComp->Speed);
  }
  return true;
}

// ---- RANGE_MF

void EffectRangeMF::InitVals(const FEffect& DataToSet) {
  EffectBase::InitVals(DataToSet);
  RangeMF = FirstNumber(1.0f);
}

bool EffectRangeMF::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  if (Owner && Owner->FirePower) {
    Owner->FirePower->UpdateGunsRange(RangeMF);
    // The sprites take their length from the guns, so this has to follow the range change.
    if (Owner->AimingVisuals) Owner->AimingVisuals->UpdateSpriteLength(Owner->FirePower.Get());
  }
  // The battle's camera widens with the human player's range (the game mode ignores others).
  if (CombatGameMode::Exist()) CombatGameMode::I()->CameraFOVMF(RangeMF, Owner.Get());
  return true;
}

bool EffectRangeMF::OnRemove() {
  if (Owner && Owner->FirePower) {
    // The undo is the same call with the reciprocal: a factor of 1.25 is taken back by 0.8.
    Owner->FirePower->UpdateGunsRange(1.0f / RangeMF);
    if (Owner->AimingVisuals) Owner->AimingVisuals->UpdateSpriteLength(Owner->FirePower.Get());
  }
  if (CombatGameMode::Exist()) CombatGameMode::I()->CameraFOVMF(1.0f / RangeMF, Owner.Get());
  return true;
}

// ---- DMG_MF

void EffectDamageMF::InitVals(const FEffect& DataToSet) {
  EffectBase::InitVals(DataToSet);
  DamageMFAmount = FirstNumber(1.0f);
}

bool EffectDamageMF::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  if (Owner && Owner->FirePower) Owner->FirePower->UpdateDamageMF(DamageMFAmount);
  return true;
}

bool EffectDamageMF::OnRemove() {
  if (Owner && Owner->FirePower) Owner->FirePower->UpdateDamageMF(1.0f / DamageMFAmount);
  return true;
}

// ---- MAXHP_MF

void EffectMaxHPMF::InitVals(const FEffect& DataToSet) {
  EffectBase::InitVals(DataToSet);
  // A first number of 0 makes the second an amount of hit points; any other makes it a factor.
  // With fewer than two numbers the defaults stay, a factor of 1 that leaves the maximum alone.
  if (DataToSet.FVals.size() >= 2) {
    bAbsVal = DataToSet.FVals[0] == 0.0f;
    HPDeltaAmount = DataToSet.FVals[1];
  }
}

bool EffectMaxHPMF::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  Change(true);
  return true;
}

bool EffectMaxHPMF::OnRemove() {
  Change(false);
  return true;
}

void EffectMaxHPMF::Change(bool bAdding) {
  if (!Owner || !Owner->Health) return;
  Health& health = *Owner->Health;
  // The share has to be read before the maximum changes. With 50 of 100 hit points and a factor of
  // 1.5, the maximum becomes 150 and DeltaHP adds 25, giving 75; removal brings the maximum back
  // to 100 and takes 25 away.
  const float share = health.Percent;
  int newMax = health.MaxHP;
  if (bAbsVal) {
    const int delta = Truncate(HPDeltaAmount);
    newMax = bAdding ? health.MaxHP + delta : health.MaxHP - delta;
  } else {
    const float scaled =
        bAdding ? static_cast<float>(health.MaxHP) * HPDeltaAmount : static_cast<float>(health.MaxHP) / HPDeltaAmount;
    newMax = engine::MathUtil::RoundToInt(scaled);
  }
  // Saved because the difference below is measured from the hit points held before SetMaxHP,
  // whatever that call leaves in HP.
  const int hp = health.HP;
  health.SetMaxHP(newMax);
  health.HP = std::min(hp, health.MaxHP);
  // The maximum is read back from the health, so the share is of the value it really holds. The -1
  // names nobody as the cause of the change.
  health.DeltaHP(engine::MathUtil::RoundToInt(share * static_cast<float>(health.MaxHP)) - health.HP, -1);
}

// ---- RELOAD_MF

void EffectReloadSpeed::InitVals(const FEffect& DataToSet) {
  EffectBase::InitVals(DataToSet);
  ReloadingMF = FirstNumber(1.0f);
}

bool EffectReloadSpeed::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  // The record's number is a divisor here: 2 halves the coefficient, and removal doubles it again.
  if (Owner && Owner->FirePower) Owner->FirePower->ReloadSpeedCoef /= ReloadingMF;
  return true;
}

bool EffectReloadSpeed::OnRemove() {
  if (Owner && Owner->FirePower) Owner->FirePower->ReloadSpeedCoef *= ReloadingMF;
  return true;
}

// ---- INSTANT_RELOADING

bool EffectInstantReloading::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  if (!Owner || !Owner->FirePower) return true;
  for (const auto& gun : Owner->FirePower->Guns) {
    // Only the cooldown now running is cut. No setting of the gun changes, so this kind has
    // nothing to undo.
    if (gun) gun->CurrentFireCooldown = -1.0f;
  }
  return true;
}

// ---- ADD_LIFE

void EffectAddLife::InitVals(const FEffect& DataToSet) {
  EffectBase::InitVals(DataToSet);
  // The fraction is dropped, so 1.9 gives one life.
  AddLives = Truncate(FirstNumber(1.0f));
}

bool EffectAddLife::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  // There is no OnRemove, so the lives stay even if the record has a duration.
  if (Owner) Owner->Revives += AddLives;
  return true;
}

// ---- ANIM_TRIGGER

void EffectAnimationTrigger::InitVals(const FEffect& DataToSet) {
  EffectBase::InitVals(DataToSet);
  if (!DataToSet.SVals.empty()) AnimUID = DataToSet.SVals[0];
}

bool EffectAnimationTrigger::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  if (Owner && !AnimUID.empty()) Owner->AnimTrigger(AnimUID);
  return true;
}

// ---- ARMOR_MF

void EffectArmor::InitVals(const FEffect& DataToSet) {
  EffectBase::InitVals(DataToSet);
  ArmorMFAmount = FirstNumber(1.0f);
}

bool EffectArmor::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  if (!Owner || !Owner->Health) return true;
  if (ArmorMFAmount == 0.0f && HBPlugin::TheObjectPool::Has("VFX_Invulnerability")) {
    engine::GameObject* go =
        HBPlugin::TheObjectPool::Get("VFX_Invulnerability", Owner->GetTransform().Position(), kNoRotation, true);
    VFX = go;
    if (go != nullptr) {
      // The visual is sized from the pawn's x scale alone and made uniform: a pawn scaled 1.2 gets
      // 3.6.
      const float s = 3.0f * Owner->GetTransform().LocalScale().x;
      go->GetTransform().SetLocalScale(glm::vec3(s));
      if (auto* pooled = go->GetComponent<HBPlugin::PoolObject>()) pooled->Lifetime = OverallDuration;
    }
  }
  Owner->Health->AddArmorFactor(ArmorMFAmount);
  // Remembered so that OnRemove takes a factor away only if one was added; Activate returns
  // earlier for a pawn without health.
  bApplied = true;
  return true;
}

void EffectArmor::OnEffectUpdate() {
  if (!VFX) return;
  // The merge has already lengthened OverallDuration, so a 5 second effect applied twice gives its
  // visual 10 seconds.
  if (auto* pooled = VFX->GetComponent<HBPlugin::PoolObject>()) pooled->Lifetime = OverallDuration;
}

// Running out of time makes the controller's next Update remove the effect. Removing it here would
// change the list that HandleDeath is walking.
void EffectArmor::OnPawnDead() { DurationLeft = -1.0f; }

bool EffectArmor::OnRemove() {
  // This must be the same number that Activate added.
  if (bApplied && Owner && Owner->Health) Owner->Health->RemoveArmorFactor(ArmorMFAmount);
  bApplied = false;
  return true;
}

// ---- ADD_XP

void EffectAddXP::InitVals(const FEffect& DataToSet) {
  EffectBase::InitVals(DataToSet);
  // Rounded, unlike lives and skills, which are truncated: 1.6 gives 2 experience.
  XPToAdd = engine::MathUtil::RoundToInt(FirstNumber(1.0f));
}

bool EffectAddXP::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  if (Owner && Owner->Controller) Owner->Controller->AddXP(XPToAdd, Owner->GetTransform().Position());
  return true;
}

// ---- SPAWN_OBJECT

void EffectSpawnObject::InitVals(const FEffect& DataToSet) {
  EffectBase::InitVals(DataToSet);
  ObjectsUIDToSpawn = DataToSet.SVals;
}

bool EffectSpawnObject::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  if (!Owner) return true;
  const engine::Transform& at = Owner->GetTransform();
  for (const std::string& tag : ObjectsUIDToSpawn) {
    if (tag.empty()) continue;
    engine::GameObject* go = HBPlugin::TheObjectPool::Get(tag, at.Position(), at.Rotation(), true);
    // A tag the pool gives nothing for is passed over, and the remaining ones are still spawned.
    if (go == nullptr) continue;
    // What the zone does is put down to the player who laid it.
    if (auto* zone = go->GetComponent<ApplyEffectTrigger>()) zone->InstigatorID = Owner->FCPlayer.UID;
    if (auto* spawner = go->GetComponent<SpawnObjectOnTrigger>()) {
      spawner->SetInstigator(Owner->FCPlayer.UID);
      const float maxHP = Owner->Health ? static_cast<float>(Owner->Health->MaxHP) : 0.0f;
      // The damage is worked out when the object is laid, from the maximum at that moment: 200 hit
      // points give 70. A pawn without health gives 0.
      spawner->SetDamage(0.35f * maxHP);
    }
  }
  return true;
}

// ---- INVISIBILITY

bool EffectInvisibility::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  if (Owner) {
    // Counted up and down rather than switched, so that one effect ending does not reveal a pawn
    // another still hides.
    Owner->AddInvisibility(1);
    bApplied = true;
  }
  return true;
}

void EffectInvisibility::OnPawnDead() { DurationLeft = -1.0f; }

bool EffectInvisibility::OnRemove() {
  if (bApplied && Owner) Owner->AddInvisibility(-1);
  bApplied = false;
  return true;
}

// ---- ADD_SKILL

void EffectAddSkill::InitVals(const FEffect& DataToSet) {
  EffectBase::InitVals(DataToSet);
  // The default is 0 here, so a record without numbers adds no skills by accident.
  SkillsToAdd = Truncate(FirstNumber(0.0f));
}

bool EffectAddSkill::Activate(CombatPawn* OwnerToSet) {
  EffectBase::Activate(OwnerToSet);
  if (Owner && Owner->Controller) Owner->Controller->AddNewSkill(SkillsToAdd);
  return true;
}

}  // namespace QV
