#pragma once
// The sale offers and when they are shown.
//
// JSON form: {"AllSales": [FSaleData, ...], "TotalBattlesAmount": 3, "ShowCooldownMinutes": 360,
// "SimultaneousSales": 1}.

#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "game/core/config/FSaleData.h"

namespace QV {

class SalesSO {
 public:
  /// Kept sorted by ascending Priority (SortAllSales).
  std::vector<HBPlugin::FSaleData> AllSales;
  /// Battles before any sale is offered.
  int TotalBattlesAmount = 3;
  /// Minutes between sale pop-ups.
  int ShowCooldownMinutes = 360;
  /// Ordinary sales offered at once.
  int SimultaneousSales = 1;

  /// Sorts AllSales by Priority, smallest first; equal priorities keep their authored order.
  void SortAllSales();
  /// The first sale of that UID; null for none.
  const HBPlugin::FSaleData* Get(std::string_view UID) const;

  /// Logs (does not refuse) slips as warnings: a sale without UID or with a UID met before, one
  /// that gives nothing, one without a payable cost, a battle range that is empty, fewer than one
  /// simultaneous sale.
  void Validate() const;

  /// The registry's reader (catalogue rules), then SortAllSales and Validate.
  static bool FromJson(const engine::Json& json, SalesSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("AllSales", AllSales);
    v("TotalBattlesAmount", TotalBattlesAmount);
    v("ShowCooldownMinutes", ShowCooldownMinutes);
    v("SimultaneousSales", SimultaneousSales);
  }
};

}  // namespace QV
