#pragma once
// The body of one battle participant: carries its movement, guns, hit points, timed effects and
// level track, turns trigger contacts into pushes and pickups, and runs the delayed disable after
// death. It decides nothing itself: its controller drives it and listens to its events.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/combat/state/FCombatPlayer.h"

namespace engine {
class Collider2D;
class GameObject;
class Material;
}  // namespace engine
namespace HBPlugin {
class AProgress;
class ProgressConfigSO;
}  // namespace HBPlugin
namespace Davud {
class Mech;
}

namespace QV {

class CombatFirePower;
class CombatMovement2D;
class CombatPawnController;
class CombatPawnVisual;
class EffectsController;
class GunAimingVisual;
class MoveAimArrows;
class Health;
class PickupItem;

class CombatPawn : public engine::Component {
 public:
  static constexpr const char* kDisableRunning = "Disable coroutine is already running!";
  static constexpr const char* kDisableLive =
      "Disable live hero! TODO: Catch and fix? Sometimes revived before Disable call?";

  /// (item, entered) when a pickup enters or leaves the pawn's trigger.
  engine::Event<PickupItem*, bool> EventOnPickupTrigger;
  /// After the delayed disable of a pawn that stayed dead.
  engine::Event<CombatPawn*> EventOnCombatHeroDeadEnd;
  engine::Event<const std::string&> EventOnAnimTrigger;

  /// The pawn's own trigger (pushes, pickups); found on the object when not set.
  engine::Ref<engine::Collider2D> ColliderTrigger;
  engine::Ref<CombatPawnController> Controller;
  engine::Ref<CombatMovement2D> MoveComp;
  engine::Ref<MoveAimArrows> Arrows;
  engine::Ref<engine::GameObject> AimingLines;
  engine::Ref<CombatFirePower> FirePower;
  engine::Ref<QV::Health> Health;
  /// An opponent's navigation agent object (the pawn follows it); none for the human.
  engine::Ref<engine::GameObject> AIAgent;
  engine::Ref<EffectsController> Effects;
  FCombatPlayer FCPlayer;
  /// False while an invisibility runs: targeting skips the pawn.
  bool bVisible = true;
  float DisableAfterDeathDelay = 0.01f;
  int Revives = 0;
  std::shared_ptr<const HBPlugin::ProgressConfigSO> LevelsProgressConfig;
  std::unique_ptr<HBPlugin::AProgress> Levels;
  engine::Ref<Davud::Mech> MyMech;
  /// The pawn visual on the mech; thrown apart at death and put back at a revive.
  engine::Ref<CombatPawnVisual> MyVisual;
  engine::Ref<GunAimingVisual> AimingVisuals;
  float ImpulseSpeedMF = 1.5f;
  float ImpulseTime = 0.25f;

  CombatPawn();
  ~CombatPawn() override;

  bool Live() const;
  void BeginPlay(CombatPawnController* ControllerToSet, Davud::Mech* MyMechToSet);
  void Revive();
  void HandleDeath();
  void EndPlay();
  /// Experience to the level track; the number of levels gained.
  int AddXP(int Delta);
  void AnimTrigger(const std::string& AnimUID);
  /// Counts running invisibilities (+1 / -1): visible again only when the last one ends.
  void AddInvisibility(int Delta);
  int InvisibilityCount() const { return invisibility_; }
  int Level() const;
  bool IsDisablePending() const { return static_cast<bool>(disableHandle_); }
  /// The pawns of the current world whose objects are active, in the order they became so
  /// (targeting walks this instead of searching the scene).
  static const std::vector<engine::Ref<CombatPawn>>& ActivePawns();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

 private:
  engine::Routine DisableRoutine(float Delay);
  void StartDelayedDisable();

  engine::RoutineHandle disableHandle_;
  int invisibility_ = 0;
  std::shared_ptr<engine::Material> keptMaterial_;
};

}  // namespace QV
