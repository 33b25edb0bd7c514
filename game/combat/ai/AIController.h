#pragma once
// The controller of a computer-controlled pawn. Its pawn follows a navigation agent (AIAgent);
// what it sees comes from a trigger around the agent (AIPerception). Every 1.5 s it fills its
// blackboard, asks its decision tree (AIBehaviourTree) for a state, switches to it and uses its
// active skills by fixed rules; the states steer the agent while the pawn aims and fires as every
// pawn does. It picks level-up skills at random, shows emoji now and then, and may leave a heal
// pickup where it dies.
//
// Made by the battle set-up: InitAI with the agent object, then CombatPawnFactory binds the pawn
// (BeginPlay). The game mode sets bActive when the battle starts and reuses the controller for the
// next opponent after a death.

#include <array>
#include <functional>
#include <memory>
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/combat/ai/AIBehaviourTree.h"
#include "game/combat/pawns/CombatPawnController.h"

namespace engine {
class GameObject;
}

namespace QV {

class AIAgent;
class AIPerception;
class AIStateBase;
class CombatEnvironment;
struct AIBlackBoard;

class AIController : public CombatPawnController {
 public:
  using EAIState = AIBehaviourTree::EAIState;

  /// Used when an enemy is in sight.
  static constexpr std::array<std::string_view, 5> kSkillsAgainstEnemy = {"DASH", "INSTANT_RELOADING", "MINES",
                                                                          "INVISIBILITY", "INVULNERABILITY"};
  /// Used below kHealSkillHPPercent of health, enemy or not.
  static constexpr std::string_view kHealSkill = "FULL_HEAL";
  static constexpr float kHealSkillHPPercent = 0.3f;
  /// Below this share of health the opponent is unhappy (an emoji of that mood, maybe).
  static constexpr float kUnhappyHPPercent = 0.3f;
  /// A death leaves a heal for draws 0..kHealDropMaxDraw of 0..99.
  static constexpr int kHealDropMaxDraw = 75;
  /// The heal pickups a death may leave, tried in this order (the arenas ship these three).
  static constexpr std::array<std::string_view, 3> kHealDropPickups = {"HEAL_20", "HEAL_40", "REPAIR_30"};

  float BehaviourUpdateCooldown = 1.5f;
  float StateUpdateDelay = 1.0f;
  engine::Ref<AIAgent> Agent;
  std::unique_ptr<AIBlackBoard> BlackBoard;
  AIStateBase* CurrentState = nullptr;
  engine::Ref<AIBehaviourTree> BTree;
  engine::Ref<AIPerception> Perception;
  /// Idle, move to, keep distance, run away.
  std::array<std::unique_ptr<AIStateBase>, 4> AIStates;
  EAIState EState = EAIState::NONE;
  bool bUseEmoji = false;
  float EmojiShowCooldown = 5.0f;
  float EmojiShownLastTime = 0.0f;
  int EmojiChance = 25;

  /// The arena (its safe area and pickups); unset, the one in the world.
  engine::Ref<CombatEnvironment> Environment;
  /// Whether the battle runs (decisions wait for it); unset, it does.
  std::function<bool()> IsBattleRunning;
  /// The human player's pawn; unset, the live pawn of player UID 0 (never this controller's own).
  std::function<CombatPawn*()> PlayerPawn;
  /// Whether a world point is on the battle camera's screen; unset, the main camera's view.
  std::function<bool(const glm::vec3&)> IsOnScreen;
  /// Emoji shown so far (for the battle's record and tests).
  int EmojiShown = 0;

  AIController();
  ~AIController() override;

  /// The agent object made for this opponent: its agent, tree and perception.
  void InitAI(engine::GameObject* AgentObject);
  /// 1 positive, -1 negative, any other value neutral. True when one was shown.
  bool TryShowEmoji(int Mood);
  /// Shows the emoji above the pawn through the battle's emoji display.
  virtual void ShowEmoji(int Type);

  /// One decision now: blackboard, tree, state, active skills. The routine calls it every 1.5 s.
  EAIState Decide();
  void FillBlackBoard();
  void SwitchState(EAIState State);
  void UseActiveSkills();
  /// Leaves a heal pickup at the pawn for draws up to kHealDropMaxDraw; true when one was placed.
  bool TryDropHeal(int Draw);

  void BeginPlay(CombatPawn* NewPawn, Davud::Mech* MyMech) override;
  void Revive() override;
  void HandlePawnDeath() override;
  void EndPlay() override;
  void SetPawnPos(glm::vec3 Pos) override;
  void ControllerUpdate(float DeltaTime) override;
  CombatPawn* GetNearestEnemy() override;
  void SkillSelectRoutine(const std::vector<const FSkill*>& Skills) override;
  float UpdatePawnSize(int DeltaLevel) override;

 protected:
  /// The heal-drop draw: a uniform integer in 0..99.
  virtual int RollHealDrop();

 private:
  engine::Routine DecisionRoutine();
  engine::Routine StateRoutine();
  CombatEnvironment* FindEnvironment() const;
  CombatPawn* FindPlayerPawn() const;
  bool OnScreen(const glm::vec3& Position) const;
  void SetAgentEnabled(bool bEnabled);
  bool IsAgentEnabled() const;
};

}  // namespace QV
