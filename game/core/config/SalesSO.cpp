/*
 * Loads the sale offers, orders them by priority and logs authoring slips without refusing the
 * file. FromJson sorts before it validates, so a repeated UID is judged in the same order that Get
 * searches.
 */
#include "game/core/config/SalesSO.h"

#include <algorithm>
#include <set>

#include "engine/core/Log.h"
#include "game/core/catalog/CatalogJson.h"

namespace QV {

// A stable sort is needed because equal priorities must keep their authored order. Sorting moves
// the entries, so a pointer obtained from Get earlier may then show another sale.
void SalesSO::SortAllSales() {
  std::stable_sort(AllSales.begin(), AllSales.end(),
                   [](const HBPlugin::FSaleData& a, const HBPlugin::FSaleData& b) { return a.Priority < b.Priority; });
}

const HBPlugin::FSaleData* SalesSO::Get(std::string_view UID) const {
  for (const HBPlugin::FSaleData& sale : AllSales) {
    if (sale.UID == UID) return &sale;
  }
  return nullptr;
}

void SalesSO::Validate() const {
  std::set<std::string, std::less<>> seen;
  for (const HBPlugin::FSaleData& sale : AllSales) {
    const std::string name = "SalesSO: sale '" + sale.UID + "'";
    if (sale.UID.empty()) {
      engine::Log::Warning("SalesSO: a sale has no UID");
    } else if (!seen.insert(sale.UID).second) {
      engine::Log::Warning(name + " is listed twice; the first is the one found");
    }
    if (sale.SalesContent.empty()) engine::Log::Warning(name + " gives nothing");
    for (size_t i = 0; i < sale.SalesContent.size(); ++i) {
      const HBPlugin::Item& item = sale.SalesContent[i];
      if (item.Type.empty() || item.UID.empty() || item.Amount <= 0) {
        engine::Log::Warning(name + ": SalesContent[" + std::to_string(i) + "] needs a type, a UID and an amount");
      }
    }
    if (sale.Cost.Type.empty() || sale.Cost.UID.empty() || sale.Cost.Amount <= 0) {
      engine::Log::Warning(name + " has no payable Cost");
    }
    // A MaxCombats of -1 passes as having no upper limit. MinCombats 5 with MaxCombats 5 is
    // accepted, while 5 with 3 is reported.
    if (sale.MinCombats < 0 || (sale.MaxCombats != -1 && sale.MaxCombats < sale.MinCombats)) {
      engine::Log::Warning(name + " has an empty battle range [MinCombats, MaxCombats]");
    }
  }
  if (SimultaneousSales < 1) engine::Log::Warning("SalesSO: SimultaneousSales is below 1, no sale would show");
}

bool SalesSO::FromJson(const engine::Json& json, SalesSO& out, std::string& error) {
  if (!CatalogJson::Read(json, out, error, "SalesSO")) return false;
  out.SortAllSales();
  out.Validate();
  return true;
}

}  // namespace QV
