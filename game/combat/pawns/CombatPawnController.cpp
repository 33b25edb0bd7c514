/*
 * Works on two clocks: Update passes input and fires once per frame while bActive is set, and a
 * coroutine refreshes the tracked target that firing reads. BeginPlay comes first, since most
 * other methods do nothing useful without a pawn, and EndPlay takes its subscriptions back.
 * Experience runs from AddXP through UpdatePawnSize to AddNewSkill, which opens an offer that
 * OnSkillSelected answers. Skills granted by a level and skills chosen by the player both end in
 * ApplySkill, which stores an active skill for later use or applies a passive one at once.
 */
#include "game/combat/pawns/CombatPawnController.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/tween/TransformTweens.h"
#include "framework/progress/AProgress.h"
#include "game/combat/effects/EffectsController.h"
#include "game/combat/effects/EffectsFactory.h"
#include "game/combat/health/Health.h"
#include "game/combat/health/PickupItem.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/GunAimingVisual.h"
#include "game/core/config/Configs.h"
#include "game/core/mechvisual/Mech.h"

namespace QV {

void CombatPawnController::Update() {
  // The aim routine does not read this flag, so the target keeps being refreshed while input and
  // firing are off.
  if (!bActive) return;
  ControllerUpdate(engine::Time::DeltaTime());
  AutoFireUpdate();
}

void CombatPawnController::ControllerUpdate(float) {}

void CombatPawnController::BeginPlay(CombatPawn* NewPawn, Davud::Mech* MyMech) {
  // Binding twice would leave this controller's handlers on the first pawn, so a new pawn is taken
  // only once the old one is gone or EndPlay has cleared it.
  if (pawn_) {
    engine::Log::Warning("Already has pawn!", &Owner());
    return;
  }
  if (NewPawn == nullptr) return;
  pawn_ = NewPawn;
  mech_ = MyMech;
  NewPawn->BeginPlay(this, MyMech);
  if (NewPawn->Health) NewPawn->Health->EventOnChange.Add(this, &CombatPawnController::Health_EventOnChange);
  NewPawn->EventOnPickupTrigger.Add(this, &CombatPawnController::Pawn_EventOnPickupTrigger);
  NewPawn->EventOnCombatHeroDeadEnd.Add(this, &CombatPawnController::OnPawnDeadEnd);
  // Revive follows the subscriptions so that the hit points it restores reach
  // Health_EventOnChange. bDeathReported_ starts true, and no death is reported until a positive
  // value has cleared it.
  Revive();
  // Zero levels gained: the size for the current level is set, but no level skills are granted.
  UpdatePawnSize(0);
}

void CombatPawnController::OnPawnDeadEnd(CombatPawn*) { EventOnHeroDeadEnd.Raise(this); }

void CombatPawnController::Revive() {
  if (!pawn_) return;
  pawn_->Revive();
  // HandlePawnDeath ended the earlier loop, so a revived pawn needs a new one to aim again.
  StartRoutine(AimRoutine());
}

void CombatPawnController::HandlePawnDeath() {
  // Ends every routine of this controller, including those a derived class started.
  StopAllRoutines();
  if (pawn_) pawn_->HandleDeath();
}

void CombatPawnController::EndPlay() {
  // The handlers come off before the pawn's own EndPlay, so nothing it raises while shutting down
  // gets back here.
  if (CombatPawn* pawn = pawn_.Get()) {
    if (pawn->Health) pawn->Health->EventOnChange.Remove(this, &CombatPawnController::Health_EventOnChange);
    pawn->EventOnPickupTrigger.Remove(this, &CombatPawnController::Pawn_EventOnPickupTrigger);
    pawn->EventOnCombatHeroDeadEnd.Remove(this, &CombatPawnController::OnPawnDeadEnd);
    pawn->EndPlay();
  }
  StopAllRoutines();
  // Only the pawn is let go here. Skills, cooldowns, pending choices and bodyScale_ keep their
  // values for the next BeginPlay.
  pawn_ = nullptr;
}

void CombatPawnController::SetPawnPos(glm::vec3 Pos) {
  if (pawn_) pawn_->GetTransform().SetPosition(Pos);
}

void CombatPawnController::Health_EventOnChange(int CurrentHP, int, int, int InstigatorID) {
  // Death is the change from alive to dead, raised once; a revive (full hit points) re-arms it.
  if (CurrentHP > 0) {
    bDeathReported_ = false;
    return;
  }
  // Hit points going 30, 0, 0 raise the event once, at the first 0; going on to 100 and then 0
  // raises it a second time.
  if (bDeathReported_) return;
  bDeathReported_ = true;
  EventOnHeroDead.Raise(this, InstigatorID);
}

void CombatPawnController::Pawn_EventOnPickupTrigger(PickupItem* Item, bool bInRange) {
  if (Item != nullptr && bInRange && pawn_) Item->Pickup(pawn_.Get());
}

// Aims before the first wait, and ends by itself when the pawn is gone.
engine::Routine CombatPawnController::AimRoutine() {
  while (pawn_) {
    UpdateAimTracking();
    co_await engine::WaitSeconds{kAimTrackingDelay};
  }
}

void CombatPawnController::UpdateAimTracking() {
  if (!pawn_ || !pawn_->MoveComp) return;
  CombatMovement2D& move = *pawn_->MoveComp;
  CombatPawn* enemy = GetNearestEnemy();
  // Writes when there is an enemy to set or an old target to drop. A target that is no longer
  // found is therefore cleared at the next pass, and firing stops with it.
  if (enemy != nullptr || move.HasTrackTarget()) {
    move.TrackMe = enemy != nullptr ? &enemy->Owner() : nullptr;
    move.TrackEndTime = -1.0f;
  }
}

CombatPawn* CombatPawnController::GetNearestEnemy() { return nullptr; }

CombatPawn* CombatPawnController::FindNearestOtherTeamPawn() const {
  CombatPawn* self = pawn_.Get();
  if (self == nullptr) return nullptr;
  const glm::vec3 at = self->GetTransform().Position();
  CombatPawn* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& ref : CombatPawn::ActivePawns()) {
    CombatPawn* other = ref.Get();
    if (other == nullptr || other == self || !other->Live() || !other->bVisible ||
        other->FCPlayer.TeamID == self->FCPlayer.TeamID)
      continue;
    const float d = glm::distance(at, other->GetTransform().Position());
    // The strict comparison keeps the earlier pawn when two are equally near.
    if (d < bestDistance) {
      bestDistance = d;
      best = other;
    }
  }
  return best;
}

CombatPawnController* CombatPawnController::FindByPlayerUID(int UID) {
  engine::World* world = engine::World::CurrentOrNull();
  if (world == nullptr) return nullptr;
  for (CombatPawnController* controller : world->FindObjectsOfType<CombatPawnController>()) {
    // Live is not asked, so the controller of a dead pawn is found too.
    if (controller->Pawn() != nullptr && controller->Pawn()->FCPlayer.UID == UID) return controller;
  }
  return nullptr;
}

void CombatPawnController::AutoFireUpdate() {
  CombatPawn* pawn = pawn_.Get();
  if (pawn == nullptr || !pawn->Live() || !pawn->Owner().ActiveInHierarchy()) return;
  if (!pawn->MoveComp || !pawn->MoveComp->HasTrackTarget() || !pawn->FirePower) return;
  engine::GameObject& target = *pawn->MoveComp->TrackMe;
  float radius = 0.0f;
  if (auto* circle = target.GetComponent<engine::CircleCollider2D>()) {
    // Range is measured to the target's edge, not its centre. A radius of 0.5 at scale 2 gives 1,
    // so centres 10 apart count as 9; overlapping bodies can give a negative distance. Without a
    // circle collider the centre is used.
    radius = circle->Radius() * target.GetTransform().LocalScale().x;
  }
  const float distance = glm::distance(pawn->GetTransform().Position(), target.GetTransform().Position()) - radius;
  const auto guns = pawn->FirePower->InRangeGuns(distance, true);
  if (!guns) return;
  for (int index : *guns) pawn->FirePower->Fire(index);
}

int CombatPawnController::AddXP(int XP, glm::vec3) {
  if (!pawn_) return 0;
  const int gained = pawn_->AddXP(XP);
  if (gained > 0) {
    // Size comes before the offer: UpdatePawnSize also grants the level's skills, and these must
    // already be in SkillsTable and ActiveSkills when AddNewSkill asks for a selection. Gaining 2
    // levels grants that list twice and adds two choices.
    UpdatePawnSize(gained);
    AddNewSkill(gained);
    return gained;
  }
  return 0;
}

void CombatPawnController::SetLevel(int LevelToSet, int LevelDelta) {
  if (pawn_ && pawn_->Levels) pawn_->Levels->SetLevel(LevelToSet);
  // LevelDelta is the caller's count of how often to grant the level's skills; it is not worked
  // out from the old level. Unlike AddXP, no choice is offered.
  UpdatePawnSize(LevelDelta);
}

float CombatPawnController::UpdatePawnSize(int DeltaLevel) {
  CombatPawn* pawn = pawn_.Get();
  if (pawn == nullptr) return 1.0f;
  // A punch still running would otherwise settle on the size it caught mid-swing.
  if (punch_.IsActive()) punch_.Kill(true);
  bool bApply = false;
  float scale = 1.0f;
  const std::vector<std::string>* skills = nullptr;
  Configs::GetLevelUpConfigData(pawn->Level(), bApply, scale, skills);
  if (bApply) {
    // Set from the configuration, not multiplied onto the present size, so repeated calls do not
    // accumulate. A level scale of 1.2 with a body factor of 1.5 gives 1.8.
    pawn->GetTransform().SetLocalScale(glm::vec3(scale * bodyScale_));
    // The list belongs to the level now reached, and is applied once for each level gained.
    for (int i = 0; i < DeltaLevel && skills != nullptr; ++i) {
      for (const std::string& uid : *skills) ApplySkill(Configs::GetSkill(uid));
    }
    if (pawn->AimingVisuals) pawn->AimingVisuals->UpdateScale();
  }
  // Started after the scale is set, because the punch settles on the size it began from. It plays
  // even when the configuration applies nothing.
  punch_ = engine::DOPunchScale(pawn->GetTransform(), glm::vec3(0.25f), 0.5f, 1, 1.0f);
  return scale;
}

void CombatPawnController::FinishSizePunch() {
  if (punch_.IsActive()) punch_.Kill(true);
}

void CombatPawnController::SetBodyScale(float Scale) {
  CombatPawn* pawn = pawn_.Get();
  // The negated test also refuses NaN, which fails every comparison; isfinite then refuses
  // infinity.
  if (pawn == nullptr || !(Scale > 0.0f) || !std::isfinite(Scale)) return;
  FinishSizePunch();
  const float now = pawn->GetTransform().LocalScale().x;
  // At a level size of 1.2, asking for 3 makes the factor 3 / 1.2 = 2.5, and a later level size of
  // 1.4 becomes 3.5. Asking for 3 twice changes nothing, as the second ratio is 1. Finishing the
  // punch first keeps a mid-swing size out of the ratio.
  if (now > 0.0f && std::isfinite(now)) bodyScale_ *= Scale / now;
  pawn->GetTransform().SetLocalScale(glm::vec3(Scale));
  if (pawn->AimingVisuals) pawn->AimingVisuals->UpdateScale();
}

void CombatPawnController::AddNewSkill(int NewSkills) {
  UnselectedSkills += NewSkills;
  // Asks again even if an earlier offer is unanswered, so SkillSelectRoutine must cope with a
  // second call before a choice.
  if (UnselectedSkills > 0) PleaseSelectTheSkill();
}

void CombatPawnController::PleaseSelectTheSkill() {
  const int level = pawn_ ? pawn_->Level() : 0;
  const auto offer =
      Configs::GetSkillsForSelection(3, level, SkillsTable, ForbiddenSkills, static_cast<int>(ActiveSkills.size()));
  // Without an offer an empty list is still passed on. The list is a temporary that ends with this
  // call, so an override that needs it later must copy it.
  SkillSelectRoutine(offer ? *offer : std::vector<const FSkill*>());
}

void CombatPawnController::SkillSelectRoutine(const std::vector<const FSkill*>&) {}

void CombatPawnController::OnSkillSelected(const FSkill& SelectedSkill) {
  --UnselectedSkills;
  ApplySkill(&SelectedSkill);
  // Offered after the pick is applied, so the next selection sees the updated counts. With 2
  // pending, the first pick leaves 1 and offers again; the second leaves 0 and ends the chain.
  if (UnselectedSkills > 0) PleaseSelectTheSkill();
}

void CombatPawnController::ApplySkill(std::string_view SkillUID) { ApplySkill(Configs::GetSkill(SkillUID)); }

void CombatPawnController::ApplySkill(const FSkill* SkillData) {
  if (SkillData == nullptr) {
    engine::Log::Error("ApplySkill(..) -> Bad parameters!", &Owner());
    return;
  }
  if (SkillData->bActive) {
    AddNewActiveSkill(*SkillData);
    // The present time makes the skill ready at once; without an entry it would count as not
    // ready.
    ActiveSkillsCooldowns[SkillData->UID] = static_cast<float>(engine::Time::TimeSinceLevelLoad());
  } else {
    UseSkill(SkillData);
  }
  // Counted even when the pawn's state made its effects be dropped.
  CountSkill(SkillData->UID);
}

void CombatPawnController::UseSkill(const FSkill* SkillData) {
  if (SkillData == nullptr) return;
  // Passes pointers into the skill's own list, so the skill record must outlive the effects it
  // starts.
  for (const FEffect& effect : SkillData->Effects) ApplyEffect(&effect);
}

void CombatPawnController::AddNewActiveSkill(const FSkill& SkillData) {
  for (const FSkill& owned : ActiveSkills) {
    if (owned == SkillData) {
      engine::Log::Error("Duplicated active skill! " + SkillData.UID, &Owner());
      return;
    }
  }
  ActiveSkills.push_back(SkillData);
}

void CombatPawnController::CountSkill(std::string_view SkillUID) { ++SkillsTable[std::string(SkillUID)]; }

bool CombatPawnController::IsActiveSkillReadyToUse(std::string_view SkillUID) const {
  const auto found = ActiveSkillsCooldowns.find(SkillUID);
  // The stored value is the moment of readiness, not a remaining time. Used at 12 s with a
  // cooldown of 5, a skill holds 17 and is ready from 17 on.
  return found != ActiveSkillsCooldowns.end() &&
         found->second <= static_cast<float>(engine::Time::TimeSinceLevelLoad());
}

void CombatPawnController::UpdateActiveSkillCooldown(std::string_view SkillUID, float Cooldown) {
  ActiveSkillsCooldowns[std::string(SkillUID)] = static_cast<float>(engine::Time::TimeSinceLevelLoad()) + Cooldown;
}

bool CombatPawnController::UseActiveSkill(std::string_view SkillUID) {
  if (!pawn_ || !pawn_->Live() || ActiveSkills.empty() || !IsActiveSkillReadyToUse(SkillUID)) return false;
  for (const FSkill& skill : ActiveSkills) {
    if (skill.UID != SkillUID) continue;
    UseSkill(&skill);
    UpdateActiveSkillCooldown(skill.UID, skill.Cooldown);
    return true;
  }
  // A cooldown entry can exist for a skill that is not owned, so being ready is not enough.
  return false;
}

bool CombatPawnController::UseActiveSkill(int Index) {
  if (Index < 0 || Index >= static_cast<int>(ActiveSkills.size())) return false;
  return UseActiveSkill(std::string_view(ActiveSkills[static_cast<size_t>(Index)].UID));
}

void CombatPawnController::ApplyEffect(const FEffect* EffectData) {
  CombatPawn* pawn = pawn_.Get();
  if (pawn == nullptr || !pawn->Live() || !pawn->Effects) {
    engine::Log::Warning("Unable to add effect. Invalid Pawn state", &Owner());
    return;
  }
  pawn->Effects->ApplyEffect(EffectsFactory::GetImplementation(EffectData));
}

void CombatPawnController::ApplyEffect(std::string_view EffectUID) {
  CombatPawn* pawn = pawn_.Get();
  if (pawn == nullptr || !pawn->Live() || !pawn->Effects) {
    engine::Log::Warning("Unable to add effect " + std::string(EffectUID) + ". Invalid Pawn state", &Owner());
    return;
  }
  pawn->Effects->ApplyEffect(EffectsFactory::GetImplementation(Configs::GetEffect(EffectUID)));
}

void CombatPawnController::RemoveEffect(std::string_view EffectUID) {
  // Needs no live pawn, unlike applying, so effects can be taken off after death.
  if (pawn_ && pawn_->Effects) pawn_->Effects->RemoveEffect(EffectUID);
}

void CombatPawnController::ApplyStatsEffects() {
  if (!pawn_ || !mech_) return;
  const HBPlugin::ItemStore::TypeTable* effects = mech_->GetStats("Effect");
  if (effects == nullptr) return;
  // The table's keys are the effect UIDs; its values are not used. Call this with a live pawn, or
  // each effect is dropped with a warning.
  for (const auto& [uid, item] : *effects) ApplyEffect(std::string_view(uid));
}

}  // namespace QV
