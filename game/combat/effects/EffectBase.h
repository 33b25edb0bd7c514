#pragma once
// One applied effect: the behaviour of an effect record's kind, created per application and never
// reused. The effects controller activates it, keeps it while it has time left, ticks it once a
// second when the record asks, lets it react to the pawn's death and undoes it on removal.

#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "game/core/catalog/FEffect.h"

namespace QV {

class CombatPawn;

class EffectBase {
 public:
  /// Shared with the catalogue (or the caller), never changed; it must outlive the effect.
  const FEffect* Data = nullptr;
  engine::Ref<CombatPawn> Owner;
  bool bTicking = false;
  float DurationLeft = 0.0f;
  float OverallDuration = 1.0f;
  /// Whom the effect's hit-point changes name as their cause; unset, the pawn's own player. -1 is
  /// nobody (the safe area's damage: a death by it has no killer).
  std::optional<int> InstigatorID;

  virtual ~EffectBase() = default;

  virtual bool Activate(CombatPawn* OwnerToSet);
  /// The effect was kept (it has time left).
  virtual bool OnAdd(CombatPawn* OwnerToSet);
  /// A unique effect of this record was applied again and merged into this one.
  virtual void OnEffectUpdate() {}
  virtual void Update(float DeltaTime);
  virtual void Tick() {}
  virtual void OnPawnDead() {}
  virtual bool OnRemove() { return true; }
  virtual void InitVals(const FEffect& DataToSet);

  const std::string& UID() const;

 protected:
  EffectBase() = default;
  /// The record's first / second number, or `Default` when missing.
  float FirstNumber(float Default) const;
  float SecondNumber(float Default) const;
};

}  // namespace QV
