/*
 * Adds gains of the one resource named by the task's condition item to its progress, ignoring
 * losses.
 */
#include "game/core/tasks/ResReceiveTask.h"

#include "game/core/tasks/TaskKindSupport.h"

namespace QV {

ResReceiveTask::~ResReceiveTask() { ToggleSubscrptionToEvents(false); }

void ResReceiveTask::ToggleSubscrptionToEvents(bool bSubscribe) {
  TaskKindSupport::Toggle(
      this, subscribedTo_, bSubscribe, [](DavudTaskMaster & m) -> auto& { return m.EventOnResChange; },
      &ResReceiveTask::OnResChange, true);
}

void ResReceiveTask::OnResChange(const HBPlugin::Item& Current, int Delta) {
  if (CurrentTaskState == nullptr || !CurrentTaskState->Progress) return;
  const HBPlugin::Item& progress = *CurrentTaskState->Progress;
  // Delta is the change, not the new total: going from 100 to 130 adds 30.
  if (Current.UID == progress.UID && Delta > 0 && progress.MaxAmount > 0) UpdateProgress(Delta);
}

}  // namespace QV
