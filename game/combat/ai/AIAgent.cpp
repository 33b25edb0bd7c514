/*
 * Builds the navigation object that steers an opponent and, on waking, records its crowd agent and
 * starting radius, which AIController::UpdatePawnSize later scales.
 */
#include "game/combat/ai/AIAgent.h"

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/ai/AIBehaviourTree.h"
#include "game/combat/ai/AIPerception.h"

namespace QV {

void AIAgent::Awake() {
  if (!NMAgent) NMAgent = Owner().GetComponent<engine::NavMeshAgent>();
  // Growth is worked out from this stored radius rather than the current one, so repeated
  // level-ups don't compound: a scale of 1.5 gives 1.5 * 0.9 = 1.35.
  if (NMAgent) BaseRadius = NMAgent->Radius();
}

engine::GameObject* AIAgent::Create(const glm::vec3& position, engine::GameObject* parent) {
  engine::GameObject* object = engine::GameObject::Create("AIAgent", parent);
  object->GetTransform().SetPosition(position);
  auto* agent = object->AddComponent<engine::NavMeshAgent>();
  // Set before AIAgent is added, so that Awake finds the crowd agent with its radius already in
  // place.
  agent->SetRadius(kAgentRadius);
  agent->SetAcceleration(20.0f);
  object->AddComponent<AIAgent>();
  object->AddComponent<AIBehaviourTree>();
  engine::GameObject* sight = engine::GameObject::Create("Perception", object);
  sight->SetLayer(CombatLayers::Perception);
  auto* trigger = sight->AddComponent<engine::CircleCollider2D>(kPerceptionRadius);
  trigger->SetIsTrigger(true);
  sight->AddComponent<AIPerception>();
  return object;
}

}  // namespace QV
