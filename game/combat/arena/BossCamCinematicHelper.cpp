/*
 * Polls the cart's normalised position every frame and raises the finish event before its object
 * goes inactive; without a cart it just keeps waiting.
 */
#include "game/combat/arena/BossCamCinematicHelper.h"

#include "engine/core/GameObject.h"
#include "engine/render/DollyCart.h"

namespace QV {

void BossCamCinematicHelper::Update() {
  const engine::DollyCart* cart = CDC.Get();
  if (cart == nullptr || cart->Position() < 1.0f) return;
  if (EventOnCinematicFinish.HasSubscribers()) EventOnCinematicFinish.Raise(*this);
  Owner().SetActive(false);
}

}  // namespace QV
