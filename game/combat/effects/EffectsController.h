#pragma once
// The timed effects a pawn carries. Effects are queued and activated at the next frame, kept while
// they have time left, ticked once a second (those that ask), merged when a unique one is applied
// again, told of the pawn's death, and undone when removed. The queues exist because a tick may
// cause effects to be added or removed while the kept list is being walked.

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/combat/effects/EffectBase.h"

namespace QV {

class CombatPawn;

class EffectsController : public engine::Component {
 public:
  engine::Event<CombatPawn*, EffectBase*> EventOnNewEffect;
  engine::Ref<CombatPawn> Owner;
  /// Kept effects, in order of activation.
  std::vector<std::unique_ptr<EffectBase>> AllEffects;
  std::deque<std::unique_ptr<EffectBase>> ToAdd;
  /// Kept effects queued for removal, with their UIDs for the log.
  std::vector<std::pair<EffectBase*, std::string>> ToRemove;
  bool bActive = false;
  bool bTicking = false;

  void BeginPlay(CombatPawn* OwnerToSet);
  /// Queued for the next frame; null is ignored.
  void ApplyEffect(std::unique_ptr<EffectBase> EBase);
  /// Queues the first kept effect of that record UID for removal; nothing for an empty text.
  void RemoveEffect(std::string_view EffectUID);
  EffectBase* GetEffect(std::string_view uid) const;
  void Revive();
  void HandleDeath();
  void EndPlay();
  /// Starts or stops the one-second tick (misuse is logged).
  void SetTick(bool bOn);

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Routine TickRoutine();
  void AddOne(std::unique_ptr<EffectBase> effect);
  void ProcessRemovals();

  engine::RoutineHandle tickHandle_;
};

}  // namespace QV
