#pragma once
// A reward table ready to draw from: entries with running (cumulative) weights. A draw picks an
// entry with probability weight / total, then an amount uniformly inside the entry's inclusive
// range. Draws use engine::Random.
//
// A table whose weights cannot make a distribution (a negative weight, a total of zero or less,
// or a total past 32 bits) gives no reward at all: every draw logs
// "Couldn't generate reward by weight!" and yields nothing.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/items/Item.h"
#include "framework/lootbox/BoxData.h"
#include "framework/lootbox/GachaItem.h"

namespace HBPlugin {

class GachaBox {
 public:
  std::string UID;
  int32_t TotalWeight = 0;
  /// Copies of the asset's entries whose `Weight` is the running total.
  std::vector<GachaItem> InnerRewardList;

  /// Rebuilds the table from an asset definition; a definition with unusable weights is logged
  /// once here (with its UID and the first bad entry) and gives nothing when drawn from.
  void InitBoxWithData(const BoxData& Data);

  /// `Amount` draws in order; draws that give nothing are left out. Empty for `Amount` <= 0.
  std::vector<Item> OpenBox(int Amount) const;
  /// One draw: a new item of the chosen entry's type and UID, its amount drawn from the
  /// entry's range and `MaxAmount` 0. Nothing (and an error logged) for an empty table, a table
  /// whose weights are unusable, or an entry authored without an item.
  std::optional<Item> GenerateReward() const;
  /// What the table can give: one item per (Type, UID) in entry order with the widest amount
  /// range of the entries naming it. Nothing for a table without entries; an empty list for a
  /// table whose weights are unusable.
  std::optional<std::vector<Item>> GetPossibleRewards() const;

  /// Whether draws can give anything: entries exist and their weights form a distribution.
  bool CanDraw() const { return !InnerRewardList.empty() && bWeightsUsable; }

 private:
  bool bWeightsUsable = false;
};

/// A uniform integer with min <= n <= max (both included) for any pair of ints; min when
/// max < min.
int32_t RandomInclusive(int32_t min, int32_t max);

}  // namespace HBPlugin
