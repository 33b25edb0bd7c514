/*
 * Deals skill cards, accepts one choice per offer and holds back an offer that arrives meanwhile.
 * Show fills the cards and marks the chooser busy; OnCardClick raises the event, starts the exit
 * animations and schedules FinishSelection, which frees the chooser and shows the held offer.
 * bIsInProgress covers that whole span, while bChosen_ covers only the part after the tap.
 */
#include "game/combat_hud/UISkillSelect.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/audio/Audio.h"
#include "framework/locale/Locale.h"
#include "game/combat_hud/UIActiveSkills.h"
#include "game/combat_hud/UISkillButton.h"

namespace QV {

namespace {
constexpr const char* kFinish = "FinishSelection";
}

void UISkillSelect::Awake() {
  // A Rect that is already assigned is kept; the lookup only fills a missing one.
  if (!Rect) Rect = engine::Ref<engine::RectTransform>(Owner().GetComponent<engine::RectTransform>());
  CollectButtons();
}

void UISkillSelect::CollectButtons() {
  SkillButtons.clear();
  engine::GameObject* parent = SkillsParent.Get();
  if (parent == nullptr) return;
  for (size_t i = 0; i < parent->ChildCount(); ++i) {
    // Children without a UISkillButton are passed over, so the list can be shorter than the child
    // count.
    if (auto* card = parent->Child(i)->GetComponent<UISkillButton>()) SkillButtons.emplace_back(card);
  }
}

void UISkillSelect::Show(const std::vector<FSkill>& Skills, int UnselectedSkills) {
  // Stored before the busy check, so a held offer is later shown with the latest count.
  UnselectedSkillsAmount = UnselectedSkills;
  if (bIsInProgress) {
    ListToShowAfter = Skills;
    return;
  }
  ListToShowAfter.reset();
  // An offer that does not fit is refused whole, not cut short, and the chooser stays free for the
  // next one.
  if (Skills.size() > SkillButtons.size()) {
    engine::Log::Error(kTooMany, this);
    return;
  }
  // With no cards to tap, an empty offer would leave the chooser busy for good.
  if (Skills.empty()) return;

  bIsInProgress = true;
  bChosen_ = false;
  if (engine::CanvasGroup* group = CGroup.Get()) group->SetInteractable(true);
  engine::Ref<UISkillSelect> self(this);
  for (size_t i = 0; i < SkillButtons.size(); ++i) {
    UISkillButton* card = SkillButtons[i].Get();
    if (card == nullptr) continue;
    // With three cards and two skills, the third card is hidden; Init switches it on again when a
    // later offer needs it.
    if (i >= Skills.size()) {
      card->Owner().SetActive(false);
      continue;
    }
    card->Init(Skills[i], [self](const FSkill& Skill, UISkillButton* Card) {
      if (UISkillSelect* chooser = self.Get()) chooser->OnCardClick(Skill, Card);
    });
    card->Show(static_cast<int>(i));
  }
  if (engine::RectTransform* rect = Rect.Get()) {
    engine::DOKill(rect);
    engine::DOAnchorPosY(rect, kShownY, 0.2f).SetEase(engine::Ease::OutBack);
  }
  if (engine::Text* remained = RemainedSkillsText.Get()) {
    // The count is shown only from two upwards; at one, the offer on screen is the last choice
    // owed.
    remained->Owner().SetActive(UnselectedSkillsAmount >= 2);
    remained->SetText(HBPlugin::Locale::GetText("SID_UNSELECTED_SKILLS_AMOUNT") + " : " +
                      std::to_string(UnselectedSkillsAmount));
  }
  if (HBPlugin::Audio* audio = HBPlugin::Audio::I()) audio->PlaySound("Spin");
}

void UISkillSelect::OnCardClick(const FSkill& Skill, UISkillButton* Card) {
  // A card can still be reached while it flies out of the row: one choice per offer.
  if (!bIsInProgress || bChosen_) return;
  // Set before the event is raised, so a tap arriving from inside a handler is ignored.
  bChosen_ = true;
  const FSkill chosen = Skill;  // the handler may queue the next offer, which re-initialises cards
  // Raised before the bar is searched, so a handler can first add the skill's button for the card
  // to fly to. An offer made by the handler is held, as bIsInProgress is still true.
  EventSkillSelected.Raise(chosen);

  engine::Transform* destination = nullptr;
  if (chosen.bActive) {
    if (UIActiveSkills* bar = ActiveSkills.Get()) destination = bar->GetSkillTransform(chosen.UID);
  }
  if (Card != nullptr) Card->HideOnSelect(destination);

  if (engine::CanvasGroup* group = CGroup.Get()) group->SetInteractable(false);
  if (engine::RectTransform* rect = Rect.Get()) {
    engine::DOKill(rect);
    engine::DOAnchorPosY(rect, kHiddenY, 0.2f).SetEase(engine::Ease::InBack);
  }
  // The chosen card is left out because HideOnSelect has already stopped its shaking.
  for (const engine::Ref<UISkillButton>& other : SkillButtons) {
    if (other && other.Get() != Card && other->Owner().ActiveSelf()) other->DisableShakeAnimator();
  }
  CancelInvoke(kFinish);
  Invoke(kFinish, kFinishDelay, [this] { FinishSelection(); });
}

void UISkillSelect::FinishSelection() {
  // Both flags are cleared before Show is called, or it would only put the offer back in the
  // waiting place.
  bIsInProgress = false;
  bChosen_ = false;
  if (ListToShowAfter) {
    // The list is moved into a local first, because Show takes it by reference and resets
    // ListToShowAfter while still using it.
    const std::vector<FSkill> next = std::move(*ListToShowAfter);
    ListToShowAfter.reset();
    Show(next, UnselectedSkillsAmount);
  }
}

}  // namespace QV
