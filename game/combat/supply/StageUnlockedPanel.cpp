/*
 * Builds a row of stage views for a chapter, gives each its look from its position relative to the
 * current stage, then shows the panel and fades it out. Init without arguments reads the stage
 * count, position and boss flag from the configuration and the player's record and passes them to
 * the other Init. That one replaces the old row, lets GiveState style each view and puts the boss
 * look on top at the end. Both classes keep their running tween so that it can be stopped before a
 * new one starts or the object goes away.
 */
#include "game/combat/supply/StageUnlockedPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/audio/Audio.h"
#include "framework/locale/Locale.h"
#include "game/core/config/ArcadeConfigSO.h"
#include "game/core/config/ArcadeProgress.h"
#include "game/core/config/Configs.h"
#include "game/core/config/IPlayerRecord.h"

namespace QV {

// ---- one stage view

void UIStagesView::SetText(int Index) {
  StageLabel = HBPlugin::Locale::GetText("SID_STAGE") + std::to_string(Index + 1);
}

void UIStagesView::SetText() { StageLabel = HBPlugin::Locale::GetText("SID_STAGE_CLEARED"); }

void UIStagesView::PlayCurrentAnimation() {
  bFlagPlaying = true;
  if (HBPlugin::Audio* audio = HBPlugin::Audio::I()) audio->PlaySound("LocationComplete");
}

void UIStagesView::PlayCompleteAnimation() {
  bCheckmark = true;
  CheckmarkScale = 1.0f;
  if (punch_.IsActive()) punch_.Kill(false);
  punch_ = engine::DOPunchScale(GetTransform(), glm::vec3(0.2f), 0.3f, 10, 1.0f);
  // The callback holds a bare this, so OnDestroy has to kill the tween before the view is gone.
  punch_.SetDelay(0.3f).OnStart([this] { SetText(); });
}

void UIStagesView::SetCompleted() {
  bCheckmark = true;
  CheckmarkScale = 1.0f;
  SetText();
}

void UIStagesView::SetBossFight(bool bCurrent, const std::string& Sprite) {
  bBoss = true;
  MainSprite = Sprite;
  StageLabel = HBPlugin::Locale::GetText("SID_BOSS");
  if (bCurrent) {
    MainImageScale = 1.2f;
    LabelColour = BossRedColor;
    LabelHeight = -162.0f;
  }
}

void UIStagesView::OnDestroy() {
  if (punch_.IsActive()) punch_.Kill(false);
}

// ---- the panel

void StageUnlockedPanel::GiveState(UIStagesView& View, int Index, int Current) {
  // With Current = 2, stage 0 is cleared, 1 just cleared, 2 current and 3 ahead.
  View.StageIndex = Index;
  if (Index == Current) {
    View.State = UIStagesView::EState::CURRENT;
    View.PlayCurrentAnimation();
    View.SetText(Index);
  } else if (Index == Current - 1) {
    View.State = UIStagesView::EState::JUST_CLEARED;
    // The numbered label goes in first because it stays visible until the delayed punch swaps it
    // for the cleared text.
    View.SetText(Index);
    View.PlayCompleteAnimation();
  } else if (Index < Current - 1) {
    View.State = UIStagesView::EState::CLEARED;
    View.SetCompleted();
  } else {
    View.State = UIStagesView::EState::AHEAD;
    View.SetText(Index);
  }
}

void StageUnlockedPanel::Init() {
  // These defaults hold when the configuration, chapter or record is missing; the panel then still
  // shows, with an empty row.
  int stages = 0;
  int current = 0;
  bool bBoss = false;
  const ArcadeConfigSO* arcade = Configs::GetArcadeConfig();
  if (const ArcadeChapter* chapter = arcade != nullptr ? arcade->GetCurrentChapter() : nullptr) {
    stages = static_cast<int>(chapter->Combats.size());
    bBoss = !chapter->Combats.empty() && chapter->Combats.back().SubMode == ECombatSubMode::BOSS;
  }
  if (IPlayerRecord* record = IPlayerRecord::Current()) {
    if (const ArcadeProgress* progress = record->GetArcadeProgress()) current = progress->CombatIndex;
  }
  Init(stages, current, bBoss);
}

void StageUnlockedPanel::Init(int Stages, int Current, bool bLastIsBoss) {
  for (const auto& ref : views_) {
    if (UIStagesView* view = ref.Get()) engine::Destroy(&view->Owner());
  }
  views_.clear();
  engine::GameObject* parent = Parent ? Parent.Get() : &Owner();
  for (int i = 0; i < std::max(0, Stages); ++i) {
    engine::GameObject* object = engine::GameObject::Create("Stage_" + std::to_string(i), parent);
    UIStagesView* view = object->AddComponent<UIStagesView>();
    GiveState(*view, i, Current);
    views_.emplace_back(view);
  }
  // Runs after GiveState, which would otherwise overwrite the boss label. In a chapter of 5 the
  // last view gets the large red look only at Current = 4, when the boss is the next fight.
  if (bLastIsBoss && !views_.empty()) {
    if (UIStagesView* last = views_.back().Get()) last->SetBossFight(Stages == Current + 1, BossSprite);
  }
  Title = HBPlugin::Locale::GetText("SID_STAGE_TITLE");
  const std::string stage = std::to_string(Current + 1);
  if (const auto at = Title.find("{0}"); at != std::string::npos) {
    // The 3 is the length of "{0}". A translation without the placeholder gets the number appended
    // instead.
    Title.replace(at, 3, stage);
  } else {
    Title += " " + stage;
  }
  // A finished fade leaves the object inactive, so a repeated Init has to switch it on again.
  Owner().SetActive(true);
  // An earlier fade still under way would reach its OnComplete during the new showing and hide the
  // panel too soon.
  if (fade_.IsActive()) fade_.Kill(false);
  engine::CanvasGroup* group = CGroup ? CGroup.Get() : Owner().GetComponent<engine::CanvasGroup>();
  if (group == nullptr) group = Owner().AddComponent<engine::CanvasGroup>();
  // Remembered so that the next Init reuses this group, including one that was just added.
  CGroup = engine::Ref<engine::CanvasGroup>(group);
  group->SetAlpha(1.0f);
  fade_ = engine::DOFade(group, 0.0f, kFadeTime);
  fade_.SetDelay(kFadeDelay).OnComplete([this] { Owner().SetActive(false); });
}

void StageUnlockedPanel::OnDestroy() {
  if (fade_.IsActive()) fade_.Kill(false);
}

}  // namespace QV
