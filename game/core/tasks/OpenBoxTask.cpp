/*
 * Adds the number of boxes in one opening to the task's progress: opening 10 at once counts 10.
 */
#include "game/core/tasks/OpenBoxTask.h"

#include "game/core/tasks/TaskKindSupport.h"

namespace QV {

OpenBoxTask::~OpenBoxTask() { ToggleSubscrptionToEvents(false); }

void OpenBoxTask::ToggleSubscrptionToEvents(bool bSubscribe) {
  TaskKindSupport::Toggle(
      this, subscribedTo_, bSubscribe, [](DavudTaskMaster & m) -> auto& { return m.EventOnBoxOpened; },
      &OpenBoxTask::OnBoxOpened, false);
}

void OpenBoxTask::OnBoxOpened(const HBPlugin::FLootBox& /*Box*/, int Amount,
                              const std::vector<HBPlugin::Item>& /*Rewards*/) {
  // A zero or negative amount is ignored, so progress cannot fall here.
  if (Amount > 0) UpdateProgress(Amount);
}

}  // namespace QV
