#pragma once
// The day's tasks: a row per task of the task master (named "Task<Index>" under Window/Rows), the
// count of tasks ready to collect, the countdown to the next UTC midnight, and the task road.
//
// When the countdown reaches midnight the master starts the new day (a new list, saved) and the
// rows are built again from it before the panel closes, so the tasks shown are never a day old.

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/tasks/FTask.h"
#include "framework/ui/BigPanel.h"

namespace engine {
class AssetRegistry;
class GameObject;
class Text;
}  // namespace engine

namespace HBPlugin {
class ATaskMaster;
}

namespace QV {

class UITaskView;
class UITasksRoadmap;

class UITasksPanel : public HBPlugin::BigPanel {
 public:
  static constexpr const char* kRowTemplate = "Lobby/Tasks/TaskRow";

  engine::Ref<engine::GameObject> Parent;
  engine::Ref<engine::Text> NotificationLabel;
  engine::Ref<engine::Text> NewTasksInLabel;
  engine::Ref<UITasksRoadmap> RewardRoad;
  std::vector<engine::Ref<UITaskView>> Views;
  int CanClaimAmount = 0;
  std::string NextInText;
  /// Seconds to the next UTC midnight while the countdown runs.
  double SecondsToNewDay = 0.0;

  void Preload(HBPlugin::ATaskMaster* Master);
  void Unsubscribe();
  void OnTaskProgressChange(const HBPlugin::FTask& Task);
  void OnClaimCallback(UITaskView* Row);
  void SetCanClaimAmount(int Amount);

  static void RegisterTemplates(engine::AssetRegistry& Registry);
  static UITasksPanel* Build(engine::GameObject* parent);

 protected:
  void OnShowStart() override;
  void OnCloseStart() override;
  void OnDestroy() override;

 private:
  void BuildRows();
  void MoveRow(UITaskView* Row, bool bToTop);
  void Relayout();
  void StartNewDay();
  engine::Routine Countdown();
  engine::RoutineHandle countdown_;
  engine::Ref<HBPlugin::ATaskMaster> master_;
};

}  // namespace QV
