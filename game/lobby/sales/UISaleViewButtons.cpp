/*
 * Fills the price area of a sale: the cost view first, then the profit label and the old price
 * worked out from the profit and the cost.
 */
#include "game/lobby/sales/UISaleViewButtons.h"

#include <charconv>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/lobby/UIResView.h"

namespace QV {

// A profit of 25 on a price of 99 gives 1.25 x 99, shown as "123.75"; 50 on 200 gives plain "300",
// with no trailing decimals.
std::string UISaleViewButtons::OldPriceText(int Profit, int Price) {
  const float old = (static_cast<float>(Profit) / 100.0f + 1.0f) * static_cast<float>(Price);
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), old);
  return std::string(buffer, result.ptr);
}

void UISaleViewButtons::SetPriceButtons(const HBPlugin::FSaleData& Sale) {
  // An empty UID counts as no cost, and the profit is then skipped as well.
  if (Sale.Cost.UID.empty()) {
    engine::Log::Info("No cost data in Sales", this);
    return;
  }
  if (UIResView* cost = HardCost.Get()) {
    cost->SetBoth(&Sale.Cost, false);
    cost->Owner().SetActive(true);
  }
  SetProfit(Sale, Sale.Cost.Amount);
}

void UISaleViewButtons::SetProfit(const HBPlugin::FSaleData& Sale, int Price) {
  if (Price <= 0 || Sale.Profit <= 0) return;
  if (engine::Text* profit = ProfitLabel.Get()) {
    profit->SetText(HBPlugin::Locale::GetText("SID_PROFIT") + std::to_string(Sale.Profit) + "%");
  }
  if (engine::Text* old = OldPriceHardLabel.Get()) old->SetText(OldPriceText(Sale.Profit, Price));
}

}  // namespace QV
