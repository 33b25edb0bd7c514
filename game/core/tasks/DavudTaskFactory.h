#pragma once
// Makes the game's task kinds by their ImplUID: "ResReceive", "ResSpend", "CombatResult",
// "UpgradePart", "OpenBox". Any other UID goes to the framework factory.

#include <memory>

#include "framework/tasks/TaskImplementationFactory.h"

namespace QV {

class DavudTaskFactory : public HBPlugin::TaskImplementationFactory {
 public:
  /// Null for an empty ImplUID.
  std::unique_ptr<HBPlugin::ATaskImplementation> GetImplementation(HBPlugin::FTask& InitialState) override;
};

}  // namespace QV
