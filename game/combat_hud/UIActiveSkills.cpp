/*
 * Hands skills to a row of buttons and passes their clicks on as one event. Awake gathers the
 * buttons from the direct children, in child order, and ActivateSkill gives each new skill the
 * first one not yet initialized.
 */
#include "game/combat_hud/UIActiveSkills.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/combat_hud/UIActiveSkillButton.h"
#include "game/core/catalog/FSkill.h"

namespace QV {

void UIActiveSkills::Awake() { CollectButtons(); }

void UIActiveSkills::CollectButtons() {
  Buttons.clear();
  for (size_t i = 0; i < Owner().ChildCount(); ++i) {
    if (auto* button = Owner().Child(i)->GetComponent<UIActiveSkillButton>()) Buttons.emplace_back(button);
  }
}

engine::Transform* UIActiveSkills::ActivateSkill(const FSkill& SkillData) {
  for (const engine::Ref<UIActiveSkillButton>& ref : Buttons) {
    UIActiveSkillButton* button = ref.Get();
    if (button == nullptr || button->bInitialized) continue;
    const bool bWasDisabled = button->IsDisabled();
    engine::Ref<UIActiveSkills> self(this);
    button->Init(SkillData, [self](const std::string& UID) {
      if (UIActiveSkills* bar = self.Get()) bar->EventOnActiveSkillClick.Raise(UID);
    });
    // Disable skips the visuals of a button without a skill, so it is repeated now that Init has
    // given it one.
    if (bWasDisabled) button->Disable();
    return &button->GetTransform();
  }
  // No free button is left, or none has been collected yet; the skill is not shown.
  return nullptr;
}

engine::Transform* UIActiveSkills::GetSkillTransform(std::string_view SkillUID) const {
  if (SkillUID.empty()) return nullptr;
  for (const engine::Ref<UIActiveSkillButton>& ref : Buttons) {
    if (ref && ref->bInitialized && ref->SkillUID() == SkillUID) return &ref->GetTransform();
  }
  return nullptr;
}

void UIActiveSkills::ToggleActiveSkills(bool bEnable) {
  // Disabling is one-way, so a request to enable changes nothing.
  if (bEnable) return;
  for (const engine::Ref<UIActiveSkillButton>& ref : Buttons) {
    if (ref) ref->Disable();
  }
}

}  // namespace QV
