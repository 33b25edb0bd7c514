#pragma once
// The lobby's sales controller: once per lobby visit it decides which time-limited sales are on
// show, keeps the sale history record, answers how long a sale has left and books a purchase.
//
// Choice of the sales (at most SalesNum at once): a sale of the newest history entries that is
// still running is resumed with its own start; then the walk goes on through the sales of higher
// priority than the last one started, and finally wraps to the lowest priorities, so sales come
// round one cycle after another. A bought sale is never offered again. A sale without a countdown
// (Duration 0 or less) stays on show until it is bought.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/time/DateTime.h"
#include "game/core/config/FSaleData.h"
#include "game/lobby/sales/SalesHistoryData.h"

namespace QV {

class SalesCTR : public engine::Component {
 public:
  SalesHistoryData SHD;
  std::vector<HBPlugin::FSaleData> ActiveSales;
  int SalesNum = 1;
  /// The start (UTC) most recently written or looked up.
  engine::DateTime SaleStartTime;
  float MyBattlesAmount = 0.0f;
  /// Raised with the active sales once they are decided (null: no sale at all), and whenever a
  /// sale leaves the list.
  engine::Event<const std::vector<HBPlugin::FSaleData>*> SalesCalculatedEvent;
  /// Raised with the active sales after a purchase.
  engine::Event<const std::vector<HBPlugin::FSaleData>&> OnSaleBoughtEvent;
  /// The sales decided at start; false until then.
  bool bCalculated = false;

  /// The start of the sale's history entry; the zero date without one.
  engine::DateTime GetSaleStartedDateTime(std::string_view uid) const;
  /// Duration minus the seconds since the sale's own start; negative once it has run out. A sale
  /// never started counts its whole Duration.
  double GetSecondsLeft(const HBPlugin::FSaleData& SaleData);
  /// Still to be offered: started, not bought, and either without a countdown or inside it.
  bool IsNotFinished(const HBPlugin::FSaleData& SaleData) const;
  /// Takes the sale off the active list and raises SalesCalculatedEvent.
  void RemoveSaleFromActive(const HBPlugin::FSaleData& BoughtSale);
  /// Bookkeeping after the content was granted: marks the sale bought for good (saved), takes it
  /// off the list, raises OnSaleBoughtEvent and shows the content on the hub.
  void OnSaleBought(const HBPlugin::FSaleData& BoughtSale);

  /// Decides the active sales and raises SalesCalculatedEvent (what Start does).
  void CalculateSales();

 protected:
  void Start() override;

 private:
  void ValidateSalesHistory();
  void GetSaleDatas(const std::vector<HBPlugin::FSaleData>& AllSales);
  bool PassesStartFilter(const HBPlugin::FSaleData& Sale) const;
  bool IsActive(std::string_view uid) const;
  bool IsRunning(const HBPlugin::FSaleData& Sale, const SalesHistory& Entry) const;
  void AddSaleDataToHistory(const HBPlugin::FSaleData& Sale);
  void SaveHistory() const;
};

}  // namespace QV
