/*
 * Chooses an opponent's next state by testing the distance to the player, then health, then
 * enemies and pickups in sight, with wandering as the fallback. AIController fills the blackboard
 * first; UpdateState reads it, writes the target fields and returns a state, which the controller
 * then starts. The pawn is reached through AIC, so until the controller has set that pointer in
 * BeginPlay the answer is IDLE.
 */
#include "game/combat/ai/AIBehaviourTree.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "game/combat/ai/AIBlackBoard.h"
#include "game/combat/ai/AIController.h"
#include "game/combat/ai/AIPerception.h"
#include "game/combat/ai/AIStates.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/weapons/CombatFirePower.h"

namespace QV {

namespace {
bool IsZero(const glm::vec2& v) { return v.x == 0.0f && v.y == 0.0f; }
}  // namespace

float AIBehaviourTree::RandomKeepDistance() const {
  const CombatPawn* pawn = AIC != nullptr ? AIC->Pawn() : nullptr;
  const float range = pawn != nullptr && pawn->FirePower ? pawn->FirePower->PriorityRange : 0.0f;
  // A PriorityRange of 10 gives a distance from 5 to 12.5. Without a pawn or fire power the result
  // is 0.
  return range * engine::Random::Range(0.5f, 1.25f);
}

AIBehaviourTree::EAIState AIBehaviourTree::UpdateState(AIBlackBoard& BB) {
  CombatPawn* pawn = AIC != nullptr ? AIC->Pawn() : nullptr;
  if (pawn == nullptr) return EAIState::IDLE;
  const glm::vec3 at = pawn->GetTransform().Position();

  if (engine::GameObject* player = BB.PlayerTransform.Get()) {
    const glm::vec3 d = player->GetTransform().Position() - at;
    // Both sides are squared: an offset of (20, 16) gives 656, over 625, so the pawn closes in and
    // brakes at 25 * 0.75 = 18.75. Stopping well inside the limit keeps a small move by the player
    // from triggering the approach again.
    if (glm::dot(d, d) > MaxSqrDistanceToPlayer) {
      BB.TargetObj = player;
      BB.TargetPos = player->GetTransform().Position();
      BB.StopDistance = std::sqrt(MaxSqrDistanceToPlayer) * 0.75f;
      const AIStateBase* current = AIC->CurrentState;
      // A limit still counting down is left alone, so repeated decisions don't keep extending the
      // same approach.
      if (BB.CurrentStatelifetime < 0.0f || (current != nullptr && current->bDone)) {
        BB.CurrentStatelifetime = kWanderLifetime;
      }
      return EAIState::MOVE_TO;
    }
  }

  const AIPerception* sight = AIC->Perception.Get();
  engine::GameObject* pickup = sight != nullptr ? sight->GetNearestPickup() : nullptr;
  CombatPawn* enemy = BB.NearestEnemy.Get();

  if (BB.HPPercent < CriticalHPPercent) {
    if (pickup != nullptr && !IsZero(BB.PreferedDirection)) {
      BB.TargetObj = pickup;
      BB.TargetPos = pickup->GetTransform().Position();
      BB.StopDistance = kPickupStopDistance;
      return EAIState::MOVE_TO;
    }
    if (enemy == nullptr) return Wander(BB);
    // Drawn before the choice below because keeping distance and running away both read it.
    BB.KeepDistance = RandomKeepDistance();
    BB.TargetObj = &enemy->Owner();
    BB.TargetPos = enemy->GetTransform().Position();
    BB.StopDistance = 0.0f;
    return engine::Random::Range(0.0f, 1.0f) < BerserkChance ? EAIState::KEEP_DISTANCE : EAIState::RUN_AWAY;
  }

  if (enemy != nullptr) {
    BB.TargetObj = &enemy->Owner();
    BB.TargetPos = enemy->GetTransform().Position();
    BB.StopDistance = 0.0f;
    BB.KeepDistance = RandomKeepDistance();
    return EAIState::KEEP_DISTANCE;
  }
  if (pickup != nullptr) {
    BB.TargetObj = pickup;
    BB.TargetPos = pickup->GetTransform().Position();
    BB.StopDistance = 0.0f;
    return EAIState::MOVE_TO;
  }
  return Wander(BB);
}

AIBehaviourTree::EAIState AIBehaviourTree::Wander(AIBlackBoard& BB) {
  BB.TargetObj = nullptr;
  BB.StopDistance = 0.0f;
  // Renewed after it has run below zero. Exactly 0 means no limit and is left as it is.
  if (BB.CurrentStatelifetime < 0.0f) BB.CurrentStatelifetime = kWanderLifetime;
  // Outside the safe area the direction is used at full length: a pawn at (30, 40) has (-30, -40),
  // which aims at the origin itself. Inside, the offset is a random one of up to 15 units.
  const glm::vec2 offset =
      !IsZero(BB.PreferedDirection) ? BB.PreferedDirection : engine::Random::InsideUnitCircle() * kWanderRadius;
  // The pawn needs no check here, because UpdateState has already returned when there is none.
  const glm::vec3 at = AIC->Pawn()->GetTransform().Position();
  const auto point =
      engine::NavMesh::SamplePosition(at + glm::vec3(offset, 0.0f), kWanderSampleReach, engine::NavMesh::AllAreas);
  if (!point) return EAIState::IDLE;
  BB.TargetPos = *point;
  return EAIState::MOVE_TO;
}

}  // namespace QV
