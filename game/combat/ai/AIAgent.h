#pragma once
// The navigation body of an opponent: the object that carries its crowd agent, its decision tree
// and (on a child) its perception. The pawn follows this object.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class NavMeshAgent;
}  // namespace engine

namespace QV {

class AIAgent : public engine::Component {
 public:
  /// Radius of the perception trigger of an agent made by Create.
  static constexpr float kPerceptionRadius = 20.0f;
  static constexpr float kAgentRadius = 0.9f;

  engine::Ref<engine::NavMeshAgent> NMAgent;
  /// The agent's radius when the object woke; a grown pawn scales it.
  float BaseRadius = 0.0f;

  /// An agent object at `position`: crowd agent, AIAgent, AIBehaviourTree, and a child
  /// "Perception" with a trigger on the "Perception" layer and an AIPerception.
  static engine::GameObject* Create(const glm::vec3& position, engine::GameObject* parent = nullptr);

 protected:
  void Awake() override;
};

}  // namespace QV
