/*
 * Turns one settings file into an object of the class its "Class" field names. FromJson settles
 * the class name first, then ReadAs builds that type and has the catalogue reader fill it. Make
 * maps the same four names to default objects without reading anything. The two lists of names are
 * separate, so a new settings class has to be added to both, and to the error text.
 */
#include "game/core/config/CombatSettingsAsset.h"

#include "game/core/catalog/CatalogJson.h"
#include "game/core/config/ArcadeCombatSettingsSO.h"
#include "game/core/config/BossDuelCombatSettingsSO.h"
#include "game/core/config/QuickMatchCombatSettingsSO.h"

namespace QV {
namespace {

// `out` is assigned only after a successful read, so a failed file leaves the earlier Settings in
// place. The object is passed on as its concrete T because a member template such as Fields cannot
// be virtual.
template <class T>
bool ReadAs(const engine::Json& json, std::string_view className, CombatSettingsAsset& out, std::string& error) {
  auto settings = std::make_shared<T>();
  if (!CatalogJson::Read(json, *settings, error, className)) return false;
  out.Settings = std::move(settings);
  return true;
}

}  // namespace

std::shared_ptr<CombatSettingsSO> CombatSettingsAsset::Make(std::string_view ClassName) {
  if (ClassName == "CombatSettingsSO") return std::make_shared<CombatSettingsSO>();
  if (ClassName == "QuickMatchCombatSettingsSO") return std::make_shared<QuickMatchCombatSettingsSO>();
  if (ClassName == "ArcadeCombatSettingsSO") return std::make_shared<ArcadeCombatSettingsSO>();
  if (ClassName == "BossDuelCombatSettingsSO") return std::make_shared<BossDuelCombatSettingsSO>();
  return nullptr;
}

bool CombatSettingsAsset::FromJson(const engine::Json& json, CombatSettingsAsset& out, std::string& error) {
  if (!json.is_object()) {
    error = "expected a JSON object at the top level";
    return false;
  }
  std::string className = "CombatSettingsSO";
  // A missing or null "Class" keeps the default, while {"Class": 5} is an error and an empty text
  // ends as an unknown class.
  if (const auto found = json.find("Class"); found != json.end() && !found->is_null()) {
    if (!found->is_string()) {
      error = "field 'Class': " + engine::JsonReadContext::Expected("a settings class name (text)", *found);
      return false;
    }
    className = found->get<std::string>();
  }
  if (className == "CombatSettingsSO") return ReadAs<CombatSettingsSO>(json, className, out, error);
  if (className == "QuickMatchCombatSettingsSO") return ReadAs<QuickMatchCombatSettingsSO>(json, className, out, error);
  if (className == "ArcadeCombatSettingsSO") return ReadAs<ArcadeCombatSettingsSO>(json, className, out, error);
  if (className == "BossDuelCombatSettingsSO") return ReadAs<BossDuelCombatSettingsSO>(json, className, out, error);
  error = "field 'Class': unknown settings class '" + className +
          "' (CombatSettingsSO, QuickMatchCombatSettingsSO, ArcadeCombatSettingsSO or BossDuelCombatSettingsSO)";
  return false;
}

}  // namespace QV
