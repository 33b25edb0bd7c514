#pragma once
// The four things an opponent can be doing between decisions. A state steers the opponent's
// navigation agent; the pawn turns toward the agent's motion and fires on its own.
//
//   idle           nothing new (the agent goes on to any earlier destination)
//   move to        the blackboard's target point, braking at its stop distance
//   keep distance  points about KeepDistance beyond the target, picked again on arrival
//   run away       a point KeepDistance away from the target, on the far side of the pawn

#include <glm/vec3.hpp>

namespace QV {

class AIController;
struct AIBlackBoard;

class AIStateBase {
 public:
  AIController* Controller = nullptr;
  bool bActive = false;
  AIBlackBoard* BlackBoard = nullptr;
  bool bDone = false;

  virtual ~AIStateBase() = default;
  virtual void BeginPlay(AIController* CtrToSet);
  /// Counts the blackboard's state lifetime down; the state is done when it runs out.
  virtual void Tick(float DeltaTime);
  /// Once a second while current (nothing in any state yet).
  virtual void SecondTick() {}
  virtual void EndPlay();
};

class AIStateIdle : public AIStateBase {};

class AIStateMoveTo : public AIStateBase {
 public:
  /// The destination set; exactly (0, 0, 0) when there is none.
  glm::vec3 CurrentMoveTo{0.0f};
  float StopDistance = 0.0f;
  float StopDistanceSqr = 0.0f;

  void BeginPlay(AIController* CtrToSet) override;
  void Tick(float DeltaTime) override;
  /// Where to go; (0, 0, 0) for nowhere. Here: the blackboard's TargetPos.
  virtual glm::vec3 GetMoveToPos();
  /// True without a destination, else when the pawn is within the stop distance of it.
  virtual bool IsOnPoint() const;

 protected:
  /// Sends the agent to GetMoveToPos (a destination of nowhere changes nothing).
  void Move();
  bool HasDestination() const { return bHasDestination; }

 private:
  bool bHasDestination = false;
};

class AIStateKeepDistance : public AIStateMoveTo {
 public:
  void Tick(float DeltaTime) override;
  /// A mesh point KeepDistance from the target, in the base direction turned by -90..89 degrees.
  glm::vec3 GetMoveToPos() override;
};

class AIStateRunAway : public AIStateMoveTo {
 public:
  /// KeepDistance from the pawn, away from the target, turned by -45..44 degrees; not sampled.
  glm::vec3 GetMoveToPos() override;
};

}  // namespace QV
