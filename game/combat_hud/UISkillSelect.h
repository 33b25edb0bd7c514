#pragma once
// The skill chooser. An offer of up to as many skills as it has cards slides the row in; a tap
// on a card reports that skill at once, sends the card flying and slides the row out, and half a
// second later the chooser is free again. An offer that comes while a choice is on screen waits
// in a single place (a later one replaces it) and is shown when the chooser is free.

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/core/catalog/FSkill.h"

namespace engine {
class CanvasGroup;
class GameObject;
class RectTransform;
class Text;
}  // namespace engine

namespace QV {

class UIActiveSkills;
class UISkillButton;

class UISkillSelect : public engine::Component {
 public:
  static constexpr const char* kTooMany = "Too many skills to show!";
  static constexpr float kShownY = 0.0f;
  static constexpr float kHiddenY = -600.0f;
  /// Seconds from a choice until the chooser takes the next offer.
  static constexpr float kFinishDelay = 0.5f;

  engine::Event<const FSkill&> EventSkillSelected;
  engine::Ref<engine::RectTransform> Rect;
  /// The cards: the direct children of SkillsParent, in child order.
  std::vector<engine::Ref<UISkillButton>> SkillButtons;
  engine::Ref<UIActiveSkills> ActiveSkills;
  engine::Ref<engine::GameObject> SkillsParent;
  engine::Ref<engine::CanvasGroup> CGroup;
  engine::Ref<engine::Text> RemainedSkillsText;
  /// Choices the player still owes, as last reported.
  int UnselectedSkillsAmount = 0;
  /// The waiting offer.
  std::optional<std::vector<FSkill>> ListToShowAfter;
  /// A choice is on screen.
  bool bIsInProgress = false;

  /// An offer and the number of choices owed.
  void Show(const std::vector<FSkill>& Skills, int UnselectedSkills);
  void CollectButtons();

 protected:
  void Awake() override;

 private:
  void OnCardClick(const FSkill& Skill, UISkillButton* Card);
  void FinishSelection();

  /// A card of the offer on screen was taken; later taps on it are ignored.
  bool bChosen_ = false;
};

}  // namespace QV
