/*
 * Takes the platform's attribution service in Init and sends the game's few events through one
 * private Report, which logs and drops an event while no service is held.
 */
#include "game/core/analytics/AttributionComp.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace BrimlockAnalytics {

bool AttributionComp::Init() {
  Service = engine::Platform::Attribution();
  // Switched on before Initialize, so that the service's own start is covered by the debug log.
  if (bIsDebug) Service->SetDebugLog(true);
  if (AttributionDevKey.empty()) {
    // Service stays set after this return, so Report's null check tells whether Init ran, not
    // whether the service was started.
    engine::Log::Error("[Brim Lock] Attribution dev key is empty, attribution is not started", this);
    return false;
  }
  Service->Initialize(AttributionDevKey);
  Service->Start();
  return true;
}

void AttributionComp::Report(const std::string& name, const engine::AnalyticsParams& params) {
  if (!Service) {
    engine::Log::Error("[Brim Lock] Attribution is not initialized, event '" + name + "' is dropped", this);
    return;
  }
  Service->ReportEvent(name, params);
}

void AttributionComp::OnRewardedShown(const std::string& placement) { Report("RV_finish", {{"Placement", placement}}); }

void AttributionComp::OnInterShown() { Report("IT_finish", {}); }

void AttributionComp::GameStart() { Report("CombatStart", {}); }

void AttributionComp::GameEnd(int place, int kills) {
  Report("CombatEnd", {{"Place", std::to_string(place)}, {"Kills", std::to_string(kills)}});
}

}  // namespace BrimlockAnalytics
