#include "game/combat/emoji/PawnEmoji.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace QV {

void PawnEmoji::Show(engine::GameObject* Parent) {
  if (Parent == nullptr) return;
  CurrentParent = Parent;
  GetTransform().SetPosition(Parent->GetTransform().Position() + Offset);
  Owner().SetActive(true);
  if (const engine::ParticleSystem* ps = MainPS.Get()) {
    CancelInvoke("Hide");
    Invoke("Hide", ps->Main.Duration, [this] { Hide(); });
  }
}

void PawnEmoji::Hide() {
  CurrentParent = nullptr;
  Owner().SetActive(false);
}

void PawnEmoji::LateUpdate() {
  if (const engine::GameObject* parent = CurrentParent.Get()) {
    GetTransform().SetPosition(parent->GetTransform().Position() + Offset);
  }
}

}  // namespace QV
