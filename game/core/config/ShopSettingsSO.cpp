/*
 * Loads the shop entries and logs the ones that could not be sold as written. Validation changes
 * nothing and cannot make FromJson fail; only a failed read does.
 */
#include "game/core/config/ShopSettingsSO.h"

#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "game/core/catalog/CatalogJson.h"

namespace QV {

void ShopSettingsSO::Validate() const {
  std::set<std::string, std::less<>> seen;
  for (size_t i = 0; i < ShopItems.size(); ++i) {
    const ShopItemData& entry = ShopItems[i];
    const std::string path = "ShopSettingsSO: " + CatalogJson::EntryPath("ShopItems", i);
    if (entry.UID.empty()) {
      engine::Log::Warning(path + " has no UID");
    } else if (!seen.insert(entry.UID).second) {
      engine::Log::Warning(path + " repeats the UID '" + entry.UID + "'");
    }
    const HBPlugin::ItemWithPrice& offer = entry.ItemWithPrice;
    if (offer.Data.Type.empty() || offer.Data.UID.empty() || offer.Data.Amount <= 0) {
      engine::Log::Warning(path + " gives nothing (its Data needs a type, a UID and a positive amount)");
    }
    // A cost without a type counts as no cost at all, so such an entry is reported as free unless
    // its SKU is "ads".
    const bool priced = offer.Cost.has_value() && !offer.Cost->Type.empty();
    // One chain, so an entry gets at most one payment warning, the first that applies. An entry
    // with an unknown SKU and a cost of amount 0 is reported for the SKU only.
    if (!entry.SKU.empty() && !entry.IsForAds()) {
      engine::Log::Warning(path + " has the SKU '" + entry.SKU + "'; only \"\" and \"ads\" are known");
    } else if (priced && entry.IsForAds()) {
      engine::Log::Warning(path + " has both a cost and the SKU \"ads\"; the cost wins");
    } else if (!priced && !entry.IsForAds()) {
      engine::Log::Warning(path + " has neither a cost nor the SKU \"ads\", so it would be free");
    } else if (priced && (offer.Cost->UID.empty() || offer.Cost->Amount <= 0)) {
      engine::Log::Warning(path + " has a cost without a UID or a positive amount");
    }
  }
  // Written as a negated comparison so that NaN, which compares false with everything, is caught
  // too; isfinite adds infinity.
  if (!(SecondsInGem > 0.0f) || !std::isfinite(SecondsInGem)) {
    engine::Log::Warning("ShopSettingsSO: SecondsInGem must be a positive number");
  }
}

bool ShopSettingsSO::FromJson(const engine::Json& json, ShopSettingsSO& out, std::string& error) {
  if (!CatalogJson::Read(json, out, error, "ShopSettingsSO")) return false;
  out.Validate();
  return true;
}

}  // namespace QV
