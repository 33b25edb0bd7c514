#pragma once
// The opponent's fixed decision tree, asked every 1.5 s. First answer wins:
//   1. too far from the human player: go toward the player, braking at 0.75 of the limit;
//   2. critical health: a pickup when outside the safe area, else wander without an enemy, else
//      keep distance or run away (BerserkChance decides);
//   3. otherwise keep distance from an enemy, go for a pickup in sight, or wander.
// Wandering picks a navigation-mesh point near the pawn (toward the arena's centre when outside
// the safe area); none found is idling.

#include "engine/core/Component.h"

namespace QV {

class AIController;
struct AIBlackBoard;

class AIBehaviourTree : public engine::Component {
 public:
  enum class EAIState { NONE = 0, IDLE = 1, MOVE_TO = 2, KEEP_DISTANCE = 3, RUN_AWAY = 4 };

  static constexpr float kWanderRadius = 15.0f;
  static constexpr float kWanderSampleReach = 20.0f;
  static constexpr float kWanderLifetime = 2.0f;
  static constexpr float kPickupStopDistance = 0.25f;

  float CriticalHPPercent = 0.35f;
  /// Squared: 625 is 25 units.
  float MaxSqrDistanceToPlayer = 625.0f;
  float BerserkChance = 0.5f;
  AIController* AIC = nullptr;

  /// Fills the target fields of the blackboard and answers the state to run.
  EAIState UpdateState(AIBlackBoard& BB);

 private:
  EAIState Wander(AIBlackBoard& BB);
  float RandomKeepDistance() const;
};

}  // namespace QV
