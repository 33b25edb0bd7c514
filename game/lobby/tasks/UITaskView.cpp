/*
 * Shows one task as a row and handles collecting its reward or replacing it after a rewarded ad.
 * The row works on its own copy of the task, so after each change made by the task master the copy
 * has to be fetched again before the widgets are redrawn. SetState decides which buttons show,
 * SetSlider draws the progress, and WriteTexts covers what changes only with the task itself. A
 * new task also slides in, once.
 */
#include "game/lobby/tasks/UITaskView.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/tasks/ATaskMaster.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/app/QVGameInstance.h"
#include "game/lobby/InfoPanel.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/UIResView.h"

namespace QV {

namespace {

using EState = HBPlugin::FTask::EState;

// Null while there is no game instance or no task master; callers check before using it.
HBPlugin::ATaskMaster* Master() { return QVGameInstance::Exist() ? QVGameInstance::I()->TMaster.Get() : nullptr; }

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace

void UITaskView::Awake() {
  if (engine::Button* b = CollectButton.Get()) b->OnClick.Add(this, &UITaskView::OnCollectClick);
  if (engine::Button* b = AdButton.Get()) b->OnClick.Add(this, &UITaskView::OnRefreshClick);
}

// The state is applied last, because for a claimed task it replaces the progress text with the
// completed text.
void UITaskView::InitTask(const HBPlugin::FTask& TaskToSet, std::function<void(UITaskView*)> Callback) {
  Task = TaskToSet;
  OnClaimCallback = std::move(Callback);
  WriteTexts();
  SetSlider();
  SetState();
}

void UITaskView::WriteTexts() {
  const auto difficulty = static_cast<size_t>(Task.Difficulty);
  // A difficulty without a matching colour keeps the current one.
  if (engine::Image* image = DiffImage.Get(); image != nullptr && difficulty < DiffColors.size()) {
    image->SetColor(DiffColors[difficulty]);
  }
  if (engine::Text* text = MissionDescription.Get())
    text->SetText(Upper(HBPlugin::Locale::GetText("SID_TASK_" + Task.UID)));
  if (::QV::UIResView* view = ResView.Get(); view != nullptr && Task.Reward) view->SetBoth(&*Task.Reward, false);
}

// Leaves the description, reward and difficulty colour alone. A caller that brings in a different
// task must also call WriteTexts, as OnRefreshFinished does.
void UITaskView::UpdateTask(const HBPlugin::FTask& TaskToSet) {
  Task = TaskToSet;
  SetState();
  SetSlider();
}

void UITaskView::SetSlider() {
  if (!Task.Progress) return;
  if (engine::Slider* s = Slider.Get()) {
    s->SetMaxValue(static_cast<float>(Task.Progress->MaxAmount));
    s->SetValue(static_cast<float>(Task.Progress->Amount));
  }
  // Here the slider is drawn after the state when UpdateTask runs, so without this return "5/5"
  // would overwrite the completed text.
  if (Task.State == EState::REWARD_CLAIMED) return;
  if (engine::Text* t = ProgressText.Get()) {
    t->SetText(std::to_string(Task.Progress->Amount) + "/" + std::to_string(Task.Progress->MaxAmount));
  }
}

void UITaskView::SetState() {
  // Every call starts from the same base, collect button shown and ad button and completed mark
  // hidden, so nothing of an earlier state remains.
  if (engine::GameObject* go = CollectButtonGO.Get()) go->SetActive(true);
  if (engine::GameObject* go = AdButtonGO.Get()) go->SetActive(false);
  if (engine::GameObject* go = CompletedObject.Get()) go->SetActive(false);
  engine::Button* collect = CollectButton.Get();
  switch (Task.State) {
    case EState::REWARD_CLAIMED:
      if (engine::GameObject* go = CollectButtonGO.Get()) go->SetActive(false);
      if (engine::Image* fill = SliderFill.Get(); fill != nullptr && SliderColors.size() > 1)
        fill->SetColor(SliderColors[1]);
      if (engine::Text* t = ProgressText.Get()) t->SetText(HBPlugin::Locale::GetText("SID_COMPLETED"));
      if (engine::GameObject* go = CompletedObject.Get()) go->SetActive(true);
      if (engine::GameObject* go = AdButtonGO.Get()) go->SetActive(true);
      break;
    case EState::COMPLETE:
      if (collect != nullptr) collect->SetInteractable(true);
      // Sent on each call while the task is complete, not just on the change, so the listener must
      // cope with repeats.
      if (OnMove) OnMove(this, true);
      break;
    default:
      if (collect != nullptr) collect->SetInteractable(false);
      break;
  }
  const auto state = static_cast<size_t>(Task.State);
  if (engine::Image* bg = Background.Get(); bg != nullptr && state < BackColors.size()) bg->SetColor(BackColors[state]);
}

void UITaskView::OnEnable() {
  // Rows enter one after another: with a Delay of 0.1, the row with Order 3 starts after 0.3
  // seconds.
  if (Task.State == EState::NEW) SetNewAnimation(Delay * static_cast<float>(Order));
}

// Puts the row's inner object far to the left and slides it to 0 in 0.3 seconds once the delay is
// over.
void UITaskView::SetNewAnimation(float DelaySeconds) {
  if (engine::GameObject* inner = TweenTransform.Get()) {
    inner->GetTransform().SetLocalPosition({-1966.0f, 0.0f, 0.0f});
    engine::DOLocalMoveX(inner->GetTransform(), 0.0f, 0.3f).SetDelay(DelaySeconds).SetEase(engine::Ease::OutSine);
  }
  if (HBPlugin::ATaskMaster* master = Master()) master->SetTaskShown(Task.Index);
  // The row's own copy leaves NEW as well, or the next enable would play the entrance again.
  Task.State = EState::IDLE;
}

void UITaskView::OnCollectClick() {
  HBPlugin::ATaskMaster* master = Master();
  if (master == nullptr || !CanClaim()) return;
  // The master has the last word; if it refuses, the row stays as it was.
  if (!master->ClaimReward(Task.Index)) return;
  // The claim changes the master's task and not this copy, so it is read back before SetState
  // draws the claimed look.
  if (const HBPlugin::FTask* claimed = master->FindTask(Task.Index)) Task = *claimed;
  SetState();
  if (OnClaimCallback) OnClaimCallback(this);
  if (OnMove) OnMove(this, false);
}

void UITaskView::OnRefreshClick() {
  // Hidden before the ad is requested, so a second click cannot ask for another. It returns if the
  // ad does not start, fails, or brings no new task.
  if (engine::GameObject* go = AdButtonGO.Get()) go->SetActive(false);
  engine::Ref<UITaskView> self(this);
  const auto code = Advorix::AdsManager::ShowRewarded(
      &Owner(),
      [self](bool bSuccess) {
        if (UITaskView* row = self.Get()) row->OnRefreshFinished(bSuccess);
      },
      kAdPlacement);
  if (code != Advorix::AdsManager::EResultCode::OK) {
    // Nothing is showing: the player may try again.
    if (LobbyGameMode::Exist()) {
      if (UILobby* hub = LobbyGameMode::I()->UILobby.Get()) hub->ShowInfoPanel(HBPlugin::InfoPanelType::NO_ADS, -1, "");
    }
    if (engine::GameObject* go = AdButtonGO.Get()) go->SetActive(true);
  }
}

void UITaskView::OnRefreshFinished(bool bSuccess) {
  HBPlugin::ATaskMaster* master = Master();
  if (!bSuccess || master == nullptr) {
    // The button comes back only on a task that is still claimed, since the row may have been
    // given another task while the ad was running.
    if (Task.State == EState::REWARD_CLAIMED) {
      if (engine::GameObject* go = AdButtonGO.Get()) go->SetActive(true);
    }
    return;
  }
  std::optional<HBPlugin::FTask> fresh = master->ReplaceTask(Task.Index);
  if (!fresh) {
    if (engine::GameObject* go = AdButtonGO.Get()) go->SetActive(true);
    return;
  }
  // SetState only ever sets the claimed colour, so the normal one has to be restored here for the
  // new task.
  if (engine::Image* fill = SliderFill.Get(); fill != nullptr && !SliderColors.empty()) fill->SetColor(SliderColors[0]);
  UpdateTask(*fresh);
  WriteTexts();
  // A single row is entering, so it waits one plain Delay, not one multiplied by its Order.
  SetNewAnimation(Delay);
}

}  // namespace QV
