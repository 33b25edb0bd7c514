/*
 * Picks the task class by comparing ImplUID with fixed, case-sensitive names. The new task is
 * built on the caller's state object and owned by the caller.
 */
#include "game/core/tasks/DavudTaskFactory.h"

#include "game/core/tasks/CombatResultTask.h"
#include "game/core/tasks/OpenBoxTask.h"
#include "game/core/tasks/ResReceiveTask.h"
#include "game/core/tasks/ResSpendTask.h"
#include "game/core/tasks/UpgradePartTask.h"

namespace QV {

std::unique_ptr<HBPlugin::ATaskImplementation> DavudTaskFactory::GetImplementation(HBPlugin::FTask& InitialState) {
  const std::string& uid = InitialState.ImplUID;
  // Stops before the framework fallback, so an empty UID gives null whatever that factory would
  // do; callers must accept null.
  if (uid.empty()) return nullptr;
  if (uid == "ResReceive") return std::make_unique<ResReceiveTask>(InitialState);
  if (uid == "ResSpend") return std::make_unique<ResSpendTask>(InitialState);
  if (uid == "CombatResult") return std::make_unique<CombatResultTask>(InitialState);
  if (uid == "UpgradePart") return std::make_unique<UpgradePartTask>(InitialState);
  if (uid == "OpenBox") return std::make_unique<OpenBoxTask>(InitialState);
  return TaskImplementationFactory::GetImplementation(InitialState);
}

}  // namespace QV
