#pragma once
// An item given (`Data`) for an item paid (`Cost`). A free or externally priced entry has no
// cost. Where the original record could hold no `Data` at all, this one holds the empty item.

#include <cstdint>
#include <optional>
#include <string>

#include "framework/items/Item.h"

namespace HBPlugin {

struct ItemWithPrice {
  Item Data;
  std::optional<Item> Cost;

  ItemWithPrice() = default;
  /// `Data` of (type, uid, amount, 0), no cost.
  ItemWithPrice(std::string type, std::string uid, int32_t amount);
  ItemWithPrice(Item data, std::optional<Item> cost);

  /// A copy of a source that may be absent: the empty record for null.
  static ItemWithPrice CopyOf(const ItemWithPrice* source);

  /// A copy of `left` whose `Data` numbers are combined (saturating) with `right.Data`'s; the
  /// cost stays `left`'s.
  friend ItemWithPrice operator+(const ItemWithPrice& left, const ItemWithPrice& right);
  friend ItemWithPrice operator-(const ItemWithPrice& left, const ItemWithPrice& right);

  /// The text form of `Data`.
  std::string ToString() const { return Data.ToString(); }

  friend bool operator==(const ItemWithPrice&, const ItemWithPrice&) = default;

  template <class V>
  void Fields(V& v) {
    v("Data", Data);
    v("Cost", Cost);
  }
};

}  // namespace HBPlugin
