#pragma once
// The fourteen effect kinds, one small class each (named by the record's ImplUID in
// EffectsFactory). Lasting kinds undo exactly what they did when they are removed; a record with
// no duration acts once and is never undone, which is how passive skills and part bonuses work.

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/combat/effects/EffectBase.h"

namespace QV {

/// Hit points at activation and at each tick with time left: v x MaxHP for |v| <= 1, else v.
class EffectDeltaHP : public EffectBase {
 public:
  bool Activate(CombatPawn* OwnerToSet) override;
  void Tick() override;
  /// The change the first number gives for this maximum (0 without numbers).
  static int ChangeFor(const FEffect& Data, int MaxHP);

 private:
  void Apply();
};

class EffectSpeedMF : public EffectBase {
 public:
  float SpeedMF = 1.0f;
  bool Activate(CombatPawn* OwnerToSet) override;
  bool OnRemove() override;
  void InitVals(const FEffect& DataToSet) override;
};

class EffectRangeMF : public EffectBase {
 public:
  float RangeMF = 1.0f;
  bool Activate(CombatPawn* OwnerToSet) override;
  bool OnRemove() override;
  void InitVals(const FEffect& DataToSet) override;
};

class EffectDamageMF : public EffectBase {
 public:
  float DamageMFAmount = 1.0f;
  bool Activate(CombatPawn* OwnerToSet) override;
  bool OnRemove() override;
  void InitVals(const FEffect& DataToSet) override;
};

/// The maximum changed keeping the hit-point share: absolute (first number 0) or relative.
class EffectMaxHPMF : public EffectBase {
 public:
  bool bAbsVal = false;
  float HPDeltaAmount = 1.0f;
  bool Activate(CombatPawn* OwnerToSet) override;
  bool OnRemove() override;
  void InitVals(const FEffect& DataToSet) override;

 private:
  void Change(bool bAdding);
};

class EffectReloadSpeed : public EffectBase {
 public:
  float ReloadingMF = 1.0f;
  bool Activate(CombatPawn* OwnerToSet) override;
  bool OnRemove() override;
  void InitVals(const FEffect& DataToSet) override;
};

class EffectInstantReloading : public EffectBase {
 public:
  bool Activate(CombatPawn* OwnerToSet) override;
};

class EffectAddLife : public EffectBase {
 public:
  int AddLives = 1;
  bool Activate(CombatPawn* OwnerToSet) override;
  void InitVals(const FEffect& DataToSet) override;
};

class EffectAnimationTrigger : public EffectBase {
 public:
  std::string AnimUID;
  bool Activate(CombatPawn* OwnerToSet) override;
  void InitVals(const FEffect& DataToSet) override;
};

/// One factor of the pawn's armour while it runs (the armour is the product of the running
/// factors, so removals in any order leave the right value); 0 shows the invulnerability visual.
class EffectArmor : public EffectBase {
 public:
  float ArmorMFAmount = 1.0f;
  engine::Ref<engine::GameObject> VFX;
  bool Activate(CombatPawn* OwnerToSet) override;
  void OnEffectUpdate() override;
  void OnPawnDead() override;
  bool OnRemove() override;
  void InitVals(const FEffect& DataToSet) override;

 private:
  bool bApplied = false;
};

class EffectAddXP : public EffectBase {
 public:
  int XPToAdd = 1;
  bool Activate(CombatPawn* OwnerToSet) override;
  void InitVals(const FEffect& DataToSet) override;
};

/// Pooled objects at the pawn: effect zones and mines laid by it.
class EffectSpawnObject : public EffectBase {
 public:
  std::vector<std::string> ObjectsUIDToSpawn;
  bool Activate(CombatPawn* OwnerToSet) override;
  void InitVals(const FEffect& DataToSet) override;
};

/// Hidden from targeting while any invisibility runs; ends at death.
class EffectInvisibility : public EffectBase {
 public:
  bool Activate(CombatPawn* OwnerToSet) override;
  void OnPawnDead() override;
  bool OnRemove() override;

 private:
  bool bApplied = false;
};

class EffectAddSkill : public EffectBase {
 public:
  int SkillsToAdd = 0;
  bool Activate(CombatPawn* OwnerToSet) override;
  void InitVals(const FEffect& DataToSet) override;
};

}  // namespace QV
