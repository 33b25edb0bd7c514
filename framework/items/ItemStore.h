#pragma once
// A collection of items in a two-level table, type -> UID -> Item, that announces every change.
// The store owns its items: an addition stores a copy, and Get hands out the stored objects
// themselves (changing one changes the store without an event). It saves nothing itself.
//
// Amounts:
// - an addition may be negative (stats hold negative damage): it lowers the stored count, below
//   zero too, and the event carries the negative delta;
// - a sum is held inside the 32-bit range with a warning (the event carries the change really
//   made);
// - spending goes through Remove, which refuses a negative amount and never takes an entry
//   below zero;
// - removes a list all-or-nothing, reporting each element's shortfall when it cannot.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "framework/items/Item.h"

namespace HBPlugin {

class ItemStore {
 public:
  /// (Current: the stored item after the change, Delta: the change made, bInstant: the caller's
  /// flag, passed through). A handler may adjust the stored item it is given.
  using OnItemChanged = engine::Event<Item&, int32_t, bool>;
  using TypeTable = std::map<std::string, Item>;

  /// The stored items; absent until the first addition. Serialised.
  std::optional<std::map<std::string, TypeTable>> Data;
  /// Raised after every addition and every successful removal. Not serialised, never copied.
  OnItemChanged EventOnItemChanged;

  ItemStore() = default;
  /// Copies and moves carry the items only; each store keeps its own subscribers.
  ItemStore(const ItemStore& other) : Data(other.Data) {}
  ItemStore(ItemStore&& other) noexcept : Data(std::move(other.Data)) {}
  ItemStore& operator=(const ItemStore& other) {
    if (this != &other) Data = other.Data;
    return *this;
  }
  ItemStore& operator=(ItemStore&& other) noexcept {
    if (this != &other) Data = std::move(other.Data);
    return *this;
  }
  ~ItemStore() = default;

  /// Stores a copy under its type and UID, or, when the entry exists, adds only its `Amount`,
  /// negative ones included (the stored `MaxAmount` stays). False, with a warning and no event,
  /// for an empty type or UID.
  bool Add(const Item& ItemToAdd, bool bInstant = false);
  /// The single addition for each element, in order.
  void Add(const std::vector<Item>& Items, bool bInstant = false);

  /// The UID table of a type; null for an empty type or one not held.
  TypeTable* Get(std::string_view Type);
  const TypeTable* Get(std::string_view Type) const;
  /// The stored item; null when either text is empty or there is no such entry.
  Item* Get(std::string_view Type, std::string_view UID);
  const Item* Get(std::string_view Type, std::string_view UID) const;
  Item* Get(const Item& I) { return Get(I.Type, I.UID); }
  const Item* Get(const Item& I) const { return Get(I.Type, I.UID); }

  /// An entry exists and holds at least Amount; false for empty texts or no entry.
  bool Has(std::string_view Type, std::string_view UID, int32_t Amount) const;
  bool Has(const Item& I) const { return Has(I.Type, I.UID, I.Amount); }

  /// Takes Amount from an entry. On success `Remained` holds what is left in the store; on
  /// failure (no entry, too little, a negative amount) nothing changes, no event is raised and
  /// `Remained` holds the shortfall (the whole request when there is no entry). With
  /// bRemoveIfZero an emptied entry is deleted, and its type with its last entry.
  bool Remove(std::string_view Type, std::string_view UID, int32_t Amount, Item& Remained, bool bInstant = false,
              bool bRemoveIfZero = false);
  bool Remove(const Item& I, Item& Remained, bool bInstant = false, bool bRemoveIfZero = false) {
    return Remove(I.Type, I.UID, I.Amount, Remained, bInstant, bRemoveIfZero);
  }
  /// Removes every element (bInstant true) or none. `RemainedItems` gets one item per element,
  /// in order: on success what is left of its entry, on failure its shortfall (0 for an element
  /// that could have been paid; repeated entries count together). True when all were removed.
  bool Remove(const std::vector<Item>& ItemsToRemove, std::vector<Item>& RemainedItems, bool bRemoveIfZero = false);

  /// Empties the table; no event.
  void Clear();

  template <class V>
  void Fields(V& v) {
    v("Data", Data);
  }
};

}  // namespace HBPlugin
