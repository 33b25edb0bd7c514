#pragma once
// The boss duel's configuration: its one settings asset.
//
// JSON form: {"TimeoutBetweenCombats": float, "CombatSettings": address of a
// BossDuelCombatSettingsSO file}.

#include <string>

#include "engine/json/Json.h"
#include "game/core/config/AssetRef.h"
#include "game/core/config/BossDuelCombatSettingsSO.h"

namespace QV {

class BossDuelConfigSO {
 public:
  /// Not read by the game.
  float TimeoutBetweenCombats = 0.0f;
  AssetRef<BossDuelCombatSettingsSO> CombatSettings;

  /// The registry's reader (catalogue rules).
  static bool FromJson(const engine::Json& json, BossDuelConfigSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("TimeoutBetweenCombats", TimeoutBetweenCombats);
    v("CombatSettings", CombatSettings);
  }
};

}  // namespace QV
