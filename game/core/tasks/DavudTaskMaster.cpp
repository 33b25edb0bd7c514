/*
 * Stands between the game's event sources and the tasks: a private relay catches each source event
 * and raises it again on the master's own event, so tasks subscribe to the master alone. The
 * sources are remembered, so Unsubscribe removes the relays from the same objects they were added
 * to.
 */
#include "game/core/tasks/DavudTaskMaster.h"

#include <utility>

#include "game/core/app/QVGameInstance.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/User.h"

namespace QV {

void DavudTaskMaster::BeginPlay(std::unique_ptr<HBPlugin::TaskImplementationFactory> FactoryToSet) {
  ATaskMaster::BeginPlay(std::move(FactoryToSet));
  SubstoGameEvents();
}

std::optional<HBPlugin::Item> DavudTaskMaster::ClaimReward(int TaskIndex) {
  return ATaskMaster::ClaimReward(TaskIndex);
}

void DavudTaskMaster::SubstoGameEvents() {
  // Runs before the instance check, so a call without an application instance leaves the master
  // with no relays at all.
  Unsubscribe();
  if (!QVGameInstance::Exist()) return;
  QVGameInstance* instance = QVGameInstance::I();
  instance->EventOnCombatResult.Add(this, &DavudTaskMaster::RelayCombat);
  instance->EventOnMechPartUp.Add(this, &DavudTaskMaster::RelayPartUp);
  instance->EventOnLootBoxOpen.Add(this, &DavudTaskMaster::RelayBox);
  instance_ = engine::Ref<QVGameInstance>(instance);
  User* user = instance->Usr.Get();
  // Without a loaded inventory the other three relays still work, but resource changes stay
  // unheard until SubstoGameEvents runs again.
  if (user != nullptr && user->Inv) {
    user->Inv->EventOnResChange.Add(this, &DavudTaskMaster::RelayRes);
    inventory_ = user->Inv.get();
    inventoryOwner_ = engine::Ref<engine::Component>(user);
  }
}

void DavudTaskMaster::Unsubscribe() {
  if (QVGameInstance* instance = instance_.Get()) {
    instance->EventOnCombatResult.Remove(this, &DavudTaskMaster::RelayCombat);
    instance->EventOnMechPartUp.Remove(this, &DavudTaskMaster::RelayPartUp);
    instance->EventOnLootBoxOpen.Remove(this, &DavudTaskMaster::RelayBox);
  }
  instance_.Reset();
  // The inventory belongs to the profile; once the profile is gone so is the inventory.
  User* owner = dynamic_cast<User*>(inventoryOwner_.Get());
  // Comparing addresses covers a living profile whose Inv was replaced: the remembered pointer is
  // then stale and must not be followed.
  if (inventory_ != nullptr && owner != nullptr && owner->Inv.get() == inventory_) {
    inventory_->EventOnResChange.Remove(this, &DavudTaskMaster::RelayRes);
  }
  inventory_ = nullptr;
  inventoryOwner_.Reset();
}

void DavudTaskMaster::OnDestroy() {
  Unsubscribe();
  ATaskMaster::OnDestroy();
}

// Drops the instant flag, which the master's event does not carry.
void DavudTaskMaster::RelayRes(HBPlugin::Item& Current, int32_t Delta, bool /*bInstant*/) {
  EventOnResChange.Raise(Current, Delta);
}

void DavudTaskMaster::RelayCombat(const CombatResult& Result) { EventOnCombatResult.Raise(Result); }

void DavudTaskMaster::RelayPartUp(const HBPlugin::Item& Part) { EventOnMechPartUp.Raise(Part); }

void DavudTaskMaster::RelayBox(const HBPlugin::FLootBox& Box, int Amount, const std::vector<HBPlugin::Item>& Rewards) {
  EventOnBoxOpened.Raise(Box, Amount, Rewards);
}

}  // namespace QV
