#pragma once
// Counts opened loot boxes: the number opened at once.

#include <vector>

#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"
#include "framework/tasks/ATaskImplementation.h"
#include "game/core/profile/CombatResult.h"

namespace QV {

class DavudTaskMaster;

class OpenBoxTask : public HBPlugin::ATaskImplementation {
 public:
  using ATaskImplementation::ATaskImplementation;
  ~OpenBoxTask() override;

  /// Subscribes (true) or unsubscribes (false) on the master's relay.
  void ToggleSubscrptionToEvents(bool bSubscribe) override;
  void OnBoxOpened(const HBPlugin::FLootBox& Box, int Amount, const std::vector<HBPlugin::Item>& Rewards);

 private:
  DavudTaskMaster* subscribedTo_ = nullptr;
};

}  // namespace QV
