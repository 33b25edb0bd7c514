#pragma once
// The price area of a sale (the offer panel and the shop's sale tiles): the cost, and for a sale
// with a profit the old price and the "SID_PROFIT" label.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/config/FSaleData.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace QV {

class UIResView;

class UISaleViewButtons : public engine::Component {
 public:
  engine::Ref<UIResView> HardCost;
  engine::Ref<engine::Text> OldPriceHardLabel;
  engine::Ref<engine::Text> ProfitLabel;
  /// The buy button (the cost's view sits on it).
  engine::Ref<engine::Button> BuyButton;

  /// Shows the cost and the profit; a sale without a cost logs "No cost data in Sales".
  void SetPriceButtons(const HBPlugin::FSaleData& Sale);
  /// Nothing for a price or a profit of 0 or less; otherwise the old price (1 + Profit/100) x price.
  void SetProfit(const HBPlugin::FSaleData& Sale, int Price);

  /// The old price's text: the shortest text of the single-precision value.
  static std::string OldPriceText(int Profit, int Price);
};

}  // namespace QV
