#pragma once
// The task-points road: one dot per level of the road asset (named "Dot<i>"), the marker on the
// current level, and the points gathered. Claiming the last level's reward starts the road again.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "framework/progress/AProgress.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace HBPlugin {
class ProgressConfigSO;
}

namespace QV {

class UITaskRoadDot;
class UITaskView;

class UITasksRoadmap : public engine::Component {
 public:
  static constexpr const char* kDotTemplate = "Lobby/Tasks/RoadDot";

  /// Where the dots go.
  engine::Ref<engine::GameObject> DotsParent;
  engine::Ref<engine::GameObject> Pointer;
  engine::Ref<engine::Text> CurrentPointsText;
  std::vector<engine::Ref<UITaskRoadDot>> RoadDots;
  int CurrentViewIdx = 0;
  HBPlugin::AProgress* UserRoad = nullptr;

  void Setup(const HBPlugin::ProgressConfigSO& Road, HBPlugin::AProgress* Track);
  void GetCurrentIdx();
  /// The collected points arrive: passed dots fill and the marker walks on.
  void OnTaskComplete(UITaskView* Row);
  /// The road started again.
  void OnNewRoadCreated();
  /// Every dot re-reads the track (after a claim, lower levels show claimed too).
  void RefreshDots();
};

}  // namespace QV
