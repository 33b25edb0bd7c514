#pragma once
// A pawn's guns: one CombatGun per gun of the mech (left, top, right of those present), the
// pawn's damage multiplier and reload coefficient, and the fire commands.

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/catalog/FGun.h"

namespace QV {

class CombatGun;
class CombatPawn;

class CombatFirePower : public engine::Component {
 public:
  engine::Ref<CombatPawn> Owner;
  std::vector<engine::Ref<CombatGun>> Guns;
  float DMGMF = 1.0f;
  /// Multiplies every gun's cooldown (reload effects divide it).
  float ReloadSpeedCoef = 1.0f;
  /// The range of the gun furthest in its reload; -1 without guns.
  float PriorityRange = 20.0f;
  bool CanFire = false;
  /// Fire commands refused because the gun was reloading (the dry-shot sound).
  int DryShots = 0;

  /// One gun object per record, in order.
  void BeginPlay(CombatPawn* OwnerToSet, const std::vector<FGun>& GData);
  /// Fires the gun at that index when it can ("DryShot" otherwise).
  void Fire(int GunIndex);
  CombatGun* GetGunByIndex(int Index) const;
  /// Indices of the guns whose range is at least `AimDistance` (and that can fire, when asked);
  /// none when no gun qualifies.
  std::optional<std::vector<int>> InRangeGuns(float AimDistance, bool bOnlyCanFire) const;
  void UpdateDamageMF(float MFValue);
  /// Every gun's range times the value (values of 0 or less are ignored).
  void UpdateGunsRange(float RangeMF);

 protected:
  void Update() override;
};

}  // namespace QV
