/*
 * Loads the effect records and finds them by UID through a table of list positions. FromJson fills
 * `Data` and then runs OnEnable, which builds the table that Get depends on. Problems with single
 * records are logged and do not fail the load.
 */
#include "game/core/catalog/EffectsConfigSO.h"

#include "engine/core/Log.h"
#include "game/core/catalog/CatalogJson.h"

namespace QV {

void EffectsConfigSO::OnEnable() {
  table_.clear();
  for (size_t i = 0; i < Data.size(); ++i) {
    const FEffect& effect = Data[i];
    const std::string where = "EffectsConfigSO: " + CatalogJson::EntryPath("Data", i) + " '" + effect.UID + "' ";
    if (effect.UID.empty()) {
      engine::Log::Error(where + "has no UID and is left out of the table");
      continue;
    }
    if (!table_.emplace(effect.UID, i).second) {
      engine::Log::Error("Duplicated effects UID! " + effect.UID);
      continue;
    }
    // A record with a problem stays in the table, so Get still returns it.
    const std::string problem = FEffect::Check(effect);
    if (!problem.empty()) engine::Log::Warning(where + problem);
  }
}

const FEffect* EffectsConfigSO::Get(std::string_view uid) const {
  if (uid.empty()) return nullptr;
  const auto found = table_.find(uid);
  // Guards against an index left over from a longer `Data`.
  if (found == table_.end() || found->second >= Data.size()) return nullptr;
  return &Data[found->second];
}

bool EffectsConfigSO::FromJson(const engine::Json& json, EffectsConfigSO& out, std::string& error) {
  if (!CatalogJson::Read(json, out, error, "EffectsConfigSO")) return false;
  out.OnEnable();
  return true;
}

}  // namespace QV
