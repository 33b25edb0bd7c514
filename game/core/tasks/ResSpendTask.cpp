/*
 * Adds losses of the one resource named by the task's condition item to its progress, as positive
 * amounts.
 */
#include "game/core/tasks/ResSpendTask.h"

#include <limits>

#include "game/core/tasks/TaskKindSupport.h"

namespace QV {

ResSpendTask::~ResSpendTask() { ToggleSubscrptionToEvents(false); }

void ResSpendTask::ToggleSubscrptionToEvents(bool bSubscribe) {
  TaskKindSupport::Toggle(
      this, subscribedTo_, bSubscribe, [](DavudTaskMaster & m) -> auto& { return m.EventOnResChange; },
      &ResSpendTask::OnResChange, true);
}

void ResSpendTask::OnResChange(const HBPlugin::Item& Current, int Delta) {
  if (CurrentTaskState == nullptr || !CurrentTaskState->Progress) return;
  const HBPlugin::Item& progress = *CurrentTaskState->Progress;
  // A gain or an unchanged amount ends here, so refunds do not undo earlier spending. A Delta of
  // -40 goes on and counts as 40.
  if (Current.UID != progress.UID || Delta >= 0 || progress.MaxAmount <= 0) return;
  // The most negative change has no positive counterpart; it counts as the largest one.
  UpdateProgress(Delta == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -Delta);
}

}  // namespace QV
