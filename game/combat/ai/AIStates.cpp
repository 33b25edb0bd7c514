/*
 * Steers an opponent's navigation agent toward a point that depends on the running state.
 * BeginPlay takes the controller's blackboard and sets a first destination through Move, which
 * asks the virtual GetMoveToPos; Tick then passes the agent's velocity to the pawn and watches for
 * arrival. Finishing only raises bDone: the state goes on ticking until the controller's next
 * decision replaces or restarts it. The objects are reused, so BeginPlay must reset whatever an
 * earlier run left behind.
 */
#include "game/combat/ai/AIStates.h"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/combat/ai/AIAgent.h"
#include "game/combat/ai/AIBlackBoard.h"
#include "game/combat/ai/AIController.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawn.h"

namespace QV {

namespace {

constexpr float kOnPointSlack = 0.35f;
constexpr float kKeepDistanceRepick = 0.5f;
constexpr float kKeepDistanceSampleReach = 50.0f;

bool IsZero(const glm::vec2& v) { return v.x == 0.0f && v.y == 0.0f; }

/// Turned counter-clockwise (x toward y) by whole degrees, then normalised; zero stays zero.
glm::vec2 TurnedUnit(glm::vec2 v, int degrees) {
  const float r = glm::radians(static_cast<float>(degrees));
  // For example, (2, 0) turned by 90 degrees becomes (0, 2), and then (0, 1) once normalised.
  const glm::vec2 turned(v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r));
  const float length = glm::length(turned);
  // The check prevents a division by zero when the pawn stands exactly on its target.
  return length > 0.0f ? turned / length : glm::vec2(0.0f);
}

engine::NavMeshAgent* AgentOf(const AIController* controller) {
  if (controller == nullptr || !controller->Agent) return nullptr;
  return controller->Agent->NMAgent.Get();
}

}  // namespace

// ---- base

void AIStateBase::BeginPlay(AIController* CtrToSet) {
  Controller = CtrToSet;
  // The state doesn't own the blackboard. The pointer holds as long as the controller keeps the
  // same one.
  BlackBoard = CtrToSet != nullptr ? CtrToSet->BlackBoard.get() : nullptr;
  bDone = false;
  bActive = true;
}

void AIStateBase::Tick(float DeltaTime) {
  // A lifetime of 0 or less isn't counted, so such a state has no time limit.
  if (BlackBoard == nullptr || !(BlackBoard->CurrentStatelifetime > 0.0f)) return;
  BlackBoard->CurrentStatelifetime -= DeltaTime;
  // The value is left below zero, which is how the decision tree recognises that the time ran out
  // and a new limit is due.
  if (BlackBoard->CurrentStatelifetime < 0.0f) bDone = true;
}

void AIStateBase::EndPlay() {
  bActive = false;
  bDone = true;
}

// ---- move to

void AIStateMoveTo::BeginPlay(AIController* CtrToSet) {
  AIStateBase::BeginPlay(CtrToSet);
  bHasDestination = false;
  CurrentMoveTo = glm::vec3(0.0f);
  // Read before Move, which hands it to the agent. A later change on the blackboard has no effect
  // until the state begins again.
  StopDistance = BlackBoard != nullptr ? BlackBoard->StopDistance : 0.0f;
  StopDistanceSqr = StopDistance * StopDistance;
  Move();
}

void AIStateMoveTo::Move() {
  const glm::vec3 to = GetMoveToPos();
  // Leaves an earlier destination in place. If none was set since BeginPlay, IsOnPoint is true and
  // the state is done on its first tick.
  if (to == glm::vec3(0.0f)) return;
  if (engine::NavMeshAgent* agent = AgentOf(Controller)) {
    agent->SetStoppingDistance(StopDistance);
    agent->SetDestination(to);
  }
  CurrentMoveTo = to;
  bHasDestination = true;
}

glm::vec3 AIStateMoveTo::GetMoveToPos() { return BlackBoard != nullptr ? BlackBoard->TargetPos : glm::vec3(0.0f); }

void AIStateMoveTo::Tick(float DeltaTime) {
  AIStateBase::Tick(DeltaTime);
  CombatPawn* pawn = Controller != nullptr ? Controller->Pawn() : nullptr;
  if (pawn == nullptr) {
    bDone = true;
    return;
  }
  if (pawn->MoveComp) {
    const engine::NavMeshAgent* agent = AgentOf(Controller);
    const glm::vec3 velocity = agent != nullptr ? agent->Velocity() : glm::vec3(0.0f);
    // The pawn's movement direction comes from the agent's actual velocity, and is zero without an
    // agent.
    pawn->MoveComp->CurrentMoveDir = glm::vec2(velocity.x, velocity.y);
  }
  if (IsOnPoint()) bDone = true;
}

bool AIStateMoveTo::IsOnPoint() const {
  if (!bHasDestination) return true;
  const CombatPawn* pawn = Controller != nullptr ? Controller->Pawn() : nullptr;
  if (pawn == nullptr) return true;
  const glm::vec3 d = pawn->GetTransform().Position() - CurrentMoveTo;
  return glm::dot(d, d) < StopDistanceSqr + kOnPointSlack;
}

// ---- keep distance

void AIStateKeepDistance::Tick(float DeltaTime) {
  AIStateMoveTo::Tick(DeltaTime);
  const engine::NavMeshAgent* agent = AgentOf(Controller);
  // Picks a new point shortly before arrival so the pawn keeps moving. If no mesh point is found,
  // the old destination stands and a later tick tries again.
  if (agent != nullptr && agent->RemainingDistance() <= kKeepDistanceRepick) Move();
}

glm::vec3 AIStateKeepDistance::GetMoveToPos() {
  if (BlackBoard == nullptr || BlackBoard->TargetPos == glm::vec3(0.0f)) return glm::vec3(0.0f);
  const CombatPawn* pawn = Controller != nullptr ? Controller->Pawn() : nullptr;
  if (pawn == nullptr) return glm::vec3(0.0f);
  glm::vec2 base = BlackBoard->PreferedDirection;
  // Inside the safe area the base runs from the pawn to the target, so the point lies past it:
  // pawn (0, 0), target (10, 0), distance 5 and no turn give (15, 0). Outside, the direction to
  // the centre takes over.
  if (IsZero(base)) base = glm::vec2(BlackBoard->TargetPos - pawn->GetTransform().Position());
  const glm::vec2 direction = TurnedUnit(base, engine::Random::Range(-90, 90));
  const glm::vec3 wanted = BlackBoard->TargetPos + glm::vec3(direction * BlackBoard->KeepDistance, 0.0f);
  // The wanted point may lie off the navigation mesh, so the nearest mesh point within 50 units
  // replaces it.
  const auto point = engine::NavMesh::SamplePosition(wanted, kKeepDistanceSampleReach, engine::NavMesh::AllAreas);
  return point ? *point : glm::vec3(0.0f);
}

// ---- run away

glm::vec3 AIStateRunAway::GetMoveToPos() {
  if (BlackBoard == nullptr || BlackBoard->TargetPos == glm::vec3(0.0f)) return glm::vec3(0.0f);
  const CombatPawn* pawn = Controller != nullptr ? Controller->Pawn() : nullptr;
  if (pawn == nullptr) return glm::vec3(0.0f);
  const glm::vec3 at = pawn->GetTransform().Position();
  glm::vec2 base = BlackBoard->PreferedDirection;
  // Here the base points from the target to the pawn: pawn (0, 0), target (10, 0), distance 8 and
  // no turn give (-8, 0). Outside the safe area the pawn heads for the centre instead, wherever
  // the enemy is.
  if (IsZero(base)) base = glm::vec2(at - BlackBoard->TargetPos);
  const glm::vec2 direction = TurnedUnit(base, engine::Random::Range(-45, 45));
  return at + glm::vec3(direction * BlackBoard->KeepDistance, 0.0f);
}

}  // namespace QV
