/*
 * Builds the road's dots and walks a marker along them as points come in. Setup creates the dots
 * and GetCurrentIdx finds the first current one; after that OnTaskComplete moves CurrentViewIdx
 * forward, and OnNewRoadCreated puts it back to 0. CurrentViewIdx indexes RoadDots and may equal
 * its size once the last dot is passed, so it is checked before use. UserRoad is a borrowed
 * pointer and may be null, which shows as 0 points.
 */
#include "game/lobby/tasks/UITasksRoadmap.h"

#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/tasks/UITaskRoadDot.h"
#include "game/lobby/tasks/UITaskView.h"

namespace QV {

// Track comes from the master's save data, so Setup has to run again when that data is replaced;
// the panel's BuildRows does this.
void UITasksRoadmap::Setup(const HBPlugin::ProgressConfigSO& Road, HBPlugin::AProgress* Track) {
  UserRoad = Track;
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  engine::GameObject* parent = DotsParent.Get() != nullptr ? DotsParent.Get() : &Owner();
  for (const engine::Ref<UITaskRoadDot>& dot : RoadDots) {
    if (UITaskRoadDot* d = dot.Get()) engine::Destroy(&d->Owner());
  }
  RoadDots.clear();
  const auto n = static_cast<int>(Road.Levels.size());
  engine::Ref<UITasksRoadmap> self(this);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* object = registry.Instantiate(kDotTemplate, parent);
    if (object == nullptr) continue;
    object->SetName("Dot" + std::to_string(i));
    // A dot gets nine tenths of its share of the width: with five levels, dot 1 spans 0.2 to 0.38
    // and dot 2 begins at 0.4.
    const float w = 1.0f / static_cast<float>(n);
    engine::RectTransform::Of(*object).SetAnchors({w * static_cast<float>(i), 0.0f},
                                                  {w * (static_cast<float>(i) + 0.9f), 1.0f});
    auto* dot = object->GetComponent<UITaskRoadDot>();
    if (dot == nullptr) continue;
    dot->OnClaimed = [self] {
      if (UITasksRoadmap* road = self.Get()) road->RefreshDots();
    };
    dot->Init(
        &Road.Levels[static_cast<size_t>(i)], i, Track,
        [self] {
          if (UITasksRoadmap* road = self.Get()) road->OnNewRoadCreated();
        },
        i == n - 1);
    RoadDots.emplace_back(dot);
  }
  GetCurrentIdx();
}

void UITasksRoadmap::GetCurrentIdx() {
  CurrentViewIdx = 0;
  for (size_t i = 0; i < RoadDots.size(); ++i) {
    if (RoadDots[i] && RoadDots[i]->IsCurrent()) {
      CurrentViewIdx = static_cast<int>(i);
      break;
    }
  }
  if (CurrentViewIdx < static_cast<int>(RoadDots.size()) && RoadDots[static_cast<size_t>(CurrentViewIdx)]) {
    RoadDots[static_cast<size_t>(CurrentViewIdx)]->SetPointer(Pointer.Get());
  }
  if (engine::Text* points = CurrentPointsText.Get()) {
    points->SetText(std::to_string(UserRoad != nullptr ? UserRoad->CurrentAmount : 0));
  }
}

void UITasksRoadmap::OnTaskComplete(UITaskView* Row) {
  if (Row != nullptr && LobbyGameMode::Exist() && Row->Task.Reward) {
    if (UILobby* hub = LobbyGameMode::I()->UILobby.Get()) {
      // Chosen before the loop below moves the index, so the effect is aimed at the dot that was
      // current when the task was collected.
      engine::GameObject* target = nullptr;
      if (CurrentViewIdx < static_cast<int>(RoadDots.size()) && RoadDots[static_cast<size_t>(CurrentViewIdx)]) {
        target = &RoadDots[static_cast<size_t>(CurrentViewIdx)]->Owner();
      }
      engine::GameObject* from = Row->PointsPosition.Get() != nullptr ? Row->PointsPosition.Get() : &Row->Owner();
      hub->SetResVFXForItem(from->GetTransform().Position(), *Row->Task.Reward, target);
    }
  }
  // UpdateSlider returning true means go on to the next dot, so one reward can pass several: if
  // dots 2 and 3 return true and 4 doesn't, the marker goes from 2 to 4.
  while (CurrentViewIdx < static_cast<int>(RoadDots.size())) {
    UITaskRoadDot* dot = RoadDots[static_cast<size_t>(CurrentViewIdx)].Get();
    if (dot == nullptr || !dot->UpdateSlider()) break;
    ++CurrentViewIdx;
    if (CurrentViewIdx < static_cast<int>(RoadDots.size()) && RoadDots[static_cast<size_t>(CurrentViewIdx)]) {
      RoadDots[static_cast<size_t>(CurrentViewIdx)]->SetPointer(Pointer.Get());
    }
  }
  if (engine::Text* points = CurrentPointsText.Get()) {
    points->SetText(std::to_string(UserRoad != nullptr ? UserRoad->CurrentAmount : 0));
  }
}

void UITasksRoadmap::OnNewRoadCreated() {
  CurrentViewIdx = 0;
  // The last dot is left out and marked claimed instead. Writing i + 1 < size keeps an empty list
  // from wrapping, as size - 1 would.
  for (size_t i = 0; i + 1 < RoadDots.size(); ++i) {
    if (UITaskRoadDot* dot = RoadDots[i].Get()) dot->ResetDot();
  }
  if (!RoadDots.empty() && RoadDots.back()) RoadDots.back()->SetRewardClaimed(true);
  if (engine::Text* points = CurrentPointsText.Get()) {
    points->SetText(std::to_string(UserRoad != nullptr ? UserRoad->CurrentAmount : 0));
  }
}

void UITasksRoadmap::RefreshDots() {
  for (const engine::Ref<UITaskRoadDot>& dot : RoadDots) {
    if (UITaskRoadDot* d = dot.Get()) d->Refresh();
  }
}

}  // namespace QV
