/*
 * Turns the prototypes read from JSON into a table keyed by UID and a list of those that may be
 * drawn. FromJson fills the fields first and then runs OnEnable, which needs AllTasks in place.
 * Both results hold copies, so a later edit to AllTasks shows up in neither until OnEnable runs
 * again.
 */
#include "framework/tasks/TaskConfigSO.h"

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"

namespace HBPlugin {

void TaskConfigSO::OnEnable() {
  // Clearing first lets a repeated call rebuild instead of append; it also invalidates pointers
  // handed out by GetPrototype.
  DataTable.clear();
  AvailableTasks.clear();
  if (AllTasks.empty()) {
    engine::Log::Error("Tasks config is empty!");
    return;
  }
  for (size_t i = 0; i < AllTasks.size(); ++i) {
    const FTask& prototype = AllTasks[i];
    if (prototype.UID.empty()) {
      // A task without a UID makes the saved list invalid at the next start, which would then
      // generate a new list at every start.
      engine::Log::Error("TaskConfigSO: prototype " + std::to_string(i) + " has no UID and is left out");
      continue;
    }
    if (!DataTable.emplace(prototype.UID, prototype).second) {
      engine::Log::Error("Duplicated Tasks! " + prototype.UID);
    }
    if (prototype.State != FTask::EState::DISABLED) AvailableTasks.push_back(prototype);
  }
}

const FTask* TaskConfigSO::GetPrototype(std::string_view UID) const {
  const auto found = DataTable.find(UID);
  return found != DataTable.end() ? &found->second : nullptr;
}

glm::vec2 TaskConfigSO::GetMultiplier(FTask::EDifficulty Difficulty) const {
  const auto index = static_cast<int32_t>(Difficulty);
  // With three multipliers, VERY_HARD (3) is out of range and yields (0, 0).
  if (index < 0 || static_cast<size_t>(index) >= DifficultyMultipliers.size()) return {0.0f, 0.0f};
  return DifficultyMultipliers[static_cast<size_t>(index)].AsVector();
}

bool TaskConfigSO::FromJson(const nlohmann::ordered_json& json, TaskConfigSO& out, std::string& error) {
  engine::JsonReadReport report;
  if (!engine::FromJson(json, out, &report)) {
    error = "expected an object with the field 'AllTasks'";
    return false;
  }
  // An unusable field doesn't fail the load.
  for (const std::string& invalid : report.Invalid) {
    engine::Log::Warning("TaskConfigSO: field " + invalid + "; the default is kept");
  }
  out.OnEnable();
  return true;
}

}  // namespace HBPlugin
