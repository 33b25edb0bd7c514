/*
 * Supplies a null-tolerant copy of a task and its log text. The task's text takes its state name
 * from the enum overload below.
 */
#include "framework/tasks/FTask.h"

namespace HBPlugin {

FTask FTask::CopyOf(const FTask* Other) { return Other != nullptr ? *Other : FTask(); }

std::string FTask::ToString() const {
  return "HBPlugin.FTask (Index " + std::to_string(Index) + ", UID '" + UID + "', " + HBPlugin::ToString(State) + ")";
}

std::string ToString(FTask::EState state) {
  switch (state) {
    case FTask::EState::DISABLED: return "DISABLED";
    case FTask::EState::NEW: return "NEW";
    case FTask::EState::IDLE: return "IDLE";
    case FTask::EState::COMPLETE: return "COMPLETE";
    case FTask::EState::REWARD_CLAIMED: return "REWARD_CLAIMED";
  }
  // Reached only by a number cast or loaded from outside the enum; 7 gives "7".
  return std::to_string(static_cast<int32_t>(state));
}

}  // namespace HBPlugin
