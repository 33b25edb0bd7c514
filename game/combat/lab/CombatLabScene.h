#pragma once
// "CombatLab": a battle built in code, before any game mode exists. The human's pawn (the hero,
// with a PlayerController on headless controls) fights a dummy and an armed opponent that chases
// it; the keys, the on-screen stick (bottom right), a script or the player bot (`--bot`) play it.
// Guns fire on their own; the hero can lay mines (an active skill) and pick up armour; level-ups
// bring skill choices. The fight runs until the dummy and one of the two fighters have died and
// been disabled (or 55 s pass); then one summary line goes to standard output and the log. For a
// given seed it is always the same.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/combat/pawns/CombatPawnController.h"

namespace engine {
class OnScreenJoystick;
class World;
}  // namespace engine

namespace QV {

class CombatPawn;

inline constexpr const char* kCombatLabScene = "CombatLab";
/// The player UID of the lab's human pawn, the hero.
inline constexpr int kHumanUID = 0;

/// Registers the scene builder under kCombatLabScene.
void RegisterCombatLabScene(engine::World& world);

/// A controller that walks a list of points, targets the nearest visible enemy, and uses its
/// active skills when an enemy comes close.
class CombatLabController : public CombatPawnController {
 public:
  std::vector<glm::vec2> Path;
  /// Follows the nearest enemy, staying this far away, when the path is empty.
  float ChaseDistance = 0.0f;
  float SkillRange = 4.0f;

  CombatPawn* GetNearestEnemy() override;
  void ControllerUpdate(float DeltaTime) override;
  void SkillSelectRoutine(const std::vector<const FSkill*>& Skills) override;

 private:
  size_t next_ = 0;
};

/// Sets the lab up once the content is loaded, referees the deaths and prints the summary.
class CombatLabDirector : public engine::Component {
 public:
  static constexpr float kTimeLimit = 55.0f;
  static constexpr int kKillXP = 30;
  /// The summary, once printed; empty before.
  std::string Summary;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine Run();
  void Build();
  engine::OnScreenJoystick* AddOnScreenJoystick();
  void OnDead(CombatPawnController* Controller, int Killer);
  void OnDeadEnd(CombatPawnController* Controller);
  void Finish(const char* Why);

  std::vector<engine::Ref<CombatPawnController>> fighters_;
  std::vector<std::string> events_;
  std::vector<std::string> effects_;
  int shots_ = 0;
  int hits_ = 0;
  int heals_ = 0;
  int deadEnds_ = 0;
  int detonations_ = 0;
  bool bBuilt_ = false;
  bool bDone_ = false;
};

}  // namespace QV
