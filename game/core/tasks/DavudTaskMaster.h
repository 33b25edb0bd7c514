#pragma once
// The game's task master: the framework's daily tasks saved under "DavudTasks", plus four relays
// of the game events that the task kinds count (resource changes of the inventory, match
// results, part upgrades and opened loot boxes, the last three from the application instance).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/items/Item.h"
#include "framework/lootbox/FLootBox.h"
#include "framework/tasks/ATaskMaster.h"
#include "game/core/profile/CombatResult.h"

namespace QV {

class Inventory;
class QVGameInstance;

class DavudTaskMaster : public HBPlugin::ATaskMaster {
 public:
  using OnResChange = engine::Event<const HBPlugin::Item&, int>;
  using OnCombatResult = engine::Event<const CombatResult&>;
  using OnMechPartUp = engine::Event<const HBPlugin::Item&>;
  using OnLootBoxReward = engine::Event<const HBPlugin::FLootBox&, int, const std::vector<HBPlugin::Item>&>;

  OnResChange EventOnResChange;
  OnCombatResult EventOnCombatResult;
  OnMechPartUp EventOnMechPartUp;
  OnLootBoxReward EventOnBoxOpened;

  std::string SaveKey() const override { return "DavudTasks"; }
  /// The framework's start (saved tasks loaded or a new list), then SubstoGameEvents.
  void BeginPlay(std::unique_ptr<HBPlugin::TaskImplementationFactory> FactoryToSet) override;
  /// The framework's claim.
  std::optional<HBPlugin::Item> ClaimReward(int TaskIndex) override;
  /// Subscribes the relays to the application instance's events and to the profile's inventory,
  /// each when present. Subscribing again first drops the earlier subscriptions.
  void SubstoGameEvents();

 protected:
  void OnDestroy() override;

 private:
  void Unsubscribe();
  void RelayRes(HBPlugin::Item& Current, int32_t Delta, bool bInstant);
  void RelayCombat(const CombatResult& Result);
  void RelayPartUp(const HBPlugin::Item& Part);
  void RelayBox(const HBPlugin::FLootBox& Box, int Amount, const std::vector<HBPlugin::Item>& Rewards);

  engine::Ref<QVGameInstance> instance_;
  /// The inventory subscribed to, and a handle on the profile that owns it (it dies with it).
  Inventory* inventory_ = nullptr;
  engine::Ref<engine::Component> inventoryOwner_;
};

}  // namespace QV
