#pragma once
// The boss rules both boss modes add to an ordinary battle (the boss duel and the arcade's boss
// stages hold one each): the boss enlarged, asleep and given its skills while the intro plays;
// woken by the player stepping into the wake trigger, with its activation effects and the blend
// to the boss camera; stronger with every step of health it loses; the skill pad's one paid offer;
// and the battle scored by the damage done to it.
//
// The boss is found by its role, its own UID (BossUID), not by the first pawn numbered 1, so a
// stage whose ordinary opponents count from 1 still has one boss. Only the human player's own
// trigger collider wakes the boss or opens the offer, so one step onto a pad is one entry.

#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "game/core/catalog/FEffect.h"

namespace engine {
class Collider2D;
class GameObject;
class VirtualCamera;
}  // namespace engine

namespace QV {

class BossCamCinematicHelper;
class BossDuelCombatSettingsSO;
class BossTriggerPoint;
class CombatGameMode;
class CombatPawn;
class CombatPawnController;
class SupplyPointTriggerEnter;
struct CombatPlayerStatistics;
enum class EPointType;

class BossFight {
 public:
  static constexpr const char* kNoSkillPad = "Unable to find supply skill point trigger!";
  static constexpr const char* kNoCinematic = "Unable to find Cinematic Helper";
  static constexpr const char* kNoBoss = "The boss fight has no boss: an ordinary battle";
  static constexpr const char* kHugeArmor = "HugeArmor";
  /// The catalogue's effect the skill pad sells when the template names none: one more skill choice.
  static constexpr const char* kSkillPadEffect = "BONUS_SKILL";
  static constexpr int kBossCamPriority = 100;

  explicit BossFight(CombatGameMode& Mode);
  ~BossFight();
  BossFight(const BossFight&) = delete;
  BossFight& operator=(const BossFight&) = delete;

  /// The boss fight's camera (made under the game mode's object when none is given).
  engine::Ref<engine::VirtualCamera> BossDuelCam;
  float DefaultCameraBlendTime = 2.0f;
  /// The boss's health share at the last strengthening.
  float PrevPercent = 1.0f;
  /// What the skill pad's offer gives the player; empty at SetUp, the catalogue's kSkillPadEffect.
  FEffect SkillsEffect;
  engine::Ref<SupplyPointTriggerEnter> SkillsPointTrigger;
  engine::Ref<BossTriggerPoint> WakeTrigger;
  engine::Ref<BossCamCinematicHelper> Cinematic;
  /// The skill offer has been taken.
  bool bSelected = false;
  /// The boss's player UID in this battle.
  int BossUID = 1;

  /// The battle's boss settings; null when the battle's settings are of another kind.
  const BossDuelCombatSettingsSO* Settings() const;
  /// The boss's controller while it has a pawn; null when the boss failed to load.
  CombatPawnController* Boss() const;
  CombatPawn* BossPawn() const;
  bool IsAwake() const { return bAwake_; }
  /// The skills the boss was given, in the order given.
  const std::vector<std::string>& BossSkills() const { return bossSkills_; }

  /// The boss camera follows the player's pawn; the boss gets its skills.
  void PreInit();
  /// Enlarges, freezes and unnames the boss, binds the skill pad and the wake trigger.
  void SetUp();
  /// Starts the intro (cuts, the cart at 0, the intro camera on).
  void EnableBossCinematic();
  void ActivateBoss();
  /// Unsubscribes from the pad, the trigger, the intro and the boss's health.
  void EndPlay();
  /// The boss formula; none when the battle has no boss (the base formula applies).
  std::optional<float> Perfomance(const CombatPlayerStatistics& Stats) const;

  /// Raises an opponent to a random level of the boss settings' interval (skills for the levels
  /// gained); false, and nothing done, without settings or a pawn.
  static bool AdjustLevelForAI(CombatPawnController& Controller, const BossDuelCombatSettingsSO* Settings);

  void AdjustBossScale(CombatPawnController& Boss);
  void ToggleSubscriptionToBossHealthChangeEvent(bool bOn);
  void SubsToTriggerPoint(bool bOn);
  void ShowHugeArmorVFX(CombatPawn& Pawn, float Duration);
  void RefreshCameraBlendTime();
  void OnBossHealthChange(int CurrentHP, int MaxHP, int Delta, int InstigatorID);
  void OnSkillPad(EPointType Type, engine::Collider2D& Other);
  /// Whether `Other` is the human player's own trigger collider.
  bool IsPlayersTrigger(const engine::Collider2D& Other) const;

 private:
  CombatGameMode& mode_;
  engine::Ref<engine::Object> owner_;
  engine::Ref<CombatPawn> healthPawn_;
  std::vector<std::string> bossSkills_;
  bool bAwake_ = false;
  bool bOfferOpen_ = false;
};

}  // namespace QV
