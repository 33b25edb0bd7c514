#pragma once
// Counts part upgrades: one for every upgrade.

#include <vector>

#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"
#include "framework/tasks/ATaskImplementation.h"
#include "game/core/profile/CombatResult.h"

namespace QV {

class DavudTaskMaster;

class UpgradePartTask : public HBPlugin::ATaskImplementation {
 public:
  using ATaskImplementation::ATaskImplementation;
  ~UpgradePartTask() override;

  /// Subscribes (true) or unsubscribes (false) on the master's relay.
  void ToggleSubscrptionToEvents(bool bSubscribe) override;
  void OnMechPartUp(const HBPlugin::Item& Part);

 private:
  DavudTaskMaster* subscribedTo_ = nullptr;
};

}  // namespace QV
