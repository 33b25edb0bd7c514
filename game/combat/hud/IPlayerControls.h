#pragma once
// The battle screen's controls as the human player's controller sees them: the joystick, the fire
// buttons, the auto-fire toggle, the active-skill bar, the level bar and the skill choice. Each is
// a small interface that a component in the HUD implements; the controller finds them in the scene
// (inactive objects included) when it is created, so the HUD must be built first. Events are raised
// by the control and heard by the controller, which unsubscribes before it goes.
//
// HeadlessPlayerControls.h holds stand-ins that answer without a screen.

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Event.h"

namespace QV {

class CombatGun;
class CombatPawn;
struct FSkill;

/// The on-screen joystick: where the player's thumb holds it.
class IJoystickControl {
 public:
  virtual ~IJoystickControl() = default;
  /// Inside the unit disc; (0, 0) when centred or disabled.
  virtual glm::vec2 Direction() const = 0;
  /// The game mode turns the joystick off at the end of a battle.
  virtual void SetJoystickEnabled(bool bEnabled) = 0;
};

/// One fire button, for the gun in slot `ButtonIndex` (left, top, right of the guns present).
class IFireButton {
 public:
  virtual ~IFireButton() = default;
  /// The button itself, pressed / released.
  engine::Event<IFireButton*> EventPointerDown;
  engine::Event<IFireButton*> EventPointerUp;
  virtual int ButtonIndex() const = 0;
  /// Shows the reload of that gun (null: nothing to show).
  virtual void Init(CombatGun* GunToSet) = 0;
};

/// The auto-fire switch. Fire stays automatic whatever it says; its state is only recorded.
class IAutoFireToggle {
 public:
  virtual ~IAutoFireToggle() = default;
  engine::Event<bool> EventAutoFireToggle;
};

/// The row of active-skill buttons.
class IActiveSkillsBar {
 public:
  virtual ~IActiveSkillsBar() = default;
  /// The UID of the skill whose button was tapped.
  engine::Event<std::string> EventOnActiveSkillClick;
  /// Gives the skill to the first free button; false when every button is taken (the skill still works).
  virtual bool ActivateSkill(const FSkill& SkillData) = 0;
  /// Called with false when the player enters a supply point: every button is greyed out for good.
  virtual void ToggleActiveSkills(bool bEnable) = 0;
};

/// The level bar over the player's pawn's level track.
class ILevelBar {
 public:
  virtual ~ILevelBar() = default;
  virtual void Init(CombatPawn* MyHeroToSet) = 0;
};

/// The skill chooser. The choice is always reported later (a tap, or a stand-in's next frame),
/// never from inside Show.
class ISkillChoice {
 public:
  virtual ~ISkillChoice() = default;
  /// The chosen record: one of the pointers last shown (catalogue records, which outlive the battle).
  engine::Event<const FSkill&> EventSkillSelected;
  /// An offer and the number of choices still owed. An offer made while one is on screen waits;
  /// only the latest waits.
  virtual void Show(const std::vector<const FSkill*>& Skills, int UnselectedSkills) = 0;
};

}  // namespace QV
