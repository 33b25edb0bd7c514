#pragma once
// One time-limited sale offer of the sales asset. It belongs to the framework's namespace, as the
// sales controller and the offer panel name it there.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/items/Item.h"

namespace HBPlugin {

struct FSaleData {
  /// Key of its history entry, of its title "SID_SALE_" + UID and of its icon.
  std::string UID;
  /// What the sale gives.
  std::vector<Item> SalesContent;
  /// The in-game price, in the currency of its UID.
  Item Cost;
  /// Seconds a started sale runs; 0 or less: no countdown.
  double Duration = 0.0;
  /// Smaller first; the asset keeps its list in this order.
  int32_t Priority = 0;
  /// Percentage printed on the price button.
  int32_t Profit = 0;
  /// The range of the player's total battle count in which the sale may start; MaxCombats -1
  /// means no upper bound.
  int32_t MinCombats = 0;
  int32_t MaxCombats = -1;

  /// Whether a battle count lies in [MinCombats, MaxCombats] (no upper bound for -1).
  bool IsCombatCountInRange(float Battles) const {
    return static_cast<float>(MinCombats) <= Battles && (MaxCombats == -1 || Battles <= static_cast<float>(MaxCombats));
  }

  friend bool operator==(const FSaleData&, const FSaleData&) = default;

  template <class V>
  void Fields(V& v) {
    v("UID", UID);
    v("SalesContent", SalesContent);
    v("Cost", Cost);
    v("Duration", Duration);
    v("Priority", Priority);
    v("Profit", Profit);
    v("MinCombats", MinCombats);
    v("MaxCombats", MaxCombats);
  }
};

}  // namespace HBPlugin
