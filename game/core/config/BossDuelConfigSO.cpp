/*
 * Reads the boss duel settings by passing the JSON, the target and the class name to the catalogue
 * reader.
 */
#include "game/core/config/BossDuelConfigSO.h"

#include "game/core/catalog/CatalogJson.h"

namespace QV {

bool BossDuelConfigSO::FromJson(const engine::Json& json, BossDuelConfigSO& out, std::string& error) {
  return CatalogJson::Read(json, out, error, "BossDuelConfigSO");
}

}  // namespace QV
