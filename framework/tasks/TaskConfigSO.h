#pragma once
// The daily-task asset: the task prototypes, the reward road's levels, the difficulty
// multipliers, the difficulty of each place in a normal day's list and the very first day's
// prototypes. Read through the asset registry (AssetRegistry::LoadConfig<TaskConfigSO>);
// FromJson builds the prototype tables as the editor did when the asset was enabled.
//
// JSON form: {"AllTasks":[FTask..], "RewardRoadConfig":{ProgressConfigSO},
//             "DifficultyMultipliers":[{"x":1,"y":1}..], "TasksDifficultiesBlueprint":[0,1,..],
//             "FirstTasksPack":["UID"..]}.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <nlohmann/json_fwd.hpp>

#include "framework/progress/ProgressConfigSO.h"
#include "framework/tasks/FTask.h"

namespace HBPlugin {

/// A 2D vector as the editor stored it, {"x":..,"y":..}: x multiplies a task's target, y its
/// reward.
struct DifficultyMultiplier {
  float x = 0.0f;
  float y = 0.0f;

  glm::vec2 AsVector() const { return {x, y}; }

  template <class V>
  void Fields(V& v) {
    v("x", x);
    v("y", y);
  }
};

class TaskConfigSO {
 public:
  /// The prototypes, as authored.
  std::vector<FTask> AllTasks;
  /// Built by OnEnable: every prototype whose State is not DISABLED, in authoring order.
  std::vector<FTask> AvailableTasks;
  ProgressConfigSO RewardRoadConfig;
  /// Per difficulty (EDifficulty as the index).
  std::vector<DifficultyMultiplier> DifficultyMultipliers;
  /// One task per entry of a normal day, in this order.
  std::vector<FTask::EDifficulty> TasksDifficultiesBlueprint;
  /// Prototype UIDs of the very first day, in this order.
  std::vector<std::string> FirstTasksPack;
  /// Built by OnEnable: prototype UID to prototype, disabled ones included; the first of two
  /// equal UIDs wins.
  std::map<std::string, FTask, std::less<>> DataTable;

  /// Builds DataTable and AvailableTasks. An empty AllTasks logs "Tasks config is empty!";
  /// a prototype without a UID is logged and left out; a duplicate UID logs
  /// "Duplicated Tasks! <UID>" (the duplicate is still available when not disabled).
  void OnEnable();

  /// The prototype with that UID (disabled ones included); null when none.
  const FTask* GetPrototype(std::string_view UID) const;
  /// The multiplier pair of a difficulty; (0, 0) when the list has no entry for it.
  glm::vec2 GetMultiplier(FTask::EDifficulty Difficulty) const;

  /// The registry's reader: fields leniently (unusable ones logged with their path), then
  /// OnEnable. False only when the text is not an object.
  static bool FromJson(const nlohmann::ordered_json& json, TaskConfigSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("AllTasks", AllTasks);
    v("RewardRoadConfig", RewardRoadConfig);
    v("DifficultyMultipliers", DifficultyMultipliers);
    v("TasksDifficultiesBlueprint", TasksDifficultiesBlueprint);
    v("FirstTasksPack", FirstTasksPack);
  }
};

}  // namespace HBPlugin
