#pragma once
// The HUD's controls as the player controller sees them (IPlayerControls.h). Each adapter sits on
// the object of the widget it speaks for and is attached to it when the HUD is built, so the
// controller finds it in the scene (inactive objects included) whether the widget has woken or
// not. The widgets keep their own events for everything else that listens to them.
//
//   UIJoystick             -> IJoystickControl  over engine::OnScreenJoystick
//   UIFireButtonControl    -> IFireButton       over UIFireButton
//   UIAutoFireControl      -> IAutoFireToggle   over UIAutoFireToggle
//   UIActiveSkillsControl  -> IActiveSkillsBar  over UIActiveSkills
//   UILevelBarControl      -> ILevelBar         over UILvlProgress
//   UISkillChoiceControl   -> ISkillChoice      over UISkillSelect

#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/combat/hud/IPlayerControls.h"

namespace engine {
class OnScreenJoystick;
struct PointerEventData;
}  // namespace engine

namespace QV {

class UIActiveSkills;
class UIAutoFireToggle;
class UIFireButton;
class UILvlProgress;
class UISkillSelect;

/// The on-screen stick. The direction is the engine's joystick axis, which the stick feeds while
/// the thumb holds it, and which a game controller, an input script or the player bot feed too;
/// switched off, it reads centred and the stick takes no press.
class UIJoystick : public engine::Component, public IJoystickControl {
 public:
  engine::Ref<engine::OnScreenJoystick> Stick;

  glm::vec2 Direction() const override;
  void SetJoystickEnabled(bool bEnabled) override;
  bool IsJoystickEnabled() const { return bEnabled_; }

 private:
  bool bEnabled_ = true;
};

class UIFireButtonControl : public engine::Component, public IFireButton {
 public:
  /// Listens to the button's down and up; attaching again moves the adapter to another button.
  void Attach(UIFireButton* Button);
  UIFireButton* Button() const { return button_.Get(); }

  /// The button's slot; -1 (no gun) once the button is gone.
  int ButtonIndex() const override;
  void Init(CombatGun* GunToSet) override;

 protected:
  void OnDestroy() override;

 private:
  void OnDown(const engine::PointerEventData& Data);
  void OnUp(const engine::PointerEventData& Data);
  void Detach();

  engine::Ref<UIFireButton> button_;
};

class UIAutoFireControl : public engine::Component, public IAutoFireToggle {
 public:
  void Attach(UIAutoFireToggle* Toggle);

 protected:
  void OnDestroy() override;

 private:
  void OnToggle(bool bEnable);
  void Detach();

  engine::Ref<UIAutoFireToggle> toggle_;
};

class UIActiveSkillsControl : public engine::Component, public IActiveSkillsBar {
 public:
  void Attach(UIActiveSkills* Bar);

  /// False when every button of the bar is taken, or without a bar.
  bool ActivateSkill(const FSkill& SkillData) override;
  void ToggleActiveSkills(bool bEnable) override;

 protected:
  void OnDestroy() override;

 private:
  void OnClick(const std::string& SkillUID);
  void Detach();

  engine::Ref<UIActiveSkills> bar_;
};

class UILevelBarControl : public engine::Component, public ILevelBar {
 public:
  engine::Ref<UILvlProgress> Bar;

  void Init(CombatPawn* MyHeroToSet) override;
};

/// Shows the offer on the chooser's cards (copies of the records) and reports the tapped card as
/// the catalogue record it was shown from.
class UISkillChoiceControl : public engine::Component, public ISkillChoice {
 public:
  void Attach(UISkillSelect* Chooser);

  void Show(const std::vector<const FSkill*>& Skills, int UnselectedSkills) override;

 protected:
  void OnDestroy() override;

 private:
  void OnChosen(const FSkill& Chosen);
  void Detach();

  engine::Ref<UISkillSelect> chooser_;
  /// Every record offered so far, by UID: a waiting offer's cards are shown later.
  std::map<std::string, const FSkill*, std::less<>> offered_;
};

}  // namespace QV
