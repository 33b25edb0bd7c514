#include "framework/ui/NeedClickButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace HBPlugin {

// Looked up when first needed: added to a live object, this component may come before the press
// animation it waits for.
const HBPlugin::ButtonAnimation* NeedClickButton::PressAnimation() {
  if (!ButtonAnimation) {
    ButtonAnimation = engine::Ref<HBPlugin::ButtonAnimation>(Owner().GetComponent<HBPlugin::ButtonAnimation>());
  }
  return ButtonAnimation.Get();
}

void NeedClickButton::SetAnimation(bool on) {
  if (engine::Animator* animator = ButtonAnimator.Get()) animator->SetEnabled(on);
}

void NeedClickButton::TurnOn() {
  bIsOn = true;
  SetAnimation(true);
}

void NeedClickButton::TurnOffForever() {
  bIsOn = false;
  StopAllRoutines();
  restart_ = {};
  SetAnimation(false);
}

void NeedClickButton::OnButtonDown(engine::PointerEventData& /*eventData*/) {
  if (!bIsOn) return;
  // A second press inside the release time must not be switched back on under the finger.
  StopRestart();
  SetAnimation(false);
}

void NeedClickButton::OnButtonUp(engine::PointerEventData& /*eventData*/) {
  if (!bIsOn) return;
  StopRestart();
  const HBPlugin::ButtonAnimation* press = PressAnimation();
  if (press == nullptr) {
    SetAnimation(true);
    return;
  }
  restart_ = StartRoutine(RestartAfter(press->releaseDurationSec));
}

bool NeedClickButton::IsRestartPending() const { return restart_ && GetWorld().IsRoutineRunning(restart_.Id); }

void NeedClickButton::StopRestart() {
  if (restart_) StopRoutine(restart_);
  restart_ = {};
}

engine::Routine NeedClickButton::RestartAfter(float seconds) {
  co_await engine::WaitSeconds{seconds};
  restart_ = {};
  if (bIsOn) SetAnimation(true);
}

engine::Component* NeedClickButton::CloneOnto(engine::GameObject& target) const {
  auto* copy = target.AddComponent<NeedClickButton>();
  if (copy == nullptr) return nullptr;
  copy->ButtonAnimator = ButtonAnimator;
  copy->ButtonAnimation = ButtonAnimation;
  copy->bIsOn = bIsOn;
  return copy;
}

void NeedClickButton::RemapReferences(const engine::CloneMap& map) {
  ButtonAnimator = map.Remap(ButtonAnimator);
  ButtonAnimation = map.Remap(ButtonAnimation);
}

}  // namespace HBPlugin
