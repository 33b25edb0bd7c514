/*
 * Shows the task master's saved tasks as rows and keeps their order, the badge count and the road
 * in step with them. Preload must come first: it stores the master, subscribes to its progress
 * event and builds the rows. Each row reports back through two callbacks, one that reorders Views
 * and one that lowers the count and passes the claim to the road. Opening the panel starts a
 * countdown to UTC midnight; at its end StartNewDay rebuilds the rows if the saved list has run
 * out, and the panel closes.
 */
#include "game/lobby/tasks/UITasksPanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/time/Clock.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/tasks/ATaskMaster.h"
#include "framework/utils/TimerFormat.h"
#include "game/lobby/tasks/UITaskView.h"
#include "game/lobby/tasks/UITasksRoadmap.h"

namespace QV {

namespace {
using EState = HBPlugin::FTask::EState;
}

void UITasksPanel::Preload(HBPlugin::ATaskMaster* Master) {
  master_ = engine::Ref<HBPlugin::ATaskMaster>(Master);
  if (Master == nullptr) return;
  Master->EventTaskProgress.Add(this, &UITasksPanel::OnTaskProgressChange);
  NextInText = HBPlugin::Locale::GetText("SID_UPDATE_IN");
  BuildRows();
}

// Runs from Preload and again from StartNewDay, so it first removes the old rows and zeroes the
// count; without saved tasks the list stays empty.
void UITasksPanel::BuildRows() {
  for (const engine::Ref<UITaskView>& row : Views) {
    if (UITaskView* v = row.Get()) engine::DestroyImmediate(&v->Owner());
  }
  Views.clear();
  CanClaimAmount = 0;
  HBPlugin::ATaskMaster* master = master_.Get();
  if (master == nullptr || !master->SaveData) {
    engine::Log::Info("Tasks are null", this);
    return;
  }
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  engine::GameObject* parent = Parent.Get() != nullptr ? Parent.Get() : &Owner();
  // The callbacks hold a Ref instead of a bare this, so a row calling after the panel is gone does
  // nothing.
  engine::Ref<UITasksPanel> self(this);
  for (const HBPlugin::FTask& task : master->SaveData->Data) {
    engine::GameObject* object = registry.Instantiate(kRowTemplate, parent);
    if (object == nullptr) continue;
    object->SetName("Task" + std::to_string(task.Index));
    auto* row = object->GetComponent<UITaskView>();
    if (row == nullptr) continue;
    row->Order = static_cast<int>(Views.size());
    Views.emplace_back(row);
    row->OnMove = [self](UITaskView* r, bool bToTop) {
      if (UITasksPanel* panel = self.Get()) panel->MoveRow(r, bToTop);
    };
    row->InitTask(task, [self](UITaskView* r) {
      if (UITasksPanel* panel = self.Get()) panel->OnClaimCallback(r);
    });
    if (task.State == EState::COMPLETE) ++CanClaimAmount;
  }
  SetCanClaimAmount(CanClaimAmount);
  if (UITasksRoadmap* road = RewardRoad.Get(); road != nullptr && master->AllTasks) {
    road->Setup(master->AllTasks->RewardRoadConfig, master->SaveData->RewardRoad.get());
  }
  // Walks a copy because MoveRow erases from and appends to Views. Collected rows keep their
  // relative order at the end: A collected, B open, C collected becomes B, A, C.
  for (const engine::Ref<UITaskView>& row : std::vector<engine::Ref<UITaskView>>(Views)) {
    if (row && row->Task.State == EState::REWARD_CLAIMED) MoveRow(row.Get(), false);
  }
  Relayout();
}

void UITasksPanel::MoveRow(UITaskView* Row, bool bToTop) {
  auto found =
      std::find_if(Views.begin(), Views.end(), [Row](const engine::Ref<UITaskView>& r) { return r.Get() == Row; });
  if (found == Views.end()) return;
  engine::Ref<UITaskView> moved = *found;
  Views.erase(found);
  if (bToTop) {
    Views.insert(Views.begin(), moved);
  } else {
    Views.push_back(moved);
  }
  Relayout();
}

void UITasksPanel::Relayout() {
  const auto n = static_cast<float>(std::max<size_t>(Views.size(), 1));
  for (size_t i = 0; i < Views.size(); ++i) {
    UITaskView* row = Views[i].Get();
    if (row == nullptr) continue;
    row->Order = static_cast<int>(i);
    // Anchors are fractions of the parent's height, from the top down: with four rows, row 1 spans
    // 0.5125 to 0.75, which leaves a gap of 0.0125 above row 2.
    const float top = 1.0f - static_cast<float>(i) / n;
    engine::RectTransform::Of(row->Owner()).SetAnchors({0.0f, top - 0.95f / n}, {1.0f, top});
  }
}

void UITasksPanel::SetCanClaimAmount(int Amount) {
  CanClaimAmount = Amount;
  if (engine::Text* label = NotificationLabel.Get()) {
    if (Amount > 0) label->SetText(std::to_string(Amount));
    if (engine::GameObject* parent = label->Owner().Parent()) parent->SetActive(Amount > 0);
  }
}

// Counts the rows afresh after updating the matching one, so a repeated event for one task can't
// count it twice.
void UITasksPanel::OnTaskProgressChange(const HBPlugin::FTask& Task) {
  int count = 0;
  for (const engine::Ref<UITaskView>& row : Views) {
    UITaskView* view = row.Get();
    if (view == nullptr) continue;
    if (view->Task.Index == Task.Index) view->UpdateTask(Task);
    if (view->CanClaim()) ++count;
  }
  SetCanClaimAmount(count);
}

void UITasksPanel::OnClaimCallback(UITaskView* Row) {
  SetCanClaimAmount(std::max(0, CanClaimAmount - 1));
  if (UITasksRoadmap* road = RewardRoad.Get()) road->OnTaskComplete(Row);
}

void UITasksPanel::OnShowStart() {
  BigPanel::OnShowStart();
  const engine::DateTime now = engine::WallClock::UtcNow();
  const engine::DateTime midnight = now.Date().AddDays(1.0);
  // Rounded to whole seconds: 0.3 seconds before midnight gives 0, so no countdown starts and the
  // label is hidden.
  SecondsToNewDay = std::round((midnight - now).TotalSeconds());
  // Reopening could otherwise leave two routines lowering the same SecondsToNewDay.
  StopRoutine(countdown_);
  if (SecondsToNewDay > 0.0) {
    if (engine::Text* label = NewTasksInLabel.Get()) label->Owner().SetActive(true);
    countdown_ = StartRoutine(Countdown());
  } else if (engine::Text* label = NewTasksInLabel.Get()) {
    label->Owner().SetActive(false);
  }
}

engine::Routine UITasksPanel::Countdown() {
  while (SecondsToNewDay > 0.0) {
    if (engine::Text* label = NewTasksInLabel.Get()) {
      label->SetText(NextInText + "\n" + HBPlugin::TimerFormat::ShortTime(SecondsToNewDay));
    }
    co_await engine::WaitSeconds{1.0f};
    SecondsToNewDay -= 1.0;
  }
  StartNewDay();
  Close();
}

void UITasksPanel::StartNewDay() {
  HBPlugin::ATaskMaster* master = master_.Get();
  if (master == nullptr || !master->SaveData) return;
  // The countdown may end while the saved list is still valid by the clock; then nothing is
  // replaced. BeginPlay has to come before BuildRows, which reads SaveData.
  if (HBPlugin::ATaskMaster::IsValid(*master->SaveData, engine::WallClock::UtcNow())) return;
  master->BeginPlay(std::move(master->Factory));
  BuildRows();
}

void UITasksPanel::OnCloseStart() {
  StopRoutine(countdown_);
  BigPanel::OnCloseStart();
}

void UITasksPanel::Unsubscribe() {
  if (HBPlugin::ATaskMaster* master = master_.Get()) {
    master->EventTaskProgress.Remove(this, &UITasksPanel::OnTaskProgressChange);
  }
}

void UITasksPanel::OnDestroy() { Unsubscribe(); }

}  // namespace QV
