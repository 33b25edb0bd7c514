#pragma once
// One weighted entry of a reward table. In an asset `Weight` is the entry's own weight and
// `Item.Amount` .. `Item.MaxAmount` the inclusive range of the amount drawn; in a built table
// (GachaBox) `Weight` is the running total up to and including this entry.

#include <cstdint>
#include <optional>
#include <utility>

#include "framework/items/Item.h"

namespace HBPlugin {

struct GachaItem {
  /// What the entry gives; absent for an entry authored without one (it is never given).
  std::optional<::HBPlugin::Item> Item;
  int32_t Weight = 0;

  GachaItem() = default;
  GachaItem(::HBPlugin::Item I, int32_t W) : Item(std::move(I)), Weight(W) {}

  friend bool operator==(const GachaItem&, const GachaItem&) = default;

  template <class V>
  void Fields(V& v) {
    v("Item", Item);
    v("Weight", Weight);
  }
};

}  // namespace HBPlugin
