#pragma once
// Moves and turns a pawn in the battle plane: joystick direction, aim tracking, sliding along
// obstacle faces, and short pushes. The wheels and the pawn visual read it through AMovement2D.

#include <optional>

#include <glm/vec2.hpp>

#include "engine/core/Object.h"
#include "engine/physics2d/LayerMask.h"
#include "game/core/mechvisual/AMovement2D.h"

namespace engine {
class GameObject;
class NavMeshAgent;
struct RaycastHit2D;
}  // namespace engine

namespace QV {

class CombatMovement2D : public Davud::AMovement2D {
 public:
  /// Within this many degrees of a right angle, a hit counts as straight into the face.
  static constexpr float kStraightHitToleranceDeg = 0.01f;

  glm::vec2 CurrentMoveDir{0.0f};
  float LookMoveAngleDiff = 0.0f;
  glm::vec2 LookAtDir{0.0f, 1.0f};
  float Speed = 5.0f;
  float RotationSpeed = 6.0f;
  float LookRotationSpeed = 8.0f;
  bool Moving = false;
  bool bAIControlled = false;
  engine::Ref<engine::NavMeshAgent> Agent;
  engine::LayerMask MoveMask;
  /// The aim target (its object), or none.
  engine::Ref<engine::GameObject> TrackMe;
  /// Time since the scene loaded at which tracking ends; -1: no end.
  float TrackEndTime = -1.0f;
  glm::vec2 ImpulseDirection{0.0f};
  float ImpulseSpeed = 0.0f;
  float ImpulseRemainedTime = 0.0f;

  bool HasTrackTarget() const;
  /// Normalised; zero for a length of 1e-5 or less.
  void Move(glm::vec2 Direction);
  void Impulse(glm::vec2 Direction, float SpeedToSet, float Time);
  /// A negative time never ends by itself.
  void Track(engine::GameObject* TrackMeToSet, float TrackTime);
  /// An opponent's navigation agent: it moves the pawn, and pushes warp it.
  void InitAI(engine::NavMeshAgent* MyAgent);

  /// Moves the pawn by up to `S` along `D`, sliding along an obstacle face in the way.
  void OffsetStep(glm::vec2 D, float S);
  /// The slide direction for a ray hit, or none when the hit is not on a face of a unit box.
  /// `MoveDir` is the current movement direction (a still pawn does not slide).
  static std::optional<glm::vec2> SlideDirection(const engine::RaycastHit2D& Hit, glm::vec2 PawnPos, glm::vec2 MoveDir);

  glm::vec2 GetMoveDirection() const override { return CurrentMoveDir; }
  bool IsMoving() const override { return Moving; }

  static bool IsZero(glm::vec2 v);

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace QV
