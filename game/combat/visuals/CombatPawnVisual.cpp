/*
 * Drives the mech's look from the pawn's movement component and reacts to death and revival.
 * BeginPlay finds the base part and takes its animator, back mount and top mount; Update then
 * copies the moving state to the animator and turns the cockpit a little each frame. HandleDeath
 * gives the mounted parts to the TweenExplosion on the same object, and Revive undoes that through
 * the same helper. Until BeginPlay has supplied a movement component, Update does nothing.
 */
#include "game/combat/visuals/CombatPawnVisual.h"

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/screen/TweenExplosion.h"
#include "game/combat/screen/VisualRandom.h"
#include "game/core/mechvisual/BuggyWheelRotation.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/mechvisual/MechPart.h"

namespace QV {

using EType = Davud::FMechPart::EType;
using ESlot = Davud::EMechSlot;

void CombatPawnVisual::Awake() {
  if (!ExplosionHelper) ExplosionHelper = Owner().GetComponent<TweenExplosion>();
}

void CombatPawnVisual::OnEnable() { rewriteMoving_ = true; }

void CombatPawnVisual::Start() { MovingKey = engine::Animator::StringToHash(kMovingParameter); }

void CombatPawnVisual::BeginPlay(CombatPawn* CHero, Davud::Mech* MyMechToSet) {
  MyPawn = CHero;
  MyMech = MyMechToSet;
  // The base is bound before the pawn is checked, so its trails come on even when the pawn is
  // null; only the wheels and the movement link need a pawn.
  Davud::MechPart* base = MyMechToSet != nullptr ? MyMechToSet->GetPart(EType::BASE, ESlot::NONE) : nullptr;
  if (base != nullptr) {
    Base = &base->Owner();
    if (engine::GameObject* back = base->GetSlot(ESlot::B)) {
      WheelTrails = back;
      back->SetActive(true);
    }
    BaseAnimController = base->Owner().GetComponent<engine::Animator>();
    if (auto* wheels = base->Owner().GetComponent<Davud::BuggyWheelRotation>()) {
      if (CHero != nullptr && CHero->MoveComp) wheels->BeginPlay(CHero->MoveComp.Get());
    }
  }
  if (CHero == nullptr) {
    engine::Log::Error(kBadParameters, &Owner());
    return;
  }
  MoveListen = CHero->MoveComp;
  CockpitRotation = base != nullptr ? base->GetSlot(ESlot::T) : nullptr;
  // The animator may be a new one that has never been told the state, so the next Update writes it
  // even if it has not changed.
  rewriteMoving_ = true;
}

void CombatPawnVisual::Update() {
  if (!MoveListen) return;
  // While the animator is disabled the rewrite flag stays set, so the pending write happens once
  // it is enabled again.
  if (BaseAnimController && BaseAnimController->Enabled()) {
    bMoving = MoveListen->Moving;
    if (bMoving != bPrevMoving || rewriteMoving_) {
      bPrevMoving = bMoving;
      rewriteMoving_ = false;
      // MovingKey is 0 until Start has run; the hash is then worked out on the spot.
      BaseAnimController->SetBool(MovingKey != 0 ? MovingKey : engine::Animator::StringToHash(kMovingParameter),
                                  bMoving);
    }
  }
  if (CockpitRotation) {
    engine::Transform& cockpit = CockpitRotation->GetTransform();
    // The turn is about local y because the mech stands along +y before its root is tipped into
    // the battle plane.
    const glm::quat target = glm::angleAxis(glm::radians(MoveListen->LookMoveAngleDiff), glm::vec3(0.0f, 1.0f, 0.0f));
    // The share of the remaining turn made this frame: 0.02 s at a speed of 10 gives 0.2. The
    // clamp makes a long frame land on the target and not swing past it.
    const float t = engine::MathUtil::Clamp01(engine::Time::DeltaTime() * MoveListen->LookRotationSpeed);
    glm::quat from = cockpit.LocalRotation();
    // Interpolate along the nearer way round, as a rotation blend does.
    glm::quat to = glm::dot(from, target) < 0.0f ? -target : target;
    glm::quat blended = glm::normalize(glm::quat(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                                                 from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t));
    cockpit.SetLocalRotation(blended);
  }
}

void CombatPawnVisual::HandleDeath() {
  // Comes before the mech check, so the trails go off even if the mech is already gone.
  if (WheelTrails) WheelTrails->SetActive(false);
  if (!MyMech) return;
  MyMech->ToggleOutline(false);
  if (!ExplosionHelper) return;
  // Uses 0.9 of the delay, so a pawn disabled 2 seconds after death has its parts fly for 1.8 and
  // finish first. Without a pawn the time is 0.
  const float time = (MyPawn ? MyPawn->DisableAfterDeathDelay : 0.0f) * kThrowTimeShare;
  std::vector<TweenExplosion::ExplInfo> infos;
  // The base is left out on purpose of the throw, and empty slots come back null and are skipped.
  const Davud::MechPart* parts[] = {MyMech->GetCockpit(), MyMech->GetBackpack(), MyMech->GetGun(ESlot::L),
                                    MyMech->GetGun(ESlot::T), MyMech->GetGun(ESlot::R)};
  for (const Davud::MechPart* part : parts) {
    if (part == nullptr) continue;
    TweenExplosion::ExplInfo info;
    info.Subject = &part->Owner();
    info.Radius = kThrowRadius;
    info.Height = kThrowHeight;
    info.Time = time;
    info.DeltaRotation = VisualRandom::InsideUnitSphere() * kThrowSpinDegrees;
    infos.push_back(info);
  }
  ExplosionHelper->Explosion(std::move(infos));
}

void CombatPawnVisual::Revive() {
  if (!MyMech) return;
  // Clears the throw first, before the parts are shown again.
  if (ExplosionHelper) ExplosionHelper->ClearExplInfos();
  if (Davud::MechPart* base = MyMech->GetPart(EType::BASE, ESlot::NONE)) {
    if (engine::GameObject* back = base->GetSlot(ESlot::B)) {
      WheelTrails = back;
      back->SetActive(true);
    }
  }
  for (const auto& part : MyMech->AllParts) {
    // Parts that report IsGoing are left as they are.
    if (part && !part->IsGoing()) part->Owner().SetActive(true);
  }
  MyMech->ToggleOutline(true);
}

void CombatPawnVisual::TakeBackBaseFromRevivePanel() {
  if (!Base) return;
  Base->SetParent(&Owner(), false);
}

}  // namespace QV
