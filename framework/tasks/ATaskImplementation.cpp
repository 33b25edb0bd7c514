/*
 * Advances one task record in place and reports each change through an event, while derived kinds
 * supply the subscription that drives it.
 */
#include "framework/tasks/ATaskImplementation.h"

#include "engine/core/Log.h"

namespace HBPlugin {

void ATaskImplementation::BeginPlay(ATaskMaster* Master) {
  // Stored before subscribing, so a kind's subscription code can already use the master.
  MyMaster = Master;
  ToggleSubscrptionToEvents(true);
}

void ATaskImplementation::EndPlay() { ToggleSubscrptionToEvents(false); }

void ATaskImplementation::UpdateProgress(int32_t Delta) {
  FTask* task = CurrentTaskState;
  if (task == nullptr) return;
  using EState = FTask::EState;
  if (task->State != EState::NEW && task->State != EState::IDLE && task->State != EState::COMPLETE) return;
  if (Delta < 0) engine::Log::Error("Negative progress? Is it right?");
  if (!task->Progress) task->Progress = Item();
  task->Progress->Amount = SaturatingAdd(task->Progress->Amount, Delta);
  // Progress may pass the target, as 8 of 10 plus 3 gives 11, and a later negative Delta does not
  // undo COMPLETE.
  if (task->Progress->Amount >= task->Progress->MaxAmount) task->State = EState::COMPLETE;
  EventOnTaskProgressChange.Raise(*task);
}

void ATaskImplementation::ToggleSubscrptionToEvents(bool /*bSubscribe*/) {}

}  // namespace HBPlugin
