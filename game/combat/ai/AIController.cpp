/*
 * Runs an opponent through two routines and a per-frame update that share the blackboard and
 * CurrentState. Each decision refills the blackboard, lets the tree pick a state, switches to it
 * and then considers active skills, while ControllerUpdate ticks the current state between
 * decisions. InitAI has to come first, since it supplies the agent, tree and perception that the
 * other methods use. Revive enables the agent and starts the routines; death and EndPlay disable
 * the agent and drop the current state.
 */
#include "game/combat/ai/AIController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/render/Camera.h"
#include "game/combat/ai/AIAgent.h"
#include "game/combat/ai/AIBlackBoard.h"
#include "game/combat/ai/AIPerception.h"
#include "game/combat/ai/AIStates.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/emoji/EmojiController.h"
#include "game/combat/emoji/PawnEmojiTypes.h"
#include "game/combat/health/Health.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/CombatSettingsSO.h"

namespace QV {

AIController::AIController() {
  // SwitchState picks states by these positions, so the order here and the indices there must
  // change together.
  AIStates[0] = std::make_unique<AIStateIdle>();
  AIStates[1] = std::make_unique<AIStateMoveTo>();
  AIStates[2] = std::make_unique<AIStateKeepDistance>();
  AIStates[3] = std::make_unique<AIStateRunAway>();
}

// Defined here because the header only forward-declares AIBlackBoard and AIStateBase, and
// unique_ptr needs the complete types to delete them.
AIController::~AIController() = default;

void AIController::InitAI(engine::GameObject* AgentObject) {
  // States keep a raw pointer to the blackboard, taken when they begin. Replacing it is therefore
  // a step for before any state runs.
  BlackBoard = std::make_unique<AIBlackBoard>();
  if (AgentObject == nullptr) return;
  Agent = AgentObject->GetComponent<AIAgent>();
  BTree = AgentObject->GetComponent<AIBehaviourTree>();
  Perception = AgentObject->GetComponentInChildren<AIPerception>(true);
}

void AIController::BeginPlay(CombatPawn* NewPawn, Davud::Mech* MyMech) {
  // Covers a controller that was never given an agent object through InitAI.
  if (!BlackBoard) BlackBoard = std::make_unique<AIBlackBoard>();
  CombatPawnController::BeginPlay(NewPawn, MyMech);
  if (BTree) BTree->AIC = this;
  const CombatSettingsSO* settings = QVGameInstance::GetCurrentCombatSettings();
  bUseEmoji = settings != nullptr && settings->bUseEmoji;
}

void AIController::Revive() {
  CombatPawnController::Revive();
  CombatPawn* pawn = Pawn();
  if (pawn == nullptr) return;
  // Keeps the pawn's own collider out of the trigger that follows it, so it isn't listed among the
  // objects in sight.
  if (Perception) Perception->IgnoreCollider(pawn->ColliderTrigger.Get());
  if (Agent && Agent->NMAgent && pawn->MoveComp) Agent->NMAgent->SetSpeed(pawn->MoveComp->Speed);
  // Enabled before the routines start, because DecisionRoutine skips its decision while the agent
  // is disabled.
  SetAgentEnabled(true);
  StartRoutine(StateRoutine());
  StartRoutine(DecisionRoutine());
}

void AIController::HandlePawnDeath() {
  CombatPawnController::HandlePawnDeath();
  TryDropHeal(RollHealDrop());
  // The state lifetime survives this, as Clear preserves it.
  if (BlackBoard) BlackBoard->Clear();
  SetAgentEnabled(false);
  if (CombatPawn* pawn = Pawn(); pawn != nullptr && pawn->MoveComp) pawn->MoveComp->Track(nullptr, -1.0f);
  // With no current state, ControllerUpdate and StateRoutine do nothing. The next SwitchState
  // starts its state through BeginPlay, which resets the flags left over from this life.
  CurrentState = nullptr;
}

int AIController::RollHealDrop() { return engine::Random::Range(0, 100); }

bool AIController::TryDropHeal(int Draw) {
  // The limit is inclusive: 75 passes and 76 doesn't, so 76 of the 100 possible draws go on to try
  // a pickup.
  if (Draw > kHealDropMaxDraw) return false;
  CombatPawn* pawn = Pawn();
  CombatEnvironment* env = FindEnvironment();
  if (pawn == nullptr || env == nullptr) return false;
  const glm::vec3 at = pawn->GetTransform().Position();
  for (std::string_view pickup : kHealDropPickups) {
    // Stops at the first kind the arena manages to place, so one death leaves at most one pickup.
    if (env->PlaceEffectPickup(std::string(pickup), at)) return true;
  }
  return false;
}

void AIController::EndPlay() {
  SetAgentEnabled(false);
  CombatPawnController::EndPlay();
  StopAllRoutines();
  CurrentState = nullptr;
}

void AIController::SetPawnPos(glm::vec3 Pos) {
  CombatPawnController::SetPawnPos(Pos);
  if (Agent && Agent->NMAgent) {
    // When the agent can't be warped to the point, its object is moved directly, so that agent and
    // pawn don't end up in different places.
    if (!Agent->NMAgent->Warp(Pos)) Agent->GetTransform().SetPosition(Pos);
  } else if (Agent) {
    Agent->GetTransform().SetPosition(Pos);
  }
}

void AIController::ControllerUpdate(float DeltaTime) {
  if (CurrentState != nullptr) CurrentState->Tick(DeltaTime);
}

CombatPawn* AIController::GetNearestEnemy() {
  CombatPawn* pawn = Pawn();
  if (!Perception || pawn == nullptr) return nullptr;
  // Passing the pawn's own team leaves out its allies, and the flag leaves out pawns that aren't
  // visible. A negative TeamID would turn the team filter off.
  return Perception->GetNearestPawn(pawn->FCPlayer.TeamID, true);
}

float AIController::UpdatePawnSize(int DeltaLevel) {
  const float scale = CombatPawnController::UpdatePawnSize(DeltaLevel);
  if (scale > 1.0f && Agent && Agent->NMAgent) Agent->NMAgent->SetRadius(scale * Agent->BaseRadius);
  return scale;
}

void AIController::SkillSelectRoutine(const std::vector<const FSkill*>& Skills) {
  if (Skills.empty()) return;
  // The upper bound of the integer range is exclusive, so with three skills the index is 0, 1 or
  // 2. The empty list has to be turned away first, as it has no valid index.
  const FSkill* chosen = Skills[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(Skills.size())))];
  if (chosen == nullptr) return;
  OnSkillSelected(*chosen);
  TryShowEmoji(1);
}

// ---- decisions

engine::Routine AIController::DecisionRoutine() {
  // Holds the first decision back by a frame after the routine is started.
  co_await engine::NextFrame{};
  for (;;) {
    CombatPawn* pawn = Pawn();
    if (pawn == nullptr) co_return;
    // A dead pawn, a disabled agent or an inactive controller skips this round but keeps the loop
    // alive. A missing pawn ends it.
    if (pawn->Live() && IsAgentEnabled() && bActive) Decide();
    co_await engine::WaitSeconds{BehaviourUpdateCooldown};
  }
}

engine::Routine AIController::StateRoutine() {
  // This loop has no exit of its own and runs until the routine is stopped, as EndPlay does.
  for (;;) {
    if (bActive && CurrentState != nullptr) CurrentState->SecondTick();
    co_await engine::WaitSeconds{StateUpdateDelay};
  }
}

AIController::EAIState AIController::Decide() {
  // While the battle isn't running, the last answer is returned and neither the blackboard nor the
  // current state is touched.
  if (IsBattleRunning && !IsBattleRunning()) return EState;
  if (!BlackBoard) BlackBoard = std::make_unique<AIBlackBoard>();
  FillBlackBoard();
  EState = BTree ? BTree->UpdateState(*BlackBoard) : EAIState::IDLE;
  SwitchState(EState);
  UseActiveSkills();
  return EState;
}

void AIController::FillBlackBoard() {
  CombatPawn* pawn = Pawn();
  AIBlackBoard& bb = *BlackBoard;
  bb.Clear();
  if (pawn == nullptr) return;
  // When PlayerPawn is set its answer is final: a null from it isn't followed by a search.
  if (CombatPawn* player = PlayerPawn ? PlayerPawn() : FindPlayerPawn(); player != nullptr && player != pawn) {
    bb.PlayerTransform = &player->Owner();
  }
  bb.NearestEnemy = GetNearestEnemy();
  // A pawn without a health component counts as 0, which the tree treats as critical.
  bb.HPPercent = pawn->Health ? pawn->Health->Percent : 0.0f;
  bb.TargetObj = nullptr;
  bb.TargetPos = glm::vec3(0.0f);
  const glm::vec3 at = pawn->GetTransform().Position();
  const CombatEnvironment* env = FindEnvironment();
  // A negative distance means outside the safe area. Negating the position points at the world
  // origin, which is taken as the arena's centre: (30, 40) becomes (-30, -40).
  bb.PreferedDirection = env != nullptr && env->SafeAreaDistance(at) < 0.0f ? -glm::vec2(at) : glm::vec2(0.0f);
  if (bb.HPPercent < kUnhappyHPPercent) TryShowEmoji(-1);
}

void AIController::SwitchState(EAIState State) {
  size_t index = 0;
  if (State == EAIState::MOVE_TO) index = 1;
  if (State == EAIState::KEEP_DISTANCE) index = 2;
  if (State == EAIState::RUN_AWAY) index = 3;
  AIStateBase* next = AIStates[index].get();
  // The same unfinished state carries on without a restart. A plain move therefore keeps the
  // destination it began with, even though the blackboard may now hold a newer target.
  if (next == CurrentState && !CurrentState->bDone) return;
  // The end must precede the start: when a finished state is restarted both calls hit the same
  // object, and EndPlay would otherwise set bDone on the new run.
  if (CurrentState != nullptr) CurrentState->EndPlay();
  CurrentState = next;
  next->BeginPlay(this);
}

void AIController::UseActiveSkills() {
  if (!BlackBoard) return;
  const bool bEnemy = static_cast<bool>(BlackBoard->NearestEnemy);
  const bool bLowHealth = BlackBoard->HPPercent < kHealSkillHPPercent;
  for (size_t i = 0; i < ActiveSkills.size(); ++i) {
    // The copy means no reference into ActiveSkills is held across the UseActiveSkill call.
    const std::string uid = ActiveSkills[i].UID;
    if (!IsActiveSkillReadyToUse(uid)) continue;
    // Health is compared strictly, so 0.29 allows the heal and exactly 0.3 doesn't. Skills are
    // judged one by one, and several may be used in a single pass.
    bool bUse = uid == kHealSkill && bLowHealth;
    for (std::string_view skill : kSkillsAgainstEnemy) bUse = bUse || (uid == skill && bEnemy);
    if (bUse && UseActiveSkill(std::string_view(uid))) TryShowEmoji(1);
  }
}

// ---- emoji

bool AIController::TryShowEmoji(int Mood) {
  if (!bUseEmoji) return false;
  CombatPawn* pawn = Pawn();
  if (pawn == nullptr || !OnScreen(pawn->GetTransform().Position())) return false;
  const float now = static_cast<float>(engine::Time::TimeSinceLevelLoad());
  // The last time starts at 0, so nothing is shown during the first 5 seconds after the level
  // loads.
  if (!(now - EmojiShownLastTime > EmojiShowCooldown)) return false;
  // The draw runs from 0 to 100, so a chance of 25 passes for 25 of 101 values. A failed draw
  // doesn't restart the cooldown, and the next call may try again.
  if (engine::Random::Range(0, 101) >= EmojiChance) return false;
  const auto kinds = EmojiForMood(Mood);
  if (kinds.empty()) return false;
  const EEmojiType kind = kinds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(kinds.size())))];
  ShowEmoji(static_cast<int>(kind));
  EmojiShownLastTime = now;
  return true;
}

void AIController::ShowEmoji(int Type) {
  // Counted before the lookups, so the total also includes calls that found no pawn or display.
  ++EmojiShown;
  CombatPawn* pawn = Pawn();
  EmojiController* emoji = EmojiController::Find(GetWorld());
  if (pawn != nullptr && emoji != nullptr) emoji->Show(static_cast<EEmojiType>(Type), &pawn->Owner());
}

// ---- helpers

bool AIController::OnScreen(const glm::vec3& Position) const {
  if (IsOnScreen) return IsOnScreen(Position);
  const engine::Camera* camera = engine::Camera::Main();
  if (camera == nullptr) return false;
  const glm::vec3 v = camera->WorldToViewportPoint(Position);
  // Viewport coordinates run from 0 to 1 across the screen. The depth test is needed because a
  // point behind the camera can also project into that range.
  return v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f;
}

CombatEnvironment* AIController::FindEnvironment() const {
  if (CombatEnvironment* env = Environment.Get()) return env;
  // The result isn't stored, so an unset Environment means a world search on each call.
  return GetWorld().FindObjectOfType<CombatEnvironment>();
}

CombatPawn* AIController::FindPlayerPawn() const {
  for (const auto& ref : CombatPawn::ActivePawns()) {
    CombatPawn* pawn = ref.Get();
    if (pawn != nullptr && pawn->FCPlayer.UID == 0 && pawn->Live()) return pawn;
  }
  return nullptr;
}

void AIController::SetAgentEnabled(bool bEnabled) {
  if (Agent && Agent->NMAgent) Agent->NMAgent->SetEnabled(bEnabled);
}

bool AIController::IsAgentEnabled() const { return Agent && Agent->NMAgent && Agent->NMAgent->Enabled(); }

}  // namespace QV
