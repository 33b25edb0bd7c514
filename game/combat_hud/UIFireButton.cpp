/*
 * Passes presses on to listeners and draws one gun's reload as a fill. The gun's start-fire event,
 * subscribed in Init, switches the images to reloading and starts a countdown that Update runs
 * down before bringing the aim image back.
 */
#include "game/combat_hud/UIFireButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/combat/weapons/CombatGun.h"

namespace QV {

void UIFireButton::Init(CombatGun* GunToSet) {
  // Needs CGun to still hold the old gun, which would otherwise keep driving this button. A null
  // gun just detaches.
  Unbind();
  CGun = engine::Ref<CombatGun>(GunToSet);
  if (GunToSet != nullptr) GunToSet->EventOnStartFire.Add(this, &UIFireButton::OnGunStartFire);
}

void UIFireButton::Unbind() {
  if (CombatGun* gun = CGun.Get()) gun->EventOnStartFire.Remove(this, &UIFireButton::OnGunStartFire);
  CGun = {};
}

void UIFireButton::OnDestroy() { Unbind(); }

void UIFireButton::OnPointerDown(engine::PointerEventData& eventData) {
  // Set before the event is raised, so listeners already see the new state.
  bHeld_ = true;
  EventPointerDown.Raise(eventData);
}

void UIFireButton::OnPointerUp(engine::PointerEventData& eventData) {
  bHeld_ = false;
  EventPointerUp.Raise(eventData);
}

void UIFireButton::OnGunStartFire(int) {
  CombatGun* gun = CGun.Get();
  if (gun == nullptr) return;
  // The gun's cooldown must be set before it raises the event; at 0, the next Update goes straight
  // to ready.
  ReloadingTime = gun->CurrentFireCooldown;
  if (engine::Image* reloading = ReloadingImage.Get()) {
    reloading->SetFillAmount(0.0f);
    reloading->Owner().SetActive(true);
  }
  if (engine::Image* bg = BGImage.Get()) bg->SetFillAmount(0.0f);
  if (engine::GameObject* aim = AimImage.Get()) aim->SetActive(false);
}

void UIFireButton::Update() {
  CombatGun* gun = CGun.Get();
  if (gun == nullptr) return;
  engine::Image* reloading = ReloadingImage.Get();
  engine::Image* bg = BGImage.Get();
  if (ReloadingTime > 0.0f) {
    ReloadingTime -= engine::Time::DeltaTime();
    if (reloading != nullptr) reloading->SetFillAmount(gun->ReloadingPercent);
    if (bg != nullptr) bg->SetFillAmount(gun->ReloadingPercent);
  } else if (reloading != nullptr && reloading->Owner().ActiveSelf()) {
    // Runs once per reload, because hiding the image closes this branch. With 0.03 s left and
    // frames of 0.016 s, two frames fill and the third lands here.
    if (bg != nullptr) bg->SetFillAmount(1.0f);
    reloading->Owner().SetActive(false);
    if (engine::GameObject* aim = AimImage.Get()) aim->SetActive(true);
  }
}

}  // namespace QV
