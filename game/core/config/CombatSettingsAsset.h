#pragma once
// A combat settings file as the asset registry reads it. The file's "Class" field names the
// settings class ("CombatSettingsSO" when absent), so one address can hold any of the four and
// the stages that name it get the right kind of settings.

#include <memory>
#include <string>
#include <string_view>

#include "engine/json/Json.h"
#include "game/core/config/CombatSettingsSO.h"

namespace QV {

struct CombatSettingsAsset {
  /// The settings read; shared by everyone who resolves the address (the scene bag too).
  std::shared_ptr<CombatSettingsSO> Settings;

  /// A new settings object of the named class; null for a name that is not one of the four.
  static std::shared_ptr<CombatSettingsSO> Make(std::string_view ClassName);

  /// The registry's reader: the class from "Class", then its fields by the catalogue rules (an
  /// unusable field or an unknown class rejects the file naming the field, an unknown field is a
  /// warning), then Validate is left to the loader, which knows the address.
  static bool FromJson(const engine::Json& json, CombatSettingsAsset& out, std::string& error);
};

}  // namespace QV
