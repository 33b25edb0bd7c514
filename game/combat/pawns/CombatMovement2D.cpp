/*
 * Turns stored requests into motion once per frame. Move, Track and Impulse only record what is
 * wanted; Update then picks the look direction, steps, turns and applies a running push, in that
 * order. A pawn without an agent moves through OffsetStep, which casts rays and asks
 * SlideDirection for a way along an obstacle. A pawn with an agent is only turned here, and its
 * pushes go to the agent.
 */
#include "game/combat/pawns/CombatMovement2D.h"

// The slide rule: a ray along the step finds the obstacle; the hit point taken back into the
// obstacle's local space tells which face of its unit box was hit (x = +-0.5 first, then
// y = -+0.5). The face's tangent, turned to the side nearest the movement, gives the slide. A hit
// straight into a face yields a right angle that rounding may put a hair beyond 90 degrees (a
// rotated face gives 90.000008), so angles within a small tolerance of +-90 keep their side.

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/RaycastHit2D.h"

namespace QV {

namespace {
constexpr float kFaceEpsilon = 0.00005f;

glm::vec2 Rotate(glm::vec2 v, float degrees) {
  const float r = glm::radians(degrees);
  const float c = std::cos(r);
  const float s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

glm::vec2 XY(const glm::vec3& v) { return {v.x, v.y}; }
}  // namespace

// Compares the squared length, so the limit is a length of 1e-5, the same one Move uses to drop a
// direction.
bool CombatMovement2D::IsZero(glm::vec2 v) { return glm::dot(v, v) < 1e-10f; }

void CombatMovement2D::Awake() { MoveMask = engine::LayerMask::GetMask("Obstacle"); }

bool CombatMovement2D::HasTrackTarget() const { return static_cast<bool>(TrackMe); }

void CombatMovement2D::Move(glm::vec2 Direction) {
  const float length = glm::length(Direction);
  CurrentMoveDir = length <= 1e-5f || !std::isfinite(length) ? glm::vec2(0.0f) : Direction / length;
}

void CombatMovement2D::InitAI(engine::NavMeshAgent* MyAgent) {
  Agent = MyAgent;
  bAIControlled = MyAgent != nullptr;
}

void CombatMovement2D::Impulse(glm::vec2 Direction, float SpeedToSet, float Time) {
  ImpulseDirection = Direction;
  ImpulseSpeed = SpeedToSet;
  ImpulseRemainedTime = Time;
}

void CombatMovement2D::Track(engine::GameObject* TrackMeToSet, float TrackTime) {
  TrackMe = TrackMeToSet;
  // A negative time is kept as the "no end" mark. Otherwise 2 seconds requested at time 10 end at
  // 12, and 0 ends at the next Update.
  TrackEndTime = TrackTime < 0.0f ? TrackTime : static_cast<float>(engine::Time::TimeSinceLevelLoad()) + TrackTime;
}

void CombatMovement2D::Update() {
  const float dt = engine::Time::DeltaTime();
  engine::Transform& self = GetTransform();
  // 1. Look direction.
  if (TrackMe) {
    if (TrackEndTime < 0.0f || TrackEndTime > static_cast<float>(engine::Time::TimeSinceLevelLoad())) {
      // Not normalised: only the direction of this vector is used, for angles.
      LookAtDir = XY(TrackMe->GetTransform().Position() - self.Position());
    } else {
      TrackMe = nullptr;
      LookAtDir = CurrentMoveDir;
    }
  } else {
    LookAtDir = IsZero(CurrentMoveDir) ? XY(self.Up()) : CurrentMoveDir;
  }
  // 2. Move.
  Moving = !IsZero(CurrentMoveDir);
  if (!bAIControlled && Moving) OffsetStep(CurrentMoveDir, Speed * dt);
  // 3. Turn toward the movement.
  if (!IsZero(LookAtDir)) {
    const glm::vec2 up = XY(self.Up());
    const float z = self.EulerAngles().z;
    const float l = engine::MathUtil::SignedAngle(up, LookAtDir);
    const float m = IsZero(CurrentMoveDir) ? 0.0f : engine::MathUtil::SignedAngle(up, CurrentMoveDir);
    // With the look 90 degrees and the movement 30 degrees from up, this is -60. For a still pawn
    // m is 0, leaving -l.
    LookMoveAngleDiff = m - l;
    // The share of the remaining angle turned this frame: at dt 0.02 and speed 6 it is 0.12, so 90
    // degrees turn by 10.8. The clamp stops a long frame from overshooting.
    const float t = engine::MathUtil::Clamp01(dt * RotationSpeed);
    self.SetEulerAngles(glm::vec3(0.0f, 0.0f, z + t * m));
  }
  // 4. Push.
  if (ImpulseRemainedTime > 0.0f && !IsZero(ImpulseDirection)) {
    const float step = ImpulseSpeed * dt;
    ImpulseRemainedTime -= dt;
    if (!bAIControlled) {
      OffsetStep(glm::normalize(ImpulseDirection), step);
    } else if (Agent) {
      const glm::vec3 at = Agent->GetTransform().Position();
      // The agent owns the position of an AI pawn, so moving only this transform would be undone
      // when the pawn next copies it.
      Agent->Warp(at + glm::vec3(glm::normalize(ImpulseDirection) * step, 0.0f));
    }
  }
}

std::optional<glm::vec2> CombatMovement2D::SlideDirection(const engine::RaycastHit2D& Hit, glm::vec2 PawnPos,
                                                          glm::vec2 MoveDir) {
  if (Hit.Collider == nullptr || dynamic_cast<const engine::BoxCollider2D*>(Hit.Collider) == nullptr) {
    return std::nullopt;
  }
  const engine::Transform& box = Hit.Collider->GetTransform();
  const glm::vec3 local = box.InverseTransformPoint(glm::vec3(Hit.Point, box.Position().z));
  int face = -1;
  if (local.x >= 0.0f && std::fabs(local.x - 0.5f) <= kFaceEpsilon) {
    face = 1;
  } else if (local.x < 0.0f && std::fabs(local.x + 0.5f) <= kFaceEpsilon) {
    face = 0;
  } else if (std::fabs(local.y + 0.5f) <= kFaceEpsilon) {
    face = 2;
  } else if (std::fabs(local.y - 0.5f) <= kFaceEpsilon) {
    face = 3;
  }
  if (face < 0) return std::nullopt;
  const glm::vec2 tangent = face <= 1 ? XY(box.Up()) : XY(box.Right());
  const glm::vec2 h = Hit.Point - PawnPos;
  float a = engine::MathUtil::SignedAngle(h, tangent);
  // The tangent points one way along the face; beyond a right angle the other way is nearer.
  // Moving (0.6, -0.8) into the left face of an unrotated box gives 143.13 degrees to up; adding
  // 180 turns the movement to (0, -1), down the face.
  if (std::fabs(a) > 90.0f + kStraightHitToleranceDeg) a += 180.0f;
  return Rotate(MoveDir, a);
}

void CombatMovement2D::OffsetStep(glm::vec2 D, float S) {
  if (engine::MathUtil::Approximately(S, 0.0f)) return;
  engine::Transform& self = GetTransform();
  const glm::vec3 pos = self.Position();
  const glm::vec2 origin = XY(pos);
  // Looks two steps ahead but moves one, so a free step ends at least S short of what the ray
  // could reach.
  const engine::RaycastHit2D hit = engine::Physics2D::Raycast(origin, D, 2.0f * S, MoveMask);
  if (!hit) {
    self.SetPosition(pos + glm::vec3(D * S, 0.0f));
    return;
  }
  const std::optional<glm::vec2> slide = SlideDirection(hit, origin, CurrentMoveDir);
  if (!slide || IsZero(*slide)) return;
  // In a corner the slide itself may be blocked; the pawn then stays put for this frame.
  if (engine::Physics2D::Raycast(origin, *slide, S, MoveMask)) return;
  self.SetPosition(pos + glm::vec3(*slide * S * 0.75f, 0.0f));
}

}  // namespace QV
