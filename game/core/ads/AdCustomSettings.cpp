/*
 * Reads the settings by their field list, then adds a range check on the port that its type alone
 * cannot give.
 */
#include "game/core/ads/AdCustomSettings.h"

#include "game/core/catalog/CatalogJson.h"

namespace Advorix {

bool AdCustomSettings::FromJson(const engine::Json& json, AdCustomSettings& out, std::string& error) {
  if (!QV::CatalogJson::Read(json, out, error, "AdCustomSettings")) return false;
  // Both ends are accepted: 1 and 65535 pass, 0 and 65536 fail.
  if (out.ConnectionProbePort < 1 || out.ConnectionProbePort > 65535) {
    error = "field 'ConnectionProbePort': " + std::to_string(out.ConnectionProbePort) + " is not a port (1..65535)";
    return false;
  }
  return true;
}

}  // namespace Advorix
