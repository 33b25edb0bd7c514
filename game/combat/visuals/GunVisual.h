#pragma once
// On a gun part in battle: gives the battle gun its muzzle (where shots leave) and flashes the
// muzzle at every shot. The idle effect shown in the lobby goes away when the battle starts.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace QV {

class CombatGun;

class GunVisual : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Muzzle;
  /// The flash: it deactivates itself once played out.
  engine::Ref<engine::GameObject> MuzzleVFX;
  engine::Ref<engine::GameObject> IdleVFX;
  engine::Ref<CombatGun> CGun;

  /// Serves `CGunToSet` (null keeps nothing to serve); the idle effect is destroyed.
  void BeginPlay(CombatGun* CGunToSet);

 protected:
  void Awake() override;
  /// The gun shoots from its own transform again and stops calling this visual.
  void OnDestroy() override;

 private:
  void OnFire(int Index);
};

}  // namespace QV
