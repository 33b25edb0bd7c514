/*
 * Hands the JSON to the shared catalogue reader with this type's name and passes its result back
 * unchanged.
 */
#include "game/core/analytics/AnalyticsSettings.h"

#include "game/core/catalog/CatalogJson.h"

namespace BrimlockAnalytics {

bool AnalyticsSettings::FromJson(const engine::Json& json, AnalyticsSettings& out, std::string& error) {
  return QV::CatalogJson::Read(json, out, error, "AnalyticsSettings");
}

}  // namespace BrimlockAnalytics
