#pragma once
// The bar of active-skill buttons, filled one by one as the player picks active skills and never
// emptied. A click on a filled button is raised with the skill's UID for the player controller.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}

namespace QV {

struct FSkill;
class UIActiveSkillButton;

class UIActiveSkills : public engine::Component {
 public:
  engine::Event<const std::string&> EventOnActiveSkillClick;
  /// The buttons of the direct children, in child order (collected when the bar is made).
  std::vector<engine::Ref<UIActiveSkillButton>> Buttons;

  /// Gives the skill to the first free button; that button's transform, or null when every
  /// button is taken (the skill then works without a button).
  engine::Transform* ActivateSkill(const FSkill& SkillData);
  engine::Transform* OnNewSkill(const FSkill& SkillData) { return ActivateSkill(SkillData); }
  /// The first filled button holding that skill; null for an empty UID or none.
  engine::Transform* GetSkillTransform(std::string_view SkillUID) const;
  /// Only ever called with false (entering a supply point): every button is switched off.
  void ToggleActiveSkills(bool bEnable);
  /// Collects the buttons again from the direct children.
  void CollectButtons();

 protected:
  void Awake() override;
};

}  // namespace QV
