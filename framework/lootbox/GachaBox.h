#pragma once
// A reward table ready to draw from: entries with running (cumulative) weights. A draw picks an
// entry with probability weight / total, then an amount uniformly inside the entry's inclusive
// range. Draws use engine::Random.
//
// An entry of negative weight is never drawn (it counts as 0, logged when the table is built).
// When no entry can be drawn by weight (no positive weight, or a total past 32 bits) every draw
// logs "Couldn't generate reward by weight!" and hands out one entry chosen uniformly at random,
// with its configured lower amount: a box opened from such a table still gives a reward.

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

  /// Rebuilds the table from an asset definition; negative weights and a table that cannot be
  /// drawn by weight are logged here (with its UID and the entry).
  void InitBoxWithData(const BoxData& Data);

  /// `Amount` draws in order; draws that give nothing are left out. Empty for `Amount` <= 0.
  std::vector<Item> OpenBox(int Amount) const;
  /// One draw: a new item of the chosen entry's type and UID, its amount drawn from the
  /// entry's range and `MaxAmount` 0. When no entry can be drawn by weight: the error
  /// "Couldn't generate reward by weight!" and a uniformly chosen entry with an item, its
  /// configured `Amount` and `MaxAmount` 0. Nothing (and an error logged) for an empty table or
  /// when the entry drawn has no item.
  std::optional<Item> GenerateReward() const;
  /// What the table can give: one item per (Type, UID) in entry order with the widest amount
  /// range of the entries naming it (the lowest `Amount`, the highest `MaxAmount`). Nothing for
  /// a table without entries.
  std::optional<std::vector<Item>> GetPossibleRewards() const;

  /// Whether draws follow the weights: entries exist and the weights that are not negative add up
  /// to a positive total inside 32 bits. Otherwise draws fall back to a random entry.
  bool CanDraw() const { return bDrawsByWeight; }

 private:
  bool bDrawsByWeight = false;
};

/// A uniform integer with min <= n <= max (both included) for any pair of ints; min when
/// max < min.
int32_t RandomInclusive(int32_t min, int32_t max);

}  // namespace HBPlugin
