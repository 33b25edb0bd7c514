/*
 * Takes a chest image through a glow, a curved flight and one of two endings. SetGlow stores the
 * targets and starts the swell, Fly moves the box along a path, and EndFlight picks landing or
 * falling. The state in flight_ goes from None to Flying to Landed or Fallen and is not set back
 * here, so one chest flies once.
 */
#include "game/combat_hud/UIMiniChest.h"

#include <utility>

#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"

namespace QV {

void UIMiniChest::SetGlow(engine::Image* Dest, engine::GameObject* Vfx, engine::GameObject* FallTo,
                          std::function<void()> OnGlowed) {
  // A null Dest or Vfx keeps the one already set, whereas FallTo is always taken over, so passing
  // null there clears an earlier fall target.
  if (Dest != nullptr) ChestDest = engine::Ref<engine::Image>(Dest);
  if (Vfx != nullptr) VFX_Chest = engine::Ref<engine::GameObject>(Vfx);
  FullSlotsParent = engine::Ref<engine::GameObject>(FallTo);
  if (engine::GameObject* glow = Glow.Get()) glow->SetActive(true);
  engine::Image* box = BoxImage.Get();
  // With no box to swell, the callback runs at once, so a caller waiting for it still goes on.
  if (box == nullptr) {
    if (OnGlowed) OnGlowed();
    return;
  }
  engine::DOScale(box->GetTransform(), kGlowScale, kGlowSeconds)
      .SetEase(engine::Ease::OutSine)
      .OnComplete([done = std::move(OnGlowed)] {
        if (done) done();
      });
}

bool UIMiniChest::IsGlowing() const {
  const engine::GameObject* glow = Glow.Get();
  return glow != nullptr && glow->ActiveSelf();
}

void UIMiniChest::Fly() {
  if (flight_ != EFlight::None) return;
  if (engine::GameObject* glow = Glow.Get()) glow->SetActive(false);
  flight_ = EFlight::Flying;
  engine::Image* box = BoxImage.Get();
  engine::Image* dest = ChestDest.Get();
  // With either end of the path missing, the flight is skipped but its ending still runs, so
  // flight_ does not stay at Flying.
  if (box == nullptr || dest == nullptr) {
    EndFlight();
    return;
  }
  engine::Transform& t = box->GetTransform();
  // Stops a swell still running, which would compete with the flight's own scale tween below.
  engine::DOKill(t);
  const glm::vec3 from = t.Position();
  const glm::vec3 to = dest->GetTransform().Position();
  // From (0, 0, 0) to (200, 100, 0) with the default Offset, the path bends through (100, 170, 0).
  const glm::vec3 middle = (from + to) * 0.5f + Offset;
  engine::Ref<UIMiniChest> self(this);
  engine::DOPath(t, {from, middle, to}, kFlightSeconds, engine::PathMode::TopDown2D, 10)
      .SetEase(engine::Ease::Linear)
      .OnComplete([self] {
        if (UIMiniChest* chest = self.Get()) chest->EndFlight();
      });
  engine::Tween scale = engine::DOScale(t, kFlightScale, kFlightSeconds);
  if (!ScaleCurve.Empty()) scale.SetEase(ScaleCurve);
}

void UIMiniChest::EndFlight() {
  engine::Image* box = BoxImage.Get();
  // The fall target is read only now, so ClearFallTarget called during the flight still turns a
  // fall into a landing.
  if (engine::GameObject* fallTo = FullSlotsParent.Get()) {
    flight_ = EFlight::Fallen;
    if (engine::Animator* fall = FallingDownAnimator.Get()) fall->SetEnabled(true);
    if (box != nullptr) box->Owner().SetParent(fallTo, true);
    return;
  }
  flight_ = EFlight::Landed;
  if (engine::Image* dest = ChestDest.Get()) {
    dest->SetEnabled(false);
    if (box != nullptr) {
      box->Owner().SetParent(&dest->Owner(), true);
      engine::DOPunchScale(box->GetTransform(), glm::vec3(0.2f), 0.3f, 1, 1.0f);
    }
  }
  if (engine::GameObject* vfx = VFX_Chest.Get()) vfx->SetActive(true);
}

void UIMiniChest::OnDestroy() {
  if (engine::Image* box = BoxImage.Get()) engine::DOKill(box->GetTransform());
}

}  // namespace QV
