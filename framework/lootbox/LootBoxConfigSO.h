#pragma once
// The loot-box asset: the slot template, the box catalogue and the reward tables.
// Read through the asset registry (AssetRegistry::LoadConfig<LootBoxConfigSO>).
//
// JSON form: {"StoreSettings":{FLootBoxStore}, "LootBoxes":[FLootBox..], "GACHAData":{GachaConfigSO}}.
// A template slot is null or a box without a UID (an ordinary slot) or names a catalogue box (a
// fixed slot; a supply slot when the UID has the supply prefix).

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/lootbox/FLootBox.h"
#include "framework/lootbox/FLootBoxStore.h"
#include "framework/lootbox/GachaConfigSO.h"

namespace HBPlugin {

class LootBoxConfigSO {
 public:
  static constexpr const char* SupplyBoxPrefix = "SUPPLY";

  FLootBoxStore StoreSettings;
  /// The catalogue; each entry's State and TimeLabel are the initial values of every copy.
  std::vector<FLootBox> LootBoxes;
  GachaConfigSO GACHAData;

  /// The first catalogue box whose UID equals `UID` ignoring ASCII case; the asset's own entry,
  /// which callers copy before changing anything. Null for an empty UID or no match.
  const FLootBox* GetBox(std::string_view UID) const;

  /// Builds the reward tables' lookup and reports template slots naming boxes the catalogue
  /// lacks (a warning each).
  void OnEnable();

  /// The registry's reader: fields leniently (unusable ones logged with their path), then
  /// OnEnable. False only when the text is not an object.
  static bool FromJson(const nlohmann::ordered_json& json, LootBoxConfigSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("StoreSettings", StoreSettings);
    v("LootBoxes", LootBoxes);
    v("GACHAData", GACHAData);
  }
};

/// Equal ignoring ASCII letter case (an ordinal comparison otherwise).
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace HBPlugin
