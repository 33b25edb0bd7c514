/*
 * Adds one step of progress for each upgrade event the master relays.
 */
#include "game/core/tasks/UpgradePartTask.h"

#include "game/core/tasks/TaskKindSupport.h"

namespace QV {

UpgradePartTask::~UpgradePartTask() { ToggleSubscrptionToEvents(false); }

void UpgradePartTask::ToggleSubscrptionToEvents(bool bSubscribe) {
  TaskKindSupport::Toggle(
      this, subscribedTo_, bSubscribe, [](DavudTaskMaster & m) -> auto& { return m.EventOnMechPartUp; },
      &UpgradePartTask::OnMechPartUp, false);
}

// The part is ignored, so upgrades of different parts count alike towards one task.
void UpgradePartTask::OnMechPartUp(const HBPlugin::Item& /*Part*/) { UpdateProgress(1); }

}  // namespace QV
