/*
 * Colours a pawn's ground shadow for its side once at the start, then each frame shows the arrow
 * only while the pawn has a movement direction.
 */
#include "game/combat/pawns/MoveAimArrows.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/combat/pawns/CombatMovement2D.h"

namespace QV {

void MoveAimArrows::BeginPlay(bool bAIControlled) {
  Owner().SetActive(!bAIControlled);
  if (!MRenderer) return;
  if (auto material = MRenderer->Material()) {
    material->SetColor("_CenterColor", ShadowColors[bAIControlled ? 2 : 0]);
    material->SetColor("_BorderColor", ShadowColors[bAIControlled ? 3 : 1]);
  }
}

void MoveAimArrows::Update() {
  if (!MoveArrow || !Move2D) return;
  const bool moving = !CombatMovement2D::IsZero(Move2D->CurrentMoveDir);
  // Switches only on a change, not every frame.
  if (MoveArrow->ActiveSelf() != moving) MoveArrow->SetActive(moving);
}

}  // namespace QV
