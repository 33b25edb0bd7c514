/*
 * Moves each piece with two tweens, a path and a rotation, and resets it when the path completes.
 * ExplInfos keeps the pieces of the last scatter, landed ones included, until ClearExplInfos
 * empties it.
 */
#include "game/combat/screen/TweenExplosion.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "game/combat/screen/VisualRandom.h"

namespace QV {

namespace {

void PutBack(engine::GameObject& piece) {
  piece.SetActive(false);
  piece.GetTransform().SetLocalPosition(glm::vec3(0.0f));
  piece.GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace

void TweenExplosion::Explosion(std::vector<ExplInfo> Infos) {
  ClearExplInfos();
  ExplInfos = std::move(Infos);
  for (const ExplInfo& info : ExplInfos) Throw(info);
}

void TweenExplosion::ClearExplInfos() {
  for (const ExplInfo& info : ExplInfos) {
    if (!info.Subject) continue;
    // The tweens must stop before the reset, or they would go on moving the piece.
    engine::DOKill(info.Subject->GetTransform());
    PutBack(*info.Subject);
  }
  ExplInfos.clear();
}

void TweenExplosion::OnDisable() { ClearExplInfos(); }

void TweenExplosion::Throw(const ExplInfo& Info) {
  if (!Info.Subject) return;
  engine::Transform& piece = Info.Subject->GetTransform();
  const glm::vec3 p0 = piece.Position();
  const glm::vec2 u = VisualRandom::InsideUnitCircle();
  const glm::vec3 p2(p0.x - u.x * Info.Radius, p0.y - u.y * Info.Radius, p0.z);
  // From (0, 0, 0) with radius 4 and u (0.5, -0.25), the piece lands at (-2, 1, 0) with its top
  // above (-1, 0.5).
  const glm::vec3 p1((p0.x + p2.x) / 2.0f, (p0.y + p2.y) / 2.0f, Info.Height);
  engine::DOLocalRotate(piece, Info.DeltaRotation, 0.65f * Info.Time, engine::RotateMode::LocalAxisAdd);
  // The callback holds a reference of its own and checks it, since the piece may be destroyed in
  // flight.
  engine::Ref<engine::GameObject> subject = Info.Subject;
  engine::DOPath(piece, {p0, p1, p2}, Info.Time, PMode, 10).SetEase(Ease).OnComplete([subject] {
    if (subject) PutBack(*subject);
  });
}

}  // namespace QV
