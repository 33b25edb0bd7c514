/*
 * Changes the two-level item table and reports each change to the subscribers once the stored
 * amount is final. Lookups by type and UID share the const Get overloads, which never create
 * entries. A list removal first works out whether everything can be paid and only then runs the
 * single removals. Handlers run inside Add and Remove and may change the store, so the code after
 * an event does not reuse the item pointer it held before.
 */
#include "framework/items/ItemStore.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/Log.h"

namespace HBPlugin {

bool ItemStore::Add(const Item& ItemToAdd, bool bInstant) {
  if (ItemToAdd.Type.empty() || ItemToAdd.UID.empty()) {
    engine::Log::Warning("ItemStore: refused to add " + ItemToAdd.ToString() + ": empty type or UID");
    return false;
  }
  // A negative amount is an addition too (stats hold negative damage, and a correction may lower
  // a count); spending goes through Remove, which refuses to overdraw.
  if (!Data) Data.emplace();
  // Creates the type's table when it is missing. The empty type or UID was refused above, so an
  // entry always follows and no empty table is left behind.
  TypeTable& table = (*Data)[ItemToAdd.Type];
  auto found = table.find(ItemToAdd.UID);
  Item* stored = nullptr;
  int32_t delta = ItemToAdd.Amount;
  if (found == table.end()) {
    stored = &table.emplace(ItemToAdd.UID, ItemToAdd).first->second;
  } else {
    stored = &found->second;
    const int32_t before = stored->Amount;
    stored->Amount = SaturatingAdd(before, ItemToAdd.Amount);
    // With 2147483600 stored and 100 added, the amount stops at 2147483647 and the event carries
    // 47, so a handler that sums deltas stays in step with the store.
    if (AddSaturates(before, ItemToAdd.Amount)) {
      // The change really made; it fits 32 bits, being no larger than the one asked for.
      delta = static_cast<int32_t>(int64_t{stored->Amount} - int64_t{before});
      engine::Log::Warning("ItemStore: " + ItemToAdd.Type + "/" + ItemToAdd.UID + " [" + std::to_string(before) +
                           "] plus " + std::to_string(ItemToAdd.Amount) + " leaves the 32-bit range; held at " +
                           std::to_string(stored->Amount));
    }
  }
  EventOnItemChanged.Raise(*stored, delta, bInstant);
  return true;
}

// A refused element does not stop the ones after it, and the caller is not told of it.
void ItemStore::Add(const std::vector<Item>& Items, bool bInstant) {
  for (const Item& item : Items) Add(item, bInstant);
}

ItemStore::TypeTable* ItemStore::Get(std::string_view Type) {
  return const_cast<TypeTable*>(static_cast<const ItemStore&>(*this).Get(Type));
}

const ItemStore::TypeTable* ItemStore::Get(std::string_view Type) const {
  if (Type.empty() || !Data) return nullptr;
  const auto found = Data->find(std::string(Type));
  return found == Data->end() ? nullptr : &found->second;
}

// The cast only takes off the const added for this call; the store itself is not const here.
Item* ItemStore::Get(std::string_view Type, std::string_view UID) {
  return const_cast<Item*>(static_cast<const ItemStore&>(*this).Get(Type, UID));
}

const Item* ItemStore::Get(std::string_view Type, std::string_view UID) const {
  if (UID.empty()) return nullptr;
  const TypeTable* table = Get(Type);
  if (table == nullptr) return nullptr;
  const auto found = table->find(std::string(UID));
  return found == table->end() ? nullptr : &found->second;
}

// An entry must exist even when Amount is zero or negative.
bool ItemStore::Has(std::string_view Type, std::string_view UID, int32_t Amount) const {
  const Item* stored = Get(Type, UID);
  return stored != nullptr && stored->Amount >= Amount;
}

bool ItemStore::Remove(std::string_view Type, std::string_view UID, int32_t Amount, Item& Remained, bool bInstant,
                       bool bRemoveIfZero) {
  // Filled with the whole request up front, so the early failures below already report the right
  // shortfall.
  Remained = Item(std::string(Type), std::string(UID), Amount, 0);
  if (Amount < 0) {
    engine::Log::Warning("ItemStore: refused to remove a negative amount: " + Remained.ToString());
    return false;
  }
  Item* stored = Get(Type, UID);
  if (stored == nullptr) return false;
  if (stored->Amount < Amount) {
    // Holding 3 when 10 is asked gives 7. A negative stock raises the shortfall above the request,
    // -4 giving 14, hence the saturating form.
    Remained.Amount = SaturatingSub(Amount, stored->Amount);
    return false;
  }
  // The checks above leave 0 <= Amount <= stored->Amount, so the plain subtraction can neither
  // wrap nor go below zero.
  stored->Amount -= Amount;
  // Taken before the event, so an adjustment made by a handler does not show in Remained.
  Remained.Amount = stored->Amount;
  // Amount is not negative here, so its negation fits.
  EventOnItemChanged.Raise(*stored, -Amount, bInstant);
  if (bRemoveIfZero) {
    // The handler may have changed the store; look the entry up again.
    TypeTable* table = Get(Type);
    if (table != nullptr) {
      const auto found = table->find(std::string(UID));
      // Tests the amount as it stands after the handlers: an entry topped up by one of them is
      // kept.
      if (found != table->end() && found->second.Amount == 0) table->erase(found);
      if (table->empty()) Data->erase(std::string(Type));
    }
  }
  return true;
}

bool ItemStore::Remove(const std::vector<Item>& ItemsToRemove, std::vector<Item>& RemainedItems, bool bRemoveIfZero) {
  RemainedItems.clear();
  RemainedItems.reserve(ItemsToRemove.size());
  // First pass: can every element be paid, counting repeated entries together?
  std::map<std::pair<std::string, std::string>, int64_t> claimed;
  bool payable = true;
  for (const Item& wanted : ItemsToRemove) {
    Item shortfall(wanted.Type, wanted.UID, 0, 0);
    const Item* stored = Get(wanted.Type, wanted.UID);
    if (wanted.Amount < 0 || stored == nullptr) {
      shortfall.Amount = wanted.Amount;
      payable = false;
    } else {
      // Sums what earlier elements of the list asked of this entry, in 64 bits because repeats may
      // pass the 32-bit range.
      int64_t& used = claimed[{wanted.Type, wanted.UID}];
      const int64_t available = int64_t{stored->Amount} - used;
      used += wanted.Amount;
      // With 5 stored and requests of 4, 4 and 4, available is 5, 1 and -3, and the shortfalls are
      // 0, 3 and 4. Without the floor at zero the last would be 7, more than it asked for.
      if (available < wanted.Amount) {
        // Between 1 and wanted.Amount, so it fits.
        shortfall.Amount = static_cast<int32_t>(int64_t{wanted.Amount} - std::max<int64_t>(available, 0));
        payable = false;
      }
    }
    RemainedItems.push_back(std::move(shortfall));
  }
  if (!payable) {
    engine::Log::Warning("ItemStore: a list of " + std::to_string(ItemsToRemove.size()) +
                         " items could not be paid in full; nothing was removed");
    return false;
  }
  // The shortfalls, all zero by now, give way to what each removal leaves in its entry.
  RemainedItems.clear();
  // In the loop the removal stands to the left of &&, so the remaining elements are still
  // processed after one fails.
  bool all = true;
  for (const Item& wanted : ItemsToRemove) {
    Item remained;
    // Only a handler changing the store between two removals can make one fail here.
    all = Remove(wanted, remained, true, bRemoveIfZero) && all;
    RemainedItems.push_back(std::move(remained));
  }
  return all;
}

// Leaves an empty table, not an absent one. Item and table pointers obtained from Get are no
// longer valid afterwards.
void ItemStore::Clear() {
  if (Data) Data->clear();
}

}  // namespace HBPlugin
