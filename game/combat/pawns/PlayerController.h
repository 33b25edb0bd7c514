#pragma once
// The human player's controller. Moves the pawn by the on-screen joystick, or by W, A, S and D
// while the joystick is centred (W wins over S and A over D); fires the gun of a pressed fire
// button; uses an active skill whose button is tapped; hands level-up skill offers to the skill
// chooser and forwards the choice; binds the fire buttons, the active-skill bar and the level bar
// to the pawn; and aims at the nearest visible pawn on screen within 60 units.
//
// The controls are found in the scene when the controller is created (inactive objects included),
// so the HUD must exist first. A missing control is reported once, by its own error line, and its
// feature then does nothing: without a joystick the pawn does not move at all.

#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/combat/pawns/CombatPawnController.h"

namespace QV {

class CombatState;
class IActiveSkillsBar;
class IAutoFireToggle;
class IFireButton;
class IJoystickControl;
class ILevelBar;
class ISkillChoice;

/// A control found in the scene: its interface while its component lives, null after.
template <class I>
class ControlRef {
 public:
  ControlRef() = default;
  explicit ControlRef(I* Control);
  I* Get() const { return holder_ ? control_ : nullptr; }
  I* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }

 private:
  engine::Ref<engine::Component> holder_;
  I* control_ = nullptr;
};

class PlayerController : public CombatPawnController {
 public:
  /// Squared distance within which an enemy is aimed at (60 units).
  static constexpr float kAimSqrDistance = 3600.0f;
  /// On-screen margins as parts of the screen's width and height.
  static constexpr float kAimWidthMargin = 0.05f;
  static constexpr float kAimHeightMargin = 0.1f;
  static constexpr const char* kLevelUpVfx = "VFX_LvlUp";

  ControlRef<IJoystickControl> JInput;
  std::vector<ControlRef<IFireButton>> FireButtons;
  ControlRef<IAutoFireToggle> AutoFireButton;
  ControlRef<IActiveSkillsBar> ASkills;
  ControlRef<ILevelBar> LvlProgress;
  /// The last state the auto-fire toggle reported; fire stays automatic whatever it holds.
  bool bAutoFire = false;
  ControlRef<ISkillChoice> SkillSelect;
  /// The battle this controller plays in; its running flag gates the aim search. None (a lab or a
  /// test without a game mode) counts as running.
  const CombatState* Battle = nullptr;

  void BeginPlay(CombatPawn* NewPawn, Davud::Mech* MyMech) override;
  int AddXP(int XP, glm::vec3 Pos) override;
  void ControllerUpdate(float DeltaTime) override;
  CombatPawn* GetNearestEnemy() override;
  void AddNewActiveSkill(const FSkill& SkillData) override;
  void SkillSelectRoutine(const std::vector<const FSkill*>& Skills) override;

  /// The supply point was placed: the pawn moves to its spawn position, its one-second effect tick
  /// stops and every active-skill button greys out.
  void OnSupplyPointEnterRoutine(glm::vec3 PlayerSpawnPos);

  /// The input this frame: the joystick's direction when it is off centre, otherwise the keys
  /// (each component -1, 0 or 1; W over S, A over D). Not normalised.
  glm::vec2 InputDirection() const;

  /// The nearest other live pawn to `Controller`'s: within `SqrDistanceLimit` (squared, 3D), on
  /// screen through the main camera with the margins given (in pixels, widening the screen) when
  /// `bOnlyOnScreen`, and visible when `bVisibleOnly`. Teams are not consulted. Null while
  /// `Battle` is not running, or without the controller or its pawn (or a camera, when on screen
  /// is asked for). Ties keep the earlier pawn.
  static CombatPawn* GetNearesCombatHero(const CombatPawnController* Controller, float SqrDistanceLimit,
                                         bool bOnlyOnScreen, float WidthOffset, float HeightOffset, bool bVisibleOnly,
                                         const CombatState* Battle = nullptr);

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void OnFireButtonPressed(IFireButton* Button);
  void OnFireButtonReleased(IFireButton* Button);
  void OnAutoFireToggle(bool bEnable);
  void OnActiveSkillClick(std::string SkillUID);
  void OnSkillChosen(const FSkill& Skill);

  /// The level-up effect out now: it rides along with the pawn until it goes back to its pool.
  engine::Ref<engine::GameObject> levelUpVfx_;
};

}  // namespace QV
