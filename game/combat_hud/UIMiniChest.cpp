#include "game/combat_hud/UIMiniChest.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"

namespace QV {

void UIMiniChest::SetGlow() {
  if (engine::GameObject* glow = Glow.Get()) glow->SetActive(true);
  if (engine::Image* box = BoxImage.Get()) engine::DOScale(box->GetTransform(), 1.2f, 0.6f).SetEase(engine::Ease::OutSine);
}

bool UIMiniChest::IsGlowing() const {
  const engine::GameObject* glow = Glow.Get();
  return glow != nullptr && glow->ActiveSelf();
}

void UIMiniChest::OnDestroy() {
  if (engine::Image* box = BoxImage.Get()) engine::DOKill(box->GetTransform());
}

}  // namespace QV
