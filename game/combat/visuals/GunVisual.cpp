/*
 * Links a gun part's muzzle and flash to one battle gun through that gun's fire event, and undoes
 * the link when the part is destroyed.
 */
#include "game/combat/visuals/GunVisual.h"

#include "game/combat/weapons/CombatGun.h"

namespace QV {

void GunVisual::Awake() {
  if (!Muzzle) Muzzle = Owner().FindChild("Muzzle");
  if (!MuzzleVFX) MuzzleVFX = Owner().FindChild("Muzzle/MuzzleVFX");
  if (!IdleVFX) IdleVFX = Owner().FindChild("IdleVFX");
}

void GunVisual::BeginPlay(CombatGun* CGunToSet) {
  // Unsubscribing first keeps a repeated BeginPlay from handling each shot twice.
  if (CGun) CGun->EventOnFire.Remove(this, &GunVisual::OnFire);
  CGun = CGunToSet;
  if (CGunToSet != nullptr) {
    CGunToSet->EventOnFire.Add(this, &GunVisual::OnFire);
    if (Muzzle) CGunToSet->MuzzlePoint = Muzzle;
  }
  if (IdleVFX) {
    engine::Destroy(IdleVFX.Get());
    IdleVFX = nullptr;
  }
}

void GunVisual::OnFire(int) {
  // A shot during a running flash does not restart it.
  if (MuzzleVFX && !MuzzleVFX->ActiveSelf()) MuzzleVFX->SetActive(true);
}

void GunVisual::OnDestroy() {
  if (!CGun) return;
  CGun->MuzzlePoint = &CGun->Owner();
  CGun->EventOnFire.Remove(this, &GunVisual::OnFire);
}

}  // namespace QV
