#pragma once
// Counts resource spent: the change of the task's resource with its sign reversed, when negative and the task has a
// target.

#include <vector>

#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"
#include "framework/tasks/ATaskImplementation.h"
#include "game/core/profile/CombatResult.h"

namespace QV {

class DavudTaskMaster;

class ResSpendTask : public HBPlugin::ATaskImplementation {
 public:
  using ATaskImplementation::ATaskImplementation;
  ~ResSpendTask() override;

  /// Subscribes (true) or unsubscribes (false) on the master's relay.
  void ToggleSubscrptionToEvents(bool bSubscribe) override;
  void OnResChange(const HBPlugin::Item& Current, int Delta);

 private:
  DavudTaskMaster* subscribedTo_ = nullptr;
};

}  // namespace QV
