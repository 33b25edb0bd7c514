#pragma once
// The registry file: the registry's scalars and lists, and the address of every asset it holds.
//
// JSON form: {"InitialInventory": [Item], "InitialDavud": [UID x 6], "Leagues": address,
// "RarityItemBonuses": [float], "LvlUpConfig": address, "BaseItems" ... "WardrobeTabs": address,
// "AllMechPartsConfig", "MechPartStatsAndUpgrades", "DailyDeals", "AllSales", "AllGuns",
// "AllProjectiles", "AllEffects", "AllSkills", "QMConfig", "Arcade", "BossDuel": address,
// "MaxUpgradeForADSoft": 1500, "LootBoxes", "ShopSettings": address, "RateUsCanBeShownBattles": 4,
// "RarityColors", "RarityTextColors": [colour], "GameModesBattlesReq": [int]}.

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/json/Json.h"
#include "framework/items/Item.h"

namespace QV {

struct ConfigsData {
  std::vector<HBPlugin::Item> InitialInventory;
  std::vector<std::string> InitialDavud;
  std::string Leagues;
  std::vector<float> RarityItemBonuses;
  std::string LvlUpConfig;
  std::string BaseItems;
  std::string CockpitsItems;
  std::string BackpacksItems;
  std::string GunsItems;
  std::string MechSkins;
  std::string WardrobeTabs;
  std::string AllMechPartsConfig;
  std::string MechPartStatsAndUpgrades;
  std::string DailyDeals;
  std::string AllSales;
  std::string AllGuns;
  std::string AllProjectiles;
  std::string AllEffects;
  std::string AllSkills;
  std::string QMConfig;
  std::string Arcade;
  std::string BossDuel;
  int MaxUpgradeForADSoft = 1500;
  std::string LootBoxes;
  std::string ShopSettings;
  int RateUsCanBeShownBattles = 4;
  /// Parsed from the file's colour entries by FromJson.
  std::vector<glm::vec4> RarityColors;
  std::vector<glm::vec4> RarityTextColors;
  std::vector<int> GameModesBattlesReq;

  /// The registry's reader (catalogue rules; a colour that is not one rejects the file).
  static bool FromJson(const engine::Json& json, ConfigsData& out, std::string& error);

  /// The fields as written, colours as raw values (they are parsed separately).
  template <class V>
  void Fields(V& v, std::vector<engine::Json>& RawRarityColors, std::vector<engine::Json>& RawRarityTextColors) {
    v("InitialInventory", InitialInventory);
    v("InitialDavud", InitialDavud);
    v("Leagues", Leagues);
    v("RarityItemBonuses", RarityItemBonuses);
    v("LvlUpConfig", LvlUpConfig);
    v("BaseItems", BaseItems);
    v("CockpitsItems", CockpitsItems);
    v("BackpacksItems", BackpacksItems);
    v("GunsItems", GunsItems);
    v("MechSkins", MechSkins);
    v("WardrobeTabs", WardrobeTabs);
    v("AllMechPartsConfig", AllMechPartsConfig);
    v("MechPartStatsAndUpgrades", MechPartStatsAndUpgrades);
    v("DailyDeals", DailyDeals);
    v("AllSales", AllSales);
    v("AllGuns", AllGuns);
    v("AllProjectiles", AllProjectiles);
    v("AllEffects", AllEffects);
    v("AllSkills", AllSkills);
    v("QMConfig", QMConfig);
    v("Arcade", Arcade);
    v("BossDuel", BossDuel);
    v("MaxUpgradeForADSoft", MaxUpgradeForADSoft);
    v("LootBoxes", LootBoxes);
    v("ShopSettings", ShopSettings);
    v("RateUsCanBeShownBattles", RateUsCanBeShownBattles);
    v("RarityColors", RawRarityColors);
    v("RarityTextColors", RawRarityTextColors);
    v("GameModesBattlesReq", GameModesBattlesReq);
  }
};

}  // namespace QV
