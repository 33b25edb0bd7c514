/*
 * Places an emoji above a pawn, moves it along after each frame's updates, and frees it when its
 * time is up or the pawn is gone. CurrentParent marks the emoji as busy, while bShown_ still tells
 * that it was on display once that weak handle has become empty.
 */
#include "game/combat/emoji/PawnEmoji.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace QV {

void PawnEmoji::Show(engine::GameObject* Parent) {
  if (Parent == nullptr) return;
  CurrentParent = Parent;
  GetTransform().SetPosition(Parent->GetTransform().Position() + Offset);
  bShown_ = true;
  Owner().SetActive(true);
  // Drops the timer of an earlier Show, which would otherwise hide this one too early.
  CancelInvoke("Hide");
  Invoke("Hide", DisplayTime(), [this] { Hide(); });
}

float PawnEmoji::DisplayTime() const {
  const engine::ParticleSystem* ps = MainPS.Get();
  const float seconds = ps != nullptr ? ps->Main.Duration : 0.0f;
  return seconds > 0.0f && std::isfinite(seconds) ? seconds : kDefaultShowSeconds;
}

void PawnEmoji::Hide() {
  CurrentParent = nullptr;
  bShown_ = false;
  Owner().SetActive(false);
}

void PawnEmoji::LateUpdate() {
  if (const engine::GameObject* parent = CurrentParent.Get()) {
    GetTransform().SetPosition(parent->GetTransform().Position() + Offset);
  } else if (bShown_) {
    // The pawn it followed is gone: nothing to float above.
    Hide();
  }
}

}  // namespace QV
