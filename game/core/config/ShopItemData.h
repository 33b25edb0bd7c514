#pragma once
// One shop entry: what it gives and how it is paid, with its cost in `ItemWithPrice.Cost`
// (`SKU` empty) or by a rewarded advertisement (`SKU` "ads", no cost).

#include <string>

#include "framework/items/ItemWithPrice.h"

namespace QV {

struct ShopItemData {
  /// The SKU of an entry paid by a rewarded advertisement.
  static constexpr const char* kAdsSKU = "ads";

  std::string UID;
  /// Empty when the entry is paid with its cost, "ads" for a rewarded advertisement.
  std::string SKU;
  ::HBPlugin::ItemWithPrice ItemWithPrice;

  const std::string& GetSKU() const { return SKU; }
  /// Paid by watching an advertisement.
  bool IsForAds() const { return SKU == kAdsSKU; }

  friend bool operator==(const ShopItemData&, const ShopItemData&) = default;

  template <class V>
  void Fields(V& v) {
    v("UID", UID);
    v("SKU", SKU);
    v("ItemWithPrice", ItemWithPrice);
  }
};

}  // namespace QV
