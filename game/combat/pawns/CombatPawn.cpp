/*
 * Ties one participant's parts together over its life: BeginPlay wires them, trigger contacts
 * become pushes or pickup events, and HandleDeath, Revive and EndPlay pass the change on to
 * effects and visuals. Death is in two stages: HandleDeath stops the pawn at once, then a routine
 * deactivates the object and raises the dead-end event. Enabling and disabling also keep a shared
 * list of active pawns, which ActivePawns prunes and returns.
 */
#include "game/combat/pawns/CombatPawn.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "framework/pool/TheObjectPool.h"
#include "framework/progress/AProgress.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/effects/EffectsController.h"
#include "game/combat/health/Health.h"
#include "game/combat/health/PickupItem.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/pawns/MoveAimArrows.h"
#include "game/combat/visuals/CombatPawnVisual.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/GunAimingVisual.h"
#include "game/core/mechvisual/Mech.h"

namespace QV {

namespace {
std::vector<engine::Ref<CombatPawn>>& Registered() {
  static std::vector<engine::Ref<CombatPawn>> pawns;
  return pawns;
}
}  // namespace

// Returns the shared list itself, not a copy. Enabling or disabling a pawn while walking it
// changes the vector and can invalidate the iteration.
const std::vector<engine::Ref<CombatPawn>>& CombatPawn::ActivePawns() {
  auto& pawns = Registered();
  engine::World* world = engine::World::CurrentOrNull();
  // Pawns of ended worlds read as absent; those of another live world are left out too.
  std::erase_if(pawns, [world](const engine::Ref<CombatPawn>& p) { return !p || &p->GetWorld() != world; });
  return pawns;
}

void CombatPawn::OnEnable() {
  auto& pawns = Registered();
  // The search keeps a pawn from being listed twice; a re-enabled pawn goes to the end.
  if (std::find(pawns.begin(), pawns.end(), this) == pawns.end()) pawns.emplace_back(this);
}

void CombatPawn::OnDisable() {
  auto& pawns = Registered();
  std::erase_if(pawns, [this](const engine::Ref<CombatPawn>& p) { return !p || p.Get() == this; });
}

CombatPawn::CombatPawn() = default;
CombatPawn::~CombatPawn() = default;

void CombatPawn::Awake() {
  // References set beforehand are kept; the lookups only fill gaps.
  if (!ColliderTrigger) ColliderTrigger = Owner().GetComponent<engine::Collider2D>();
  if (!MoveComp) MoveComp = Owner().GetComponent<CombatMovement2D>();
  if (!FirePower) FirePower = Owner().GetComponent<CombatFirePower>();
  if (!Effects) Effects = Owner().GetComponent<EffectsController>();
  if (!Health) Health = Owner().GetComponentInChildren<QV::Health>(true);
  if (!AimingVisuals) AimingVisuals = Owner().GetComponentInChildren<GunAimingVisual>(true);
  if (!AimingLines && AimingVisuals) AimingLines = &AimingVisuals->Owner();
  if (!Arrows) Arrows = Owner().GetComponentInChildren<MoveAimArrows>(true);
}

bool CombatPawn::Live() const { return Health && Health->HP > 0; }

int CombatPawn::Level() const { return Levels ? Levels->CurrentLevel : 0; }

// AIAgent must be set before this call, since it decides whether the pawn counts as AI controlled.
void CombatPawn::BeginPlay(CombatPawnController* ControllerToSet, Davud::Mech* MyMechToSet) {
  Levels = std::make_unique<HBPlugin::AProgress>(LevelsProgressConfig);
  Levels->Init(0);
  MyMech = MyMechToSet;
  if (MyMechToSet != nullptr) MyVisual = MyMechToSet->Owner().GetComponent<CombatPawnVisual>();
  Controller = ControllerToSet;
  // Must precede the read of bAIControlled below, or an opponent would get the human's arrows and
  // aiming lines.
  if (AIAgent && MoveComp) MoveComp->InitAI(AIAgent->GetComponent<engine::NavMeshAgent>());
  const bool bAI = MoveComp && MoveComp->bAIControlled;
  if (Arrows) Arrows->BeginPlay(bAI);
  if (AimingLines) AimingLines->SetActive(!bAI);
  if (Effects) Effects->BeginPlay(this);
  if (Health) Health->BeginPlay(this);
  Levels->ReportProgress(0);
}

void CombatPawn::Update() {
  if (AIAgent) GetTransform().SetPosition(AIAgent->GetTransform().Position());
}

void CombatPawn::OnTriggerEnter2D(engine::Collider2D& other) {
  const int layer = other.Layer();
  if (layer == CombatLayers::Movable) {
    auto* otherMove = other.Owner().GetComponent<CombatMovement2D>();
    // Skips contacts with the pawn's own movement object, which would otherwise push itself.
    if (otherMove == nullptr || otherMove == MoveComp.Get()) return;
    const glm::vec3 dir = other.GetTransform().Position() - GetTransform().Position();
    // With the default Speed 5 and factor 1.5 the other pawn is pushed at 7.5 for 0.25 seconds,
    // about 1.9 units. The direction points away from this pawn and is normalised when the push is
    // applied.
    const float speed = MoveComp ? MoveComp->Speed * ImpulseSpeedMF : 0.0f;
    otherMove->Impulse(glm::vec2(dir.x, dir.y), speed, ImpulseTime);
  } else if (layer == CombatLayers::Pickup) {
    if (EventOnPickupTrigger.HasSubscribers())
      EventOnPickupTrigger.Raise(other.Owner().GetComponent<PickupItem>(), true);
  }
}

void CombatPawn::OnTriggerExit2D(engine::Collider2D& other) {
  if (other.Layer() == CombatLayers::Pickup && EventOnPickupTrigger.HasSubscribers()) {
    EventOnPickupTrigger.Raise(other.Owner().GetComponent<PickupItem>(), false);
  }
}

void CombatPawn::HandleDeath() {
  // Ends pushes and pickups for the dead pawn; Revive switches the trigger back on.
  if (ColliderTrigger) ColliderTrigger->SetEnabled(false);
  if (MoveComp) {
    MoveComp->TrackMe = nullptr;
    MoveComp->TrackEndTime = -1.0f;
    MoveComp->Move(glm::vec2(0.0f));
  }
  if (HBPlugin::TheObjectPool::Has("VFX_CHDeath")) {
    HBPlugin::TheObjectPool::Get("VFX_CHDeath", GetTransform().Position() + glm::vec3(0.0f, 0.0f, -2.0f),
                                 glm::quat(1, 0, 0, 0), true);
  }
  if (Effects) Effects->HandleDeath();
  if (MyVisual) MyVisual->HandleDeath();
  StartDelayedDisable();
}

void CombatPawn::StartDelayedDisable() {
  if (disableHandle_) {
    engine::Log::Error(kDisableRunning, &Owner());
    return;
  }
  disableHandle_ = StartRoutine(DisableRoutine(DisableAfterDeathDelay));
}

engine::Routine CombatPawn::DisableRoutine(float Delay) {
  co_await engine::WaitSeconds{Delay};
  // Cleared before the outcome is known, so that on either path a later death can start a new
  // disable.
  disableHandle_ = {};
  if (Live()) {
    // Revived before the disable came due: it stays in play and its death has no end.
    engine::Log::Error(kDisableLive, &Owner());
    co_return;
  }
  // Deactivate first, then raise: a listener that revives the pawn inside the event would
  // otherwise see it switched off again.
  Owner().SetActive(false);
  EventOnCombatHeroDeadEnd.Raise(this);
}

// Does not cancel a pending disable. That routine still wakes up and leaves the pawn active only
// because Health is alive again by then.
void CombatPawn::Revive() {
  // Comes first so that OnEnable puts the pawn back in the active list.
  Owner().SetActive(true);
  if (Health) Health->Revive();
  if (ColliderTrigger) ColliderTrigger->SetEnabled(true);
  if (Effects) Effects->Revive();
  if (MyVisual) MyVisual->Revive();
}

void CombatPawn::EndPlay() {
  if (Effects) Effects->EndPlay();
  StopAllRoutines();
  // A stopped routine never reaches its own reset, and a stale handle would make the next death
  // report a running disable and skip it.
  disableHandle_ = {};
}

int CombatPawn::AddXP(int Delta) { return Levels ? Levels->ReportProgress(Delta) : 0; }

void CombatPawn::AnimTrigger(const std::string& AnimUID) {
  if (EventOnAnimTrigger.HasSubscribers()) EventOnAnimTrigger.Raise(AnimUID);
}

void CombatPawn::AddInvisibility(int Delta) {
  const int before = invisibility_;
  // Clamped so that a surplus -1 at 0 cannot swallow the next +1.
  invisibility_ = std::max(0, invisibility_ + Delta);
  bVisible = invisibility_ == 0;
  if (!MyMech) return;
  // Only the step from 0 saves and swaps the material. With +1, +1, -1, -1 the first call swaps
  // and the last restores; saving on the second would keep the invisible material as the original.
  if (before == 0 && invisibility_ > 0) {
    if (auto material = HBPlugin::TheObjectPool::GetMaterial(0)) {
      keptMaterial_ = MyMech->ActiveMaterial;
      MyMech->SetMaterial(material);
    }
  } else if (before > 0 && invisibility_ == 0 && keptMaterial_) {
    MyMech->SetMaterial(keptMaterial_);
    keptMaterial_.reset();
  }
}

}  // namespace QV
