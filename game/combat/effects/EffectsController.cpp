/*
 * Effects wait in a queue until Update, which activates them, runs down the time of those kept and
 * removes the finished ones, while a routine ticks them about once a second. The bTicking flag
 * holds additions and removals back while the routine walks the list, so they wait for a later
 * Update. BeginPlay must set the owner first, since activation hands it to each effect; Revive
 * starts the ticking, and EndPlay stops it and undoes what still runs.
 */
#include "game/combat/effects/EffectsController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/combat/pawns/CombatPawn.h"

namespace QV {

void EffectsController::Awake() { SetEnabled(bActive); }

void EffectsController::BeginPlay(CombatPawn* OwnerToSet) {
  Owner = OwnerToSet;
  AllEffects.clear();
  ToAdd.clear();
  ToRemove.clear();
}

void EffectsController::ApplyEffect(std::unique_ptr<EffectBase> EBase) {
  if (EBase) ToAdd.push_back(std::move(EBase));
}

void EffectsController::RemoveEffect(std::string_view EffectUID) {
  if (EffectUID.empty()) return;
  // The UID is copied beside the pointer so that ProcessRemovals can still name an effect that is
  // already gone; the pointer itself is only compared there.
  if (EffectBase* found = GetEffect(EffectUID)) ToRemove.emplace_back(found, found->UID());
}

EffectBase* EffectsController::GetEffect(std::string_view uid) const {
  for (const auto& effect : AllEffects) {
    if (effect->UID() == uid) return effect.get();
  }
  return nullptr;
}

void EffectsController::Update() {
  if (!bTicking) {
    while (!ToAdd.empty()) {
      // Taken off the queue before it is activated, since activation may queue more; those are
      // then added by this same loop.
      std::unique_ptr<EffectBase> next = std::move(ToAdd.front());
      ToAdd.pop_front();
      AddOne(std::move(next));
    }
  }
  const float dt = engine::Time::DeltaTime();
  for (const auto& effect : AllEffects) {
    effect->Update(dt);
    // An effect that RemoveEffect already queued must not go in twice, or the second removal would
    // log an error.
    const bool queued =
        std::any_of(ToRemove.begin(), ToRemove.end(), [&](const auto& entry) { return entry.first == effect.get(); });
    if (effect->DurationLeft <= 0.0f && !queued) ToRemove.emplace_back(effect.get(), effect->UID());
  }
  if (!bTicking) ProcessRemovals();
}

void EffectsController::AddOne(std::unique_ptr<EffectBase> effect) {
  if (effect->Data != nullptr && effect->Data->bUnique) {
    if (EffectBase* kept = GetEffect(effect->UID())) {
      // Applying a 5 second record again with 2 seconds left gives 7 left and 10 overall. The new
      // object is dropped without being activated, and no event is raised.
      kept->DurationLeft += effect->Data->Duration;
      kept->OverallDuration += effect->Data->Duration;
      kept->OnEffectUpdate();
      return;
    }
  }
  EffectBase* raw = effect.get();
  CombatPawn* owner = Owner.Get();
  raw->Activate(owner);
  std::unique_ptr<EffectBase> keptAlive;  // one with no time left acted once and is forgotten
  if (raw->DurationLeft > 0.0f) {
    AllEffects.push_back(std::move(effect));
    raw->OnAdd(owner);
  } else {
    keptAlive = std::move(effect);
  }
  EventOnNewEffect.Raise(owner, raw);
}

void EffectsController::ProcessRemovals() {
  std::vector<std::pair<EffectBase*, std::string>> removing;
  // Swapped out so that an OnRemove which queues another removal does not disturb this walk.
  removing.swap(ToRemove);
  for (const auto& [effect, uid] : removing) {
    const auto found =
        std::find_if(AllEffects.begin(), AllEffects.end(),
                     [target = effect](const std::unique_ptr<EffectBase>& e) { return e.get() == target; });
    if (found == AllEffects.end()) {
      engine::Log::Error("Unable to remove Effect: " + uid + " no such effect is present!");
      continue;
    }
    std::unique_ptr<EffectBase> taken = std::move(*found);
    AllEffects.erase(found);
    taken->OnRemove();
  }
}

engine::Routine EffectsController::TickRoutine() {
  for (;;) {
    if (!bActive) break;
    bTicking = true;
    const bool alive = Owner && Owner->Live();
    bool stopped = false;
    if (alive) {
      // Ticks may add effects (queued) but never remove from the list while it is walked.
      for (size_t i = 0; i < AllEffects.size(); ++i) {
        EffectBase* effect = AllEffects[i].get();
        if (effect->bTicking) effect->Tick();
        // If the tick led to EndPlay, the list may be empty by now, so the walk ends here.
        if (!bActive) {
          stopped = true;
          break;
        }
      }
    }
    bTicking = false;
    if (stopped) break;
    co_await engine::WaitSeconds{1.0f};
  }
  tickHandle_ = {};
  bTicking = false;
}

void EffectsController::SetTick(bool bOn) {
  if (bOn) {
    if (tickHandle_) {
      engine::Log::Error("Unable to Run! Tick Coroutine is already running!", Owner ? &Owner->Owner() : nullptr);
      return;
    }
    tickHandle_ = StartRoutine(TickRoutine());
  } else {
    if (tickHandle_) {
      engine::RoutineHandle copy = tickHandle_;
      StopRoutine(copy);
      bTicking = false;
    } else {
      engine::Log::Error("Unable to stop! Coroutine is not running!");
    }
  }
}

void EffectsController::Revive() {
  bActive = true;
  SetEnabled(true);
  if (tickHandle_) StopRoutine(tickHandle_);
  // Cleared first, because SetTick refuses to start while a handle is held.
  tickHandle_ = {};
  SetTick(true);
}

void EffectsController::HandleDeath() {
  for (const auto& effect : AllEffects) effect->OnPawnDead();
}

void EffectsController::EndPlay() {
  bActive = false;
  SetEnabled(false);
  if (tickHandle_) SetTick(false);
  if (bTicking) return;
  ToRemove.clear();
  for (const auto& effect : AllEffects) ToRemove.emplace_back(effect.get(), effect->UID());
  ProcessRemovals();
}

}  // namespace QV
