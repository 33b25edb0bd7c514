/*
 * Creates a pawn's guns, sums up their state each frame and passes fire commands to them by index.
 * An index means the same gun in Guns, Fire and InRangeGuns, so the order of the list must not
 * change. The damage multiplier is handed over with each shot, while range changes are written
 * into the guns themselves.
 */
#include "game/combat/weapons/CombatFirePower.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/audio/Audio.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/weapons/CombatGun.h"

namespace QV {

void CombatFirePower::BeginPlay(CombatPawn* OwnerToSet, const std::vector<FGun>& GData) {
  Owner = OwnerToSet;
  for (size_t i = 0; i < GData.size(); ++i) {
    // The Owner field hides the component's Owner() function, hence the qualified call.
    engine::GameObject* go = engine::GameObject::Create("Gun" + std::to_string(i), &engine::Component::Owner());
    auto* gun = go->AddComponent<CombatGun>();
    gun->BeginPlay(static_cast<int>(i), OwnerToSet, GData[i]);
    Guns.emplace_back(gun);
  }
}

void CombatFirePower::Update() {
  CanFire = false;
  PriorityRange = -1.0f;
  float best = -1.0f;
  for (const auto& gun : Guns) {
    if (!gun) continue;
    CanFire = CanFire || gun->CanFire;
    // The strict comparison lets the earlier gun win a tie. With guns at 0.4 (range 10) and 1.0
    // (range 8), PriorityRange becomes 8.
    if (gun->ReloadingPercent > best) {
      best = gun->ReloadingPercent;
      PriorityRange = gun->Range;
    }
  }
}

CombatGun* CombatFirePower::GetGunByIndex(int Index) const {
  if (Index < 0 || Index >= static_cast<int>(Guns.size())) return nullptr;
  return Guns[static_cast<size_t>(Index)].Get();
}

void CombatFirePower::Fire(int GunIndex) {
  CombatGun* gun = GetGunByIndex(GunIndex);
  if (gun == nullptr) return;
  if (gun->CanFire) {
    gun->Fire(DMGMF);
  } else {
    ++DryShots;
    if (HBPlugin::Audio* audio = HBPlugin::Audio::I()) audio->PlaySound("DryShot");
  }
}

std::optional<std::vector<int>> CombatFirePower::InRangeGuns(float AimDistance, bool bOnlyCanFire) const {
  std::vector<int> found;
  for (size_t i = 0; i < Guns.size(); ++i) {
    const CombatGun* gun = Guns[i].Get();
    if (gun == nullptr || gun->Range < AimDistance || (bOnlyCanFire && !gun->CanFire)) continue;
    found.push_back(static_cast<int>(i));
  }
  if (found.empty()) return std::nullopt;
  return found;
}

// Multipliers compound: 1.2 and then 1.5 leave 1.8.
void CombatFirePower::UpdateDamageMF(float MFValue) { DMGMF *= MFValue; }

void CombatFirePower::UpdateGunsRange(float RangeMF) {
  // Written as a negated test so that NaN is refused too.
  if (!(RangeMF > 0.0f)) return;
  for (const auto& gun : Guns) {
    if (!gun) continue;
    gun->Range *= RangeMF;
    if (Owner && Owner->FCPlayer.UID == 0) engine::Log::Warning("NEW RANGE: " + std::to_string(gun->Range));
  }
}

}  // namespace QV
