/*
 * Loads the supply point's offer and prices, then logs values that would not work in play while
 * still accepting the file.
 */
#include "game/core/config/SupplyPointSO.h"

#include "engine/core/Log.h"
#include "game/core/catalog/CatalogJson.h"

namespace QV {
namespace {

// An amount of 0 passes without a warning. The sign is looked at only when type and UID are both
// present, so a price gets one warning at most; field names it in the log.
void CheckPrice(const HBPlugin::Item& price, const char* field) {
  if (price.Type.empty() || price.UID.empty()) {
    engine::Log::Warning(std::string("SupplyPointSO: ") + field + " has no type or UID, so it cannot be paid");
  } else if (price.Amount < 0) {
    engine::Log::Warning(std::string("SupplyPointSO: ") + field + " is negative; paying it would give currency");
  }
}

}  // namespace

void SupplyPointSO::Validate() const {
  if (TotalSkills < 1) engine::Log::Warning("SupplyPointSO: TotalSkills is below 1, the point offers no skill");
  CheckPrice(HealCost, "HealCost");
  CheckPrice(SkillCost, "SkillCost");
}

bool SupplyPointSO::FromJson(const engine::Json& json, SupplyPointSO& out, std::string& error) {
  if (!CatalogJson::Read(json, out, error, "SupplyPointSO")) return false;
  out.Validate();
  return true;
}

}  // namespace QV
