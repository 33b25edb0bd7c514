/*
 * The behaviour effect kinds share unless they override it: InitVals starts both durations from
 * the record, Update runs the remaining time down, and the number getters fall back to the
 * caller's default.
 */
#include "game/combat/effects/EffectBase.h"

#include "game/combat/pawns/CombatPawn.h"

namespace QV {

bool EffectBase::Activate(CombatPawn* OwnerToSet) {
  Owner = OwnerToSet;
  return true;
}

bool EffectBase::OnAdd(CombatPawn*) { return true; }

void EffectBase::Update(float DeltaTime) {
  // Time at or below zero is left as it is, so a -1 set at death stays.
  if (DurationLeft > 0.0f) DurationLeft -= DeltaTime;
}

void EffectBase::InitVals(const FEffect& DataToSet) {
  Data = &DataToSet;
  bTicking = DataToSet.bTicking;
  DurationLeft = DataToSet.Duration;
  OverallDuration = DataToSet.Duration;
}

const std::string& EffectBase::UID() const {
  static const std::string none;
  return Data != nullptr ? Data->UID : none;
}

float EffectBase::FirstNumber(float Default) const {
  return Data != nullptr && !Data->FVals.empty() ? Data->FVals[0] : Default;
}

float EffectBase::SecondNumber(float Default) const {
  return Data != nullptr && Data->FVals.size() > 1 ? Data->FVals[1] : Default;
}

}  // namespace QV
