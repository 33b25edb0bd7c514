/*
 * Relays between the HUD's widgets and the interfaces the player controller works with. Calls from
 * the controller go down to the widget through an engine::Ref and do nothing once it no longer
 * resolves, while widget events come up through private handlers and are raised again as the
 * interface's own events. The adapters that listen to a widget share one life cycle: Attach
 * subscribes, Detach unsubscribes and clears the reference, and OnDestroy detaches. The skill
 * chooser's adapter also keeps the offered records, to turn a tapped copy back into its original.
 */
#include "game/combat_hud/CombatHudControls.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/OnScreenJoystick.h"
#include "game/combat_hud/UIActiveSkills.h"
#include "game/combat_hud/UIAutoFireToggle.h"
#include "game/combat_hud/UIFireButton.h"
#include "game/combat_hud/UILvlProgress.h"
#include "game/combat_hud/UISkillSelect.h"
#include "game/core/catalog/FSkill.h"

namespace QV {

// ---- joystick

glm::vec2 UIJoystick::Direction() const { return bEnabled_ ? engine::Input::JoystickAxis() : glm::vec2(0.0f); }

void UIJoystick::SetJoystickEnabled(bool bEnabled) {
  bEnabled_ = bEnabled;
  // Disabling the stick while it is held centres it, so the axis it fed does not stay deflected.
  if (engine::OnScreenJoystick* stick = Stick.Get()) stick->SetEnabled(bEnabled);
}

// ---- fire button

void UIFireButtonControl::Attach(UIFireButton* Button) {
  // The old subscription goes first, so attaching again, even to the same button, never leaves two
  // handlers that would report one press twice. A null button just leaves the adapter detached.
  Detach();
  button_ = engine::Ref<UIFireButton>(Button);
  if (Button == nullptr) return;
  Button->EventPointerDown.Add(this, &UIFireButtonControl::OnDown);
  Button->EventPointerUp.Add(this, &UIFireButtonControl::OnUp);
}

void UIFireButtonControl::Detach() {
  // The widget may be gone before its adapter; then there is nothing to unsubscribe from and only
  // the reference is cleared.
  if (UIFireButton* button = button_.Get()) {
    button->EventPointerDown.Remove(this, &UIFireButtonControl::OnDown);
    button->EventPointerUp.Remove(this, &UIFireButtonControl::OnUp);
  }
  button_ = {};
}

// The button's events hold handlers bound to this adapter, so they must be removed before it goes.
void UIFireButtonControl::OnDestroy() { Detach(); }

int UIFireButtonControl::ButtonIndex() const {
  const UIFireButton* button = button_.Get();
  return button != nullptr ? button->ButtonIndex : -1;
}

void UIFireButtonControl::Init(CombatGun* GunToSet) {
  if (UIFireButton* button = button_.Get()) button->Init(GunToSet);
}

// The pointer data stops here: listeners get the adapter itself and can ask its ButtonIndex which
// gun slot was pressed.
void UIFireButtonControl::OnDown(const engine::PointerEventData&) { EventPointerDown.Raise(this); }

void UIFireButtonControl::OnUp(const engine::PointerEventData&) { EventPointerUp.Raise(this); }

// ---- auto-fire

void UIAutoFireControl::Attach(UIAutoFireToggle* Toggle) {
  Detach();
  toggle_ = engine::Ref<UIAutoFireToggle>(Toggle);
  if (Toggle != nullptr) Toggle->EventAutoFireToggle.Add(this, &UIAutoFireControl::OnToggle);
}

void UIAutoFireControl::Detach() {
  if (UIAutoFireToggle* toggle = toggle_.Get()) toggle->EventAutoFireToggle.Remove(this, &UIAutoFireControl::OnToggle);
  toggle_ = {};
}

void UIAutoFireControl::OnDestroy() { Detach(); }

void UIAutoFireControl::OnToggle(bool bEnable) { EventAutoFireToggle.Raise(bEnable); }

// ---- active skills

void UIActiveSkillsControl::Attach(UIActiveSkills* Bar) {
  Detach();
  bar_ = engine::Ref<UIActiveSkills>(Bar);
  if (Bar != nullptr) Bar->EventOnActiveSkillClick.Add(this, &UIActiveSkillsControl::OnClick);
}

void UIActiveSkillsControl::Detach() {
  if (UIActiveSkills* bar = bar_.Get()) bar->EventOnActiveSkillClick.Remove(this, &UIActiveSkillsControl::OnClick);
  bar_ = {};
}

void UIActiveSkillsControl::OnDestroy() { Detach(); }

bool UIActiveSkillsControl::ActivateSkill(const FSkill& SkillData) {
  UIActiveSkills* bar = bar_.Get();
  // Success is judged by the button the bar hands back, so a null result counts as not activated.
  return bar != nullptr && bar->ActivateSkill(SkillData) != nullptr;
}

void UIActiveSkillsControl::ToggleActiveSkills(bool bEnable) {
  if (UIActiveSkills* bar = bar_.Get()) bar->ToggleActiveSkills(bEnable);
}

void UIActiveSkillsControl::OnClick(const std::string& SkillUID) { EventOnActiveSkillClick.Raise(SkillUID); }

// ---- level bar

void UILevelBarControl::Init(CombatPawn* MyHeroToSet) {
  if (UILvlProgress* bar = Bar.Get()) bar->Init(MyHeroToSet);
}

// ---- skill choice

void UISkillChoiceControl::Attach(UISkillSelect* Chooser) {
  Detach();
  chooser_ = engine::Ref<UISkillSelect>(Chooser);
  if (Chooser != nullptr) Chooser->EventSkillSelected.Add(this, &UISkillChoiceControl::OnChosen);
}

void UISkillChoiceControl::Detach() {
  if (UISkillSelect* chooser = chooser_.Get()) chooser->EventSkillSelected.Remove(this, &UISkillChoiceControl::OnChosen);
  chooser_ = {};
}

void UISkillChoiceControl::OnDestroy() { Detach(); }

void UISkillChoiceControl::Show(const std::vector<const FSkill*>& Skills, int UnselectedSkills) {
  UISkillSelect* chooser = chooser_.Get();
  if (chooser == nullptr) return;
  std::vector<FSkill> cards;
  for (const FSkill* skill : Skills) {
    if (skill == nullptr) continue;
    // Only the pointer is kept, so the records must outlive this control. Entries from earlier
    // offers stay, and a repeated UID points to the record offered last.
    offered_[skill->UID] = skill;
    // Null records are skipped, so there may be fewer cards than entries in Skills: three entries
    // with one null give two cards.
    cards.push_back(*skill);
  }
  chooser->Show(cards, UnselectedSkills);
}

void UISkillChoiceControl::OnChosen(const FSkill& Chosen) {
  // The chooser reports a copy of the record, so the UID leads back to the pointer stored by Show,
  // and listeners receive the original.
  const auto found = offered_.find(Chosen.UID);
  if (found == offered_.end()) {
    // Shown by someone else (the battle's display asking directly): not this control's to report.
    return;
  }
  EventSkillSelected.Raise(*found->second);
}

}  // namespace QV
