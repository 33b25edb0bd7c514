/*
 * Keeps an overlay in step with one pawn along two paths: health changes arrive by event and
 * repaint the bar and number, while reload state and screen position are polled in Update and
 * LateUpdate. BeginPlay subscribes and runs both paths once; EndPlay and OnDestroy drop the
 * subscription.
 */
#include "game/combat_hud/UICombatPawn.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/combat/health/Health.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/CombatGun.h"

namespace QV {

// A share of 0.5 gives 1.67 and so band 1; a full 1.0 gives 3.33 and so band 3. With two colours
// everything from 30 % up is clamped to index 1. Non-finite shares leave early, since converting
// NaN to int is undefined.
int UICombatPawn::ColorIndex(float Percent, int Count) {
  if (Count <= 0 || !std::isfinite(Percent)) return 0;
  // A hair over the exact quotient, so 90 of 100 hit points (0.9f / 0.3f is just under 3 in
  // floats) falls in the top band as the bands are meant.
  const float band = std::trunc(std::clamp(Percent, 0.0f, 1.0f) / 0.3f + 1e-5f);
  return std::clamp(static_cast<int>(band), 0, Count - 1);
}

void UICombatPawn::BeginPlay(CombatPawn* Hero) {
  // Must come before MyHP is replaced, because Unbind finds the old subscription through it.
  // Otherwise a former pawn's health would go on driving this overlay.
  Unbind();
  MyHero = engine::Ref<CombatPawn>(Hero);
  MyHP = Hero != nullptr ? Hero->Health : engine::Ref<Health>();
  MyFirePower = Hero != nullptr ? Hero->FirePower : engine::Ref<CombatFirePower>();
  if (Health* hp = MyHP.Get()) {
    hp->EventOnChange.Add(this, &UICombatPawn::OnHPChange);
    // The event reports changes only, so the present values are pushed once by hand. The handler
    // ignores the last two arguments.
    OnHPChange(hp->HP, hp->MaxHP, 0, -1);
  }
  if (CombatFirePower* guns = MyFirePower.Get()) {
    for (size_t i = 0; i < GunReloadIndication.size(); ++i) {
      if (engine::Slider* slider = GunReloadIndication[i].Get()) {
        // With three sliders and two guns the third slider is hidden, as is one whose gun slot is
        // empty.
        slider->Owner().SetActive(i < guns->Guns.size() && guns->Guns[i]);
      }
    }
  }
  if (Hero != nullptr) {
    if (engine::Text* name = Nickname.Get()) {
      name->SetText(Hero->FCPlayer.HeroName);
      name->SetColor(Hero->FCPlayer.UID == 0 ? PlayerNameColor : EnemyNameColor);
    }
  }
  // Has the last word over the visibility that OnHPChange set above.
  Owner().SetActive(true);
  ShowReload();
  Follow();
}

void UICombatPawn::EndPlay() {
  Unbind();
  Owner().SetActive(false);
}

void UICombatPawn::Unbind() {
  if (Health* hp = MyHP.Get()) hp->EventOnChange.Remove(this, &UICombatPawn::OnHPChange);
}

void UICombatPawn::OnDestroy() { Unbind(); }

void UICombatPawn::OnHPChange(int Current, int Max, int, int) {
  // A maximum of 0 reads as an empty bar instead of dividing by zero. 45 of 60 gives 0.75, which
  // is band 2 and so the third colour.
  const float percent = Max > 0 ? std::clamp(static_cast<float>(Current) / static_cast<float>(Max), 0.0f, 1.0f) : 0.0f;
  if (engine::Slider* slider = HPSlider.Get()) slider->SetValue(percent);
  if (engine::Text* label = HPLabel.Get()) label->SetText(std::to_string(Current));
  if (engine::Image* fill = Fill.Get(); fill != nullptr && !HPColors.empty()) {
    fill->SetColor(HPColors[static_cast<size_t>(ColorIndex(percent, static_cast<int>(HPColors.size())))]);
  }
  // Hit points above 0 show the overlay again without a new BeginPlay, as long as the subscription
  // lasts.
  Owner().SetActive(Current > 0);
}

void UICombatPawn::Update() { ShowReload(); }

void UICombatPawn::ShowReload() {
  CombatFirePower* guns = MyFirePower.Get();
  if (guns == nullptr) return;
  const size_t count = std::min(guns->Guns.size(), GunReloadIndication.size());
  for (size_t i = 0; i < count; ++i) {
    CombatGun* gun = guns->Guns[i].Get();
    engine::Slider* slider = GunReloadIndication[i].Get();
    if (gun == nullptr || slider == nullptr) continue;
    const bool bReloading = gun->CurrentFireCooldown > 0.0f;
    slider->SetValue(bReloading ? gun->ReloadingPercent : 1.0f);
    // FillImages may be shorter than the slider list; the sliders beyond it still move but keep
    // their colour.
    if (i < FillImages.size()) {
      if (engine::Image* fill = FillImages[i].Get()) {
        fill->SetColor(bReloading ? ReloadingSliderProgressColor : ReloadingSliderReadyColor);
      }
    }
  }
}

void UICombatPawn::LateUpdate() { Follow(); }

bool UICombatPawn::ScreenPoint(glm::vec3& Out) const {
  CombatPawn* hero = MyHero.Get();
  engine::Camera* camera = engine::Camera::Main();
  if (hero == nullptr || camera == nullptr) return false;
  Out = camera->WorldToScreenPoint(hero->GetTransform().Position() + WorldOffset);
  return true;
}

void UICombatPawn::Follow() {
  glm::vec3 screen;
  if (!ScreenPoint(screen)) return;
  engine::Transform& t = GetTransform();
  // Only x and y follow the projection; the overlay keeps its own z, so the pawn's distance from
  // the camera does not shift it in depth.
  t.SetPosition(glm::vec3(screen.x, screen.y, t.Position().z));
}

}  // namespace QV
