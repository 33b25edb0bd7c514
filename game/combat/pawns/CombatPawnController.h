#pragma once
// Owns one pawn for a battle: binds it, turns its hit-point changes into one death event, keeps
// experience, level and the pawn size that follows it, the skills taken, the active skills and
// their cooldowns, and is the entry through which anything gives the pawn a timed effect. Every
// 0.5 s it picks the aim target; every frame it fires each ready gun whose range covers it.
// The base of the human player's and the computer's controllers.

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/core/catalog/FSkill.h"

namespace Davud {
class Mech;
}

namespace QV {

class CombatPawn;
class PickupItem;

class CombatPawnController : public engine::Component {
 public:
  static constexpr float kAimTrackingDelay = 0.5f;

  /// (controller, killer UID or -1): once, when the pawn goes from alive to dead.
  engine::Event<CombatPawnController*, int> EventOnHeroDead;
  engine::Event<CombatPawnController*> EventOnHeroDeadEnd;
  int UnselectedSkills = 0;
  std::map<std::string, int> SkillsTable;
  /// A deque: the records stay where they are as skills are added (running effects point at them).
  std::deque<FSkill> ActiveSkills;
  std::map<std::string, float, std::less<>> ActiveSkillsCooldowns;
  std::vector<std::string> ForbiddenSkills;
  bool bActive = false;

  CombatPawn* Pawn() const { return pawn_.Get(); }

  virtual void BeginPlay(CombatPawn* NewPawn, Davud::Mech* MyMech);
  virtual void Revive();
  virtual void SetLevel(int LevelToSet, int LevelDelta);
  virtual void Pawn_EventOnPickupTrigger(PickupItem* Item, bool bInRange);
  virtual void HandlePawnDeath();
  virtual void EndPlay();
  virtual void SetPawnPos(glm::vec3 Pos);
  virtual int AddXP(int XP, glm::vec3 Pos);
  virtual void AddNewSkill(int NewSkills);
  virtual void ControllerUpdate(float DeltaTime);
  virtual void AutoFireUpdate();
  virtual void Health_EventOnChange(int CurrentHP, int MaxHP, int Delta, int InstigatorID);
  virtual void UpdateAimTracking();
  /// None in the base: the derived controllers choose.
  virtual CombatPawn* GetNearestEnemy();
  virtual void AddNewActiveSkill(const FSkill& SkillData);
  virtual void PleaseSelectTheSkill();
  /// Empty in the base: the derived controllers answer the offer (OnSkillSelected).
  virtual void SkillSelectRoutine(const std::vector<const FSkill*>& Skills);
  virtual void OnSkillSelected(const FSkill& SelectedSkill);
  virtual float UpdatePawnSize(int DeltaLevel);
  /// Enlarges the pawn to `Scale` on every axis for good (a boss): a running level-up punch is
  /// finished first so it cannot settle back on the old size, and later level-ups keep the
  /// enlargement (their size times the factor it added). A scale that is not a positive number
  /// is ignored.
  void SetBodyScale(float Scale);
  /// Finishes a running level-up punch, so the pawn stands at its settled size.
  void FinishSizePunch();
  /// The factor SetBodyScale added to the level-up size (1 for an ordinary pawn).
  float BodyScaleFactor() const { return bodyScale_; }

  void ApplySkill(const FSkill* SkillData);
  void ApplySkill(std::string_view SkillUID);
  void UseSkill(const FSkill* SkillData);
  /// Refused (cooldown untouched) unless the pawn lives and the skill is owned and ready.
  bool UseActiveSkill(std::string_view SkillUID);
  bool UseActiveSkill(int Index);
  bool IsActiveSkillReadyToUse(std::string_view SkillUID) const;
  void UpdateActiveSkillCooldown(std::string_view SkillUID, float Cooldown);
  void CountSkill(std::string_view SkillUID);
  /// The record must outlive the effect (catalogue records do).
  void ApplyEffect(const FEffect* EffectData);
  void ApplyEffect(std::string_view EffectUID);
  void RemoveEffect(std::string_view EffectUID);
  void ApplyStatsEffects();

  /// The nearest live, visible pawn of another team (helper for the derived controllers).
  CombatPawn* FindNearestOtherTeamPawn() const;
  /// The controller whose pawn's player has that UID, in the current world; null when none.
  static CombatPawnController* FindByPlayerUID(int UID);

 protected:
  void Update() override;

 private:
  engine::Routine AimRoutine();
  void OnPawnDeadEnd(CombatPawn* DeadPawn);

  engine::Ref<CombatPawn> pawn_;
  engine::Ref<Davud::Mech> mech_;
  bool bDeathReported_ = true;
  float bodyScale_ = 1.0f;
  engine::Tween punch_;
};

}  // namespace QV
