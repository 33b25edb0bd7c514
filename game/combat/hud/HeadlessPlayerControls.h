#pragma once
// Stand-ins for the battle screen's controls, for headless runs and tests. Each is a component
// that records every call made to it (`Calls`, in order) and answers by a fixed policy; none draws
// from the shared random source. A test or a bot plays them through Press, Click and Tap; the
// skill choice answers by itself one frame after an offer, never from inside Show.

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/combat/hud/IPlayerControls.h"

namespace engine {
class GameObject;
class OnScreenJoystick;
}  // namespace engine

namespace QV {

/// Reads the engine's joystick: whatever fed it this frame (an on-screen stick, a game
/// controller's stick, a script, the player bot).
class HeadlessJoystick : public engine::Component, public IJoystickControl {
 public:
  bool bEnabled = true;
  /// The on-screen stick of a window run, if any: switched on and off with this control.
  engine::Ref<engine::OnScreenJoystick> Stick;
  std::vector<std::string> Calls;

  glm::vec2 Direction() const override;
  void SetJoystickEnabled(bool bEnable) override;
};

class HeadlessFireButton : public engine::Component, public IFireButton {
 public:
  int Index = 0;
  engine::Ref<CombatGun> Gun;
  std::vector<std::string> Calls;

  int ButtonIndex() const override { return Index; }
  void Init(CombatGun* GunToSet) override;
  /// A finger down / up on the button.
  void Press();
  void Release();
};

class HeadlessAutoFireToggle : public engine::Component, public IAutoFireToggle {
 public:
  bool bEnable = true;
  std::vector<std::string> Calls;

  /// Flips the switch and reports the new state.
  void Click();
};

class HeadlessActiveSkills : public engine::Component, public IActiveSkillsBar {
 public:
  /// Buttons in the bar.
  int Capacity = 3;
  /// UIDs of the skills given a button, in button order.
  std::vector<std::string> Buttons;
  /// Cleared for good when the bar is greyed out.
  bool bEnabled = true;
  std::vector<std::string> Calls;

  bool ActivateSkill(const FSkill& SkillData) override;
  void ToggleActiveSkills(bool bEnable) override;
  /// A tap on the button holding that skill; false (nothing raised) when no enabled button holds it.
  bool Tap(const std::string& SkillUID);
};

class HeadlessLevelBar : public engine::Component, public ILevelBar {
 public:
  engine::Ref<CombatPawn> MyHero;
  std::vector<std::string> Calls;

  void Init(CombatPawn* MyHeroToSet) override;
};

/// Chooses, a frame after the offer, the first offered skill named in `Priority` (in priority
/// order), else the first offered. An offer made while one waits replaces it.
class HeadlessSkillChoice : public engine::Component, public ISkillChoice {
 public:
  std::vector<std::string> Priority;
  /// The count reported with the latest offer.
  int UnselectedSkillsAmount = 0;
  std::vector<std::string> Calls;

  void Show(const std::vector<const FSkill*>& Skills, int UnselectedSkills) override;
  bool HasPendingOffer() const { return !pending_.empty(); }
  /// The index in `Offer` the policy picks; -1 for an empty offer.
  int Pick(const std::vector<const FSkill*>& Offer) const;

 protected:
  void Update() override;

 private:
  std::vector<const FSkill*> pending_;
  std::uint64_t shownFrame_ = 0;
};

/// Which stand-ins to build; a piece left out is what a HUD without it looks like.
struct HeadlessControlsSet {
  bool bJoystick = true;
  /// One fire button per entry, with that gun index.
  std::vector<int> FireButtons{0, 1, 2};
  bool bAutoFire = true;
  bool bActiveSkills = true;
  bool bLevelBar = true;
  bool bSkillChoice = true;
};

/// The stand-ins built, null for a piece left out.
struct HeadlessPlayerControls {
  engine::GameObject* Root = nullptr;
  HeadlessJoystick* Joystick = nullptr;
  std::vector<HeadlessFireButton*> FireButtons;
  HeadlessAutoFireToggle* AutoFire = nullptr;
  HeadlessActiveSkills* ActiveSkills = nullptr;
  HeadlessLevelBar* LevelBar = nullptr;
  HeadlessSkillChoice* SkillChoice = nullptr;

  /// Builds the pieces under one new root object "PlayerControls". Build it before the player's
  /// controller, which finds its controls when it is created.
  static HeadlessPlayerControls Create(const HeadlessControlsSet& Set = {});
};

}  // namespace QV
