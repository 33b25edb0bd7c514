#pragma once
// One counted stack of something owned, paid or given: a type, a key within the type and two
// numbers whose meaning belongs to the user (an amount and an upper bound, a level, a slot index).
//
// Sums saturate: the two numbers stay inside 32 bits, so an addition that would pass
// INT32_MAX (or INT32_MIN) stops there instead of wrapping. Negative values are ordinary (stats
// such as damage are stored negative), so the arithmetic never refuses them.

#include <cstdint>
#include <string>

namespace HBPlugin {

struct Item {
  /// The kind of thing: "Resource", "LootBox", "PartGun" ...
  std::string Type;
  /// The key within its type: "SOFT", "HARD", a part's identifier ...
  std::string UID;
  int32_t Amount = 0;
  int32_t MaxAmount = 0;

  /// Empty texts, zeros.
  Item() = default;
  Item(std::string type, std::string uid, int32_t amount = 0, int32_t maxAmount = 0);

  /// A copy of a source that may be absent: the empty item for null.
  static Item CopyOf(const Item* source);

  /// A copy of `left` whose two numbers are each the saturated sum (difference) of both sides'.
  /// `Type` and `UID` come from `left` and are not compared.
  friend Item operator+(const Item& left, const Item& right);
  friend Item operator-(const Item& left, const Item& right);

  /// "Item: Type/UID [Amount/MaxAmount]".
  std::string ToString() const;

  friend bool operator==(const Item&, const Item&) = default;

  /// Stored form: Type, UID, Amount, MaxAmount, in this order.
  template <class V>
  void Fields(V& v) {
    v("Type", Type);
    v("UID", UID);
    v("Amount", Amount);
    v("MaxAmount", MaxAmount);
  }
};

/// `a + b` held inside the 32-bit range (no overflow, no wrap).
int32_t SaturatingAdd(int32_t a, int32_t b);
/// `a - b` held inside the 32-bit range.
int32_t SaturatingSub(int32_t a, int32_t b);
/// True when `a + b` would leave the 32-bit range (and SaturatingAdd holds it at the edge).
bool AddSaturates(int32_t a, int32_t b);

}  // namespace HBPlugin
