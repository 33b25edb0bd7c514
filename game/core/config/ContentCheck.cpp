/*
 * Walks the loaded content and gathers a line of text for each broken rule, going on after a
 * problem wherever the rest can still be read. The public entry points share one pattern: they
 * build a path such as "Arcade.AllDifficulties[0].Chapters[2]" while descending, hand it to the
 * helpers, and the helpers append "path: reason" to the caller's list. CheckItem and CheckPrice
 * are the common leaves, reached from boxes, tracks, shop entries, sales and combat settings
 * alike. A missing catalogue is reported once by Run, so several helpers stay silent about it
 * instead of repeating it for every reference. The content is taken by const reference, and the
 * result depends on nothing but the arguments.
 */
#include "game/core/config/ContentCheck.h"

#include <algorithm>
#include <map>
#include <set>

#include "framework/lootbox/LootBoxConfigSO.h"
#include "framework/tasks/TaskConfigSO.h"
#include "game/core/catalog/CatalogJson.h"
#include "game/core/config/BossDuelCombatSettingsSO.h"
#include "game/core/config/Configs.h"
#include "game/core/config/SupplyPointSO.h"

namespace QV {
namespace {

using Davud::FMechPart;
using Problems = std::vector<std::string>;

// The elements of the constant lists are C strings; comparing them with a string_view compares
// characters, where two plain pointers would compare addresses.
template <class List>
bool Contains(const List& list, std::string_view value) {
  return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// Zero-based, as in the asset: Index("WithCost", 2) gives "WithCost[2]".
std::string Index(const std::string& list, size_t i) { return list + "[" + std::to_string(i) + "]"; }

/// The place a part of the initial mech's index must be of.
FMechPart::EType InitialPlaceType(size_t index) {
  // Places 3, 4 and 5 are the guns. The default would also take 6 and above, so Run stops its loop
  // before the seventh place.
  switch (index) {
    case 0: return FMechPart::EType::BASE;
    case 1: return FMechPart::EType::COCKPIT;
    case 2: return FMechPart::EType::BACKPACK;
    default: return FMechPart::EType::GUN;
  }
}

// Looks the part up by its UID and judges the type by the catalogue's entry, so the Type carried
// by the reference itself has no influence. Callers may therefore pass a part with nothing but its
// UID filled in.
void CheckPart(const Configs& r, const std::optional<FMechPart>& part, FMechPart::EType type, const std::string& where,
               Problems& out) {
  // An unoccupied place is valid here; a place that must be filled, such as the base of a new
  // mech, needs its own test in the caller.
  if (!part || part->IsEmpty()) return;
  // Without the catalogue every part would look unknown. Run reports the missing catalogue itself,
  // once.
  if (!r.AllMechPartsConfig) return;
  const FMechPart* known = r.AllMechPartsConfig->Find(part->UID);
  if (known == nullptr) {
    out.push_back(where + ": the part '" + part->UID + "' is not in the part catalogue");
  } else if (known->Type != type) {
    out.push_back(where + ": the part '" + part->UID + "' is a " + Davud::TypeName(known->Type) + ", not a " +
                  Davud::TypeName(type));
  }
}

// Compares in both directions: first that every price entry names a part of the right type, then
// that every part of this type has a price entry. The second pass finds parts that were added to
// the part catalogue alone.
void CheckPriceCatalogue(const Configs& r, const HBPlugin::ItemsSO* catalogue, FMechPart::EType type,
                         const std::string& name, Problems& out) {
  if (catalogue == nullptr) {
    out.push_back(name + ": missing");
    return;
  }
  // The prices are checked even when the part catalogue is missing, since CheckPrice needs no
  // catalogue; the identity of the part is then left out.
  for (size_t i = 0; i < catalogue->WithCost.size(); ++i) {
    const HBPlugin::ItemWithPrice& entry = catalogue->WithCost[i];
    const std::string where = name + "." + Index("WithCost", i);
    if (r.AllMechPartsConfig) {
      const FMechPart* part = r.AllMechPartsConfig->Find(entry.Data.UID);
      if (part == nullptr || part->Type != type) {
        out.push_back(where + ": '" + entry.Data.UID + "' is not a " + Davud::TypeName(type) + " of the catalogue");
      }
    }
    // An entry without a cost is accepted. A cost that is present must be a real price, so a free
    // item is written as no cost and not as an amount of 0.
    if (entry.Cost) ContentCheck::CheckPrice(*entry.Cost, where + ".Cost", out);
  }
  if (!r.AllMechPartsConfig) return;
  // ListOf answers with a pointer, and a null list is passed over as having no parts to compare.
  if (const std::vector<FMechPart>* parts = r.AllMechPartsConfig->ListOf(type)) {
    for (const FMechPart& part : *parts) {
      // Empty parts in the list are skipped because they have no UID that a price entry could
      // carry.
      if (!part.IsEmpty() && catalogue->Get(part.UID) == nullptr) {
        out.push_back(name + ": the part '" + part.UID +
                      "' has no price entry (daily deals and the wardrobe need one)");
      }
    }
  }
}

// Used for the loot boxes' reward tables and for the daily deals. An empty table is reported and
// the loop then simply does not run.
void CheckGachaTable(const Configs& r, const HBPlugin::BoxData& table, const std::string& where, Problems& out) {
  if (table.RewardsList.empty()) out.push_back(where + ": the table gives nothing");
  for (size_t i = 0; i < table.RewardsList.size(); ++i) {
    const HBPlugin::GachaItem& entry = table.RewardsList[i];
    const std::string at = where + "." + Index("RewardsList", i);
    if (!entry.Item) {
      out.push_back(at + ": no item");
      // The tests below dereference the item, so an entry without one must be left here.
      continue;
    }
    ContentCheck::CheckItem(r, *entry.Item, at, out);
    if (entry.Weight <= 0) out.push_back(at + ": the weight must be positive");
    // The two ends may be equal: 5 to 5 passes as a fixed amount, 5 to 4 does not. The ranges in
    // RunTasks are stricter and refuse equal ends.
    if (entry.Item->Amount <= 0 || entry.Item->MaxAmount < entry.Item->Amount) {
      out.push_back(at + ": the amount range must be positive and ascending");
    }
  }
}

// Shared by the performance rewards, the leagues and the task reward road, so a rule added here
// applies to all three.
void CheckTrackRewards(const Configs& r, const HBPlugin::ProgressConfigSO& track, const std::string& where,
                       Problems& out) {
  if (track.Levels.empty()) out.push_back(where + ": no levels");
  for (size_t i = 0; i < track.Levels.size(); ++i) {
    // The first level has no predecessor, hence the test of i before i - 1 is read. Equal
    // thresholds count as a problem: 10, 20, 20 reports Levels[2].
    if (i > 0 && track.Levels[i].Required <= track.Levels[i - 1].Required) {
      out.push_back(where + "." + Index("Levels", i) + ": Required must rise from level to level");
    }
    // A level may go without a reward. CheckItem verifies that the reward exists, not that its
    // amount is positive.
    if (track.Levels[i].Reward)
      ContentCheck::CheckItem(r, *track.Levels[i].Reward, where + "." + Index("Levels", i), out);
  }
}

// Checks one combat settings asset wherever a mode refers to it. An asset shared by two stages is
// checked for both, and its problems appear under both paths.
void CheckSettings(const Configs& r, const CombatSettingsSO* settings, const std::string& where, Problems& out) {
  if (settings == nullptr) {
    out.push_back(where + ": the combat settings are missing");
    // Everything below reads the settings, so nothing more can be said about a missing reference.
    return;
  }
  // The path tells where the asset is referred to, the quoted name which asset to open.
  const std::string at = where + " ('" + settings->Name + "')";
  if (settings->SceneNames.empty()) out.push_back(at + ": SceneNames is empty");
  for (const std::string& scene : settings->SceneNames) {
    if (scene.empty()) out.push_back(at + ": a scene name is empty");
  }
  if (settings->AIAvailableSkins.empty()) out.push_back(at + ": AIAvailableSkins is empty");
  for (const std::string& skin : settings->AIAvailableSkins) {
    // A missing skin catalogue is passed over here because Run reports it; otherwise each skin in
    // the list would add a line of its own.
    if (r.MechSkins && r.MechSkins->Get(skin) == nullptr) out.push_back(at + ": the skin '" + skin + "' is unknown");
  }
  // The revive cost is not optional, so an amount of 0 is reported, unlike the absent cost of a
  // price entry.
  ContentCheck::CheckPrice(settings->ReviveCost, at + ".ReviveCost", out);
  for (size_t i = 0; i < settings->CombatReward.size(); ++i) {
    ContentCheck::CheckItem(r, settings->CombatReward[i], at + "." + Index("CombatReward", i), out);
  }
  if (!settings->PerfomanceReward) {
    out.push_back(at + ": PerfomanceReward is missing");
  } else {
    CheckTrackRewards(r, *settings->PerfomanceReward, at + ".PerfomanceReward", out);
  }
  // One lambda serves both lists of forbidden skills; the field name goes into the path so that
  // the lines can be told apart. It too keeps quiet when the skill catalogue is missing.
  const auto checkSkills = [&](const std::vector<std::string>& skills, const char* field) {
    for (const std::string& skill : skills) {
      if (r.AllSkills && r.AllSkills->Get(skill) == nullptr) {
        out.push_back(at + "." + field + ": the skill '" + skill + "' is unknown");
      }
    }
  };
  checkSkills(settings->ForbiddenSkillsForAI, "ForbiddenSkillsForAI");
  checkSkills(settings->ForbiddenSkillsForPlayer, "ForbiddenSkillsForPlayer");
}

}  // namespace

// Tests type, currency and amount together and appends at most one line, which prints the whole
// item. "RATING" is a resource but no currency, so it fails here although CheckItem accepts it.
// MaxAmount is not looked at.
bool ContentCheck::CheckPrice(const HBPlugin::Item& Price, const std::string& Where, Problems& out) {
  if (Price.Type != "Resource" || (Price.UID != "SOFT" && Price.UID != "HARD") || Price.Amount <= 0) {
    out.push_back(Where + ": a price must be a positive amount of \"SOFT\" or \"HARD\", not " + Price.ToString());
    return false;
  }
  return true;
}

// The item's type picks the catalogue in which its UID is looked up. A missing catalogue counts as
// "unknown" here, in contrast to CheckPart and CheckSettings, so one absent catalogue can give
// many lines. Amounts are left to the callers, as a price, a table entry and a task reward have
// different rules for them.
bool ContentCheck::CheckItem(const Configs& r, const HBPlugin::Item& Entry, const std::string& Where, Problems& out) {
  const std::string& type = Entry.Type;
  const std::string& uid = Entry.UID;
  std::string problem;
  if (type == "Resource") {
    // For resources the fixed list in the header is the catalogue, so a new resource must be added
    // to kResources before content can name it.
    if (!Contains(kResources, uid)) problem = "the resource '" + uid + "' is not one the inventory keeps";
  } else if (type == "LootBox") {
    if (!r.LootBoxes || r.LootBoxes->GetBox(uid) == nullptr) problem = "the loot box '" + uid + "' is unknown";
  } else if (type == "MechSkin") {
    if (!r.MechSkins || r.MechSkins->Get(uid) == nullptr) problem = "the skin '" + uid + "' is unknown";
  } else if (type == "WardrobeTab") {
    if (!r.WardrobeTabs || r.WardrobeTabs->Get(uid) == nullptr) problem = "the wardrobe tab '" + uid + "' is unknown";
  } else if (type == "PartBase" || type == "PartCockpit" || type == "PartBackpack" || type == "PartGun") {
    const FMechPart* part = r.AllMechPartsConfig ? r.AllMechPartsConfig->Find(uid) : nullptr;
    if (part == nullptr) {
      problem = "the part '" + uid + "' is not in the part catalogue";
    } else if (part->ItemType() != type) {
      problem = "the part '" + uid + "' is a " + part->ItemType() + ", not a " + type;
    }
  } else {
    problem = "the item type '" + type + "' is not one the game gives";
  }
  // The branches exclude one another, so an item yields at most one line.
  if (problem.empty()) return true;
  out.push_back(Where + ": " + problem);
  return false;
}

// The sections are independent of each other and their order sets only the order of the lines.
// Each one tests its asset for null before reading it.
Problems ContentCheck::Run(const Configs& r) {
  Problems out;

  // The new player.
  if (r.InitialDavud.empty() || r.InitialDavud.front().empty()) out.push_back("InitialDavud: a new mech needs a base");
  // Seven entries give this one line; the loop below ends at six and does not compare the surplus
  // with a part type.
  if (r.InitialDavud.size() > 6) out.push_back("InitialDavud: more than six places");
  for (size_t i = 0; i < r.InitialDavud.size() && i < 6; ++i) {
    // Any place after the first may stay empty. An empty first place has been reported above.
    if (r.InitialDavud[i].empty()) continue;
    // The UID is enough, because CheckPart takes the type from the catalogue.
    Davud::FMechPart named;
    named.UID = r.InitialDavud[i];
    CheckPart(r, named, InitialPlaceType(i), Index("InitialDavud", i), out);
  }
  // Looks at the type alone: a skin with an unknown UID still counts as a skin here, and CheckItem
  // gives the line about its UID.
  bool hasSkin = false;
  for (size_t i = 0; i < r.InitialInventory.size(); ++i) {
    CheckItem(r, r.InitialInventory[i], Index("InitialInventory", i), out);
    hasSkin = hasSkin || r.InitialInventory[i].Type == "MechSkin";
  }
  if (!hasSkin) out.push_back("InitialInventory: a new player needs a skin");

  // Catalogues.
  if (!r.AllMechPartsConfig) out.push_back("AllMechPartsConfig: missing");
  // These lines stand in for the checks that the helpers skip when a catalogue is null. A lookup
  // that is made silent on a missing catalogue needs its line here.
  if (!r.MechPartStatsAndUpgrades) out.push_back("MechPartStatsAndUpgrades: missing");
  if (!r.AllGuns) out.push_back("AllGuns: missing");
  if (!r.AllProjectiles) out.push_back("AllProjectiles: missing");
  if (!r.AllEffects) out.push_back("AllEffects: missing");
  if (!r.AllSkills) out.push_back("AllSkills: missing");
  if (!r.LvlUpConfig) out.push_back("LvlUpConfig: missing");
  CheckPriceCatalogue(r, r.BaseItems.get(), FMechPart::EType::BASE, "BaseItems", out);
  CheckPriceCatalogue(r, r.CockpitsItems.get(), FMechPart::EType::COCKPIT, "CockpitsItems", out);
  CheckPriceCatalogue(r, r.BackpacksItems.get(), FMechPart::EType::BACKPACK, "BackpacksItems", out);
  CheckPriceCatalogue(r, r.GunsItems.get(), FMechPart::EType::GUN, "GunsItems", out);
  // The null test comes first so that WithCost is read only from an existing catalogue.
  if (!r.MechSkins || r.MechSkins->WithCost.empty()) {
    out.push_back("MechSkins: no skins (the first one is every new mech's)");
  } else {
    for (size_t i = 0; i < r.MechSkins->WithCost.size(); ++i) {
      const HBPlugin::ItemWithPrice& skin = r.MechSkins->WithCost[i];
      const std::string where = "MechSkins." + Index("WithCost", i);
      if (skin.Data.Type != "MechSkin") out.push_back(where + ": the type must be \"MechSkin\"");
      if (skin.Cost) CheckPrice(*skin.Cost, where + ".Cost", out);
    }
  }
  if (!r.WardrobeTabs) {
    out.push_back("WardrobeTabs: missing");
  } else {
    // Goes by the tabs the wardrobe asks for, not by the asset's entries, so an additional entry
    // passes unnoticed. The branches give at most one line per tab, and the cost is reached only
    // when the type is right.
    for (const char* tab : kTabs) {
      const HBPlugin::ItemWithPrice* entry = r.WardrobeTabs->Get(tab);
      if (entry == nullptr) {
        out.push_back(std::string("WardrobeTabs: the tab '") + tab + "' is missing");
      } else if (entry->Data.Type != "WardrobeTab") {
        out.push_back(std::string("WardrobeTabs: the tab '") + tab + "' must be of type \"WardrobeTab\"");
      } else if (entry->Cost) {
        CheckPrice(*entry->Cost, std::string("WardrobeTabs.") + tab + ".Cost", out);
      }
    }
  }

  // Modes.
  if (!r.QMConfig) {
    out.push_back("QMConfig: missing");
  } else {
    // A null reference needs no test here: CheckSettings reports it under the path given.
    CheckSettings(r, r.QMConfig->Easy.Get(), "QMConfig.Easy", out);
    CheckSettings(r, r.QMConfig->Medium.Get(), "QMConfig.Medium", out);
    CheckSettings(r, r.QMConfig->Hard.Get(), "QMConfig.Hard", out);
    CheckSettings(r, r.QMConfig->VeryHard.Get(), "QMConfig.VeryHard", out);
  }
  if (!r.BossDuel) {
    out.push_back("BossDuel: missing");
  } else {
    CheckSettings(r, r.BossDuel->CombatSettings.Get(), "BossDuel.CombatSettings", out);
  }
  // Difficulties and chapters may exist without holding a stage, which is why the flattened list
  // is tested and not just the outer one.
  if (!r.Arcade || r.Arcade->AllCombats().empty()) {
    out.push_back("Arcade: no stages");
  } else {
    for (size_t d = 0; d < r.Arcade->AllDifficulties.size(); ++d) {
      const Arcade& difficulty = r.Arcade->AllDifficulties[d];
      if (difficulty.SpriteUID.empty()) out.push_back(Index("Arcade.AllDifficulties", d) + ": no SpriteUID");
      if (difficulty.Chapters.empty()) out.push_back(Index("Arcade.AllDifficulties", d) + ": no chapters");
      for (size_t c = 0; c < difficulty.Chapters.size(); ++c) {
        const ArcadeChapter& chapter = difficulty.Chapters[c];
        // Grows level by level; the second stage of the first chapter ends up as
        // "Arcade.AllDifficulties[0].Chapters[0].Combats[1]".
        const std::string chapterPath = Index("Arcade.AllDifficulties", d) + "." + Index("Chapters", c);
        if (chapter.SpriteUID.empty()) out.push_back(chapterPath + ": no SpriteUID");
        if (chapter.Combats.empty()) out.push_back(chapterPath + ": no stages");
        for (size_t s = 0; s < chapter.Combats.size(); ++s) {
          const ArcadeCombat& stage = chapter.Combats[s];
          const std::string at = chapterPath + "." + Index("Combats", s);
          CheckSettings(r, stage.CombatSettingsSO.Get(), at + ".CombatSettingsSO", out);
          // The class of the asset tells boss-duel settings from plain ones. The cast of a null
          // pointer gives null, so missing settings count as plain.
          const bool bossSettings =
              dynamic_cast<const BossDuelCombatSettingsSO*>(stage.CombatSettingsSO.Get()) != nullptr;
          // Unequal flags catch both mistakes: a BOSS stage with plain settings (true, false) and
          // another stage with boss-duel settings (false, true). The last condition keeps missing
          // settings, already reported by CheckSettings, from giving a second line.
          if ((stage.SubMode == ECombatSubMode::BOSS) != bossSettings && stage.CombatSettingsSO) {
            out.push_back(at + ": a boss stage needs boss-duel settings, and only a boss stage may have them");
          }
          const Davud::FMech& proto = stage.AIPrototype;
          // Each place is held against its own type, so a gun put in the cockpit's place is
          // reported even though its UID is known. Empty places pass.
          CheckPart(r, proto.Base, FMechPart::EType::BASE, at + ".AIPrototype.Base", out);
          CheckPart(r, proto.Cockpit, FMechPart::EType::COCKPIT, at + ".AIPrototype.Cockpit", out);
          CheckPart(r, proto.Backpack, FMechPart::EType::BACKPACK, at + ".AIPrototype.Backpack", out);
          CheckPart(r, proto.LGun, FMechPart::EType::GUN, at + ".AIPrototype.LGun", out);
          CheckPart(r, proto.RGun, FMechPart::EType::GUN, at + ".AIPrototype.RGun", out);
          CheckPart(r, proto.TGun, FMechPart::EType::GUN, at + ".AIPrototype.TGun", out);
          // An empty skin is allowed and is not looked up.
          if (!proto.ActiveSkin.empty() && r.MechSkins && r.MechSkins->Get(proto.ActiveSkin) == nullptr) {
            out.push_back(at + ".AIPrototype: the skin '" + proto.ActiveSkin + "' is unknown");
          }
        }
      }
    }
  }

  // Loot boxes and reward tables.
  if (!r.LootBoxes || r.LootBoxes->LootBoxes.empty()) {
    out.push_back("LootBoxes: no boxes");
  } else {
    for (size_t i = 0; i < r.LootBoxes->LootBoxes.size(); ++i) {
      const HBPlugin::FLootBox& box = r.LootBoxes->LootBoxes[i];
      const std::string at = "LootBoxes." + Index("LootBoxes", i) + " ('" + box.UID + "')";
      if (box.UID.empty()) out.push_back(at + ": no UID");
      if (box.RewardAmount <= 0) out.push_back(at + ": RewardAmount must be positive");
      if (box.OpenConditions.MaxAmount <= 0) out.push_back(at + ": the unlock time must be positive");
      // Asks only whether the box's table exists. The tables themselves are checked in their own
      // loop below, once each, however many boxes share one.
      if (r.LootBoxes->GACHAData.Get(box.GACHAuid) == nullptr) {
        out.push_back(at + ": the reward table '" + box.GACHAuid + "' is missing");
      }
    }
    for (size_t i = 0; i < r.LootBoxes->StoreSettings.Slots.size(); ++i) {
      const auto& slot = r.LootBoxes->StoreSettings.Slots[i];
      // IsFree must come first: slot->UID may be read only for an occupied slot.
      if (!HBPlugin::FLootBoxStore::IsFree(slot) && r.LootBoxes->GetBox(slot->UID) == nullptr) {
        out.push_back("LootBoxes.StoreSettings." + Index("Slots", i) + ": the box '" + slot->UID + "' is unknown");
      }
    }
    // Covers every table of the asset, including those that no box names.
    for (const HBPlugin::BoxData& table : r.LootBoxes->GACHAData.Boxes) {
      CheckGachaTable(r, table, "LootBoxes.GACHAData '" + table.BoxUID + "'", out);
    }
  }
  if (!r.DailyDeals) {
    out.push_back("DailyDeals: missing");
  } else {
    // Both tables are looked up by these fixed names; a table under another name is not examined.
    for (const char* table : {"ADS", "PRICED"}) {
      const HBPlugin::BoxData* data = r.DailyDeals->Get(table);
      const std::string at = std::string("DailyDeals '") + table + "'";
      if (data == nullptr) {
        out.push_back(at + ": missing");
        continue;
      }
      CheckGachaTable(r, *data, at, out);
      for (size_t i = 0; i < data->RewardsList.size(); ++i) {
        const auto& item = data->RewardsList[i].Item;
        // rfind with position 0 tests the beginning of the string: "PartGun" gives 0 and passes,
        // "Resource" gives npos and is reported. An entry without an item has been reported by
        // CheckGachaTable.
        if (item && item->Type.rfind("Part", 0) != 0) {
          out.push_back(at + "." + Index("RewardsList", i) + ": a daily deal must be a part");
        }
      }
    }
  }

  // Shop and sales.
  if (!r.ShopSettings || r.ShopSettings->ShopItems.empty()) {
    out.push_back("ShopSettings: no entries");
  } else {
    for (size_t i = 0; i < r.ShopSettings->ShopItems.size(); ++i) {
      const ShopItemData& entry = r.ShopSettings->ShopItems[i];
      const std::string at = "ShopSettings." + Index("ShopItems", i) + " ('" + entry.UID + "')";
      CheckItem(r, entry.ItemWithPrice.Data, at + ".Data", out);
      // An entry for ads needs no cost, and one it may carry is not checked.
      if (!entry.IsForAds()) {
        if (!entry.ItemWithPrice.Cost) {
          out.push_back(at + ": no cost");
        } else {
          CheckPrice(*entry.ItemWithPrice.Cost, at + ".Cost", out);
        }
      }
    }
  }
  if (!r.AllSales || r.AllSales->AllSales.empty()) {
    out.push_back("AllSales: no sales");
  } else {
    for (const HBPlugin::FSaleData& sale : r.AllSales->AllSales) {
      const std::string at = "AllSales '" + sale.UID + "'";
      for (size_t i = 0; i < sale.SalesContent.size(); ++i) {
        CheckItem(r, sale.SalesContent[i], at + "." + Index("SalesContent", i), out);
      }
      CheckPrice(sale.Cost, at + ".Cost", out);
    }
  }

  // Leagues.
  if (!r.Leagues || !r.Leagues->HasTable() || r.Leagues->LeagueTable.size() < r.Leagues->Leagues.size()) {
    out.push_back("Leagues: every league needs a track with its own range");
  }
  // Kept apart from the test above so that the tracks are still checked when the table is at
  // fault.
  if (r.Leagues) {
    for (size_t i = 0; i < r.Leagues->Leagues.size(); ++i) {
      const auto& league = r.Leagues->Leagues[i];
      const std::string at = "Leagues." + Index("Leagues", i);
      if (!league) {
        out.push_back(at + ": the track is missing");
        continue;
      }
      // The number in the key starts at 1 while the index starts at 0: Leagues[0] must have
      // "League_1". Moving a league in the list therefore means changing its key too.
      if (league->Key != "League_" + std::to_string(i + 1)) {
        out.push_back(at + ": the track's Key must be \"League_" + std::to_string(i + 1) +
                      "\" (the rating road reads the league's number from it)");
      }
      if (league->ProgressItem.Type != "Resource" || league->ProgressItem.UID != "RATING") {
        out.push_back(at + ": a league tracks the \"RATING\" resource");
      }
      CheckTrackRewards(r, *league, at, out);
    }
  }
  return out;
}

// Works on a task asset handed in separately; the registry serves only to look up the rewards of
// the road.
Problems ContentCheck::RunTasks(const Configs& r, const HBPlugin::TaskConfigSO& Tasks) {
  Problems out;
  if (Tasks.AvailableTasks.empty()) out.push_back("Tasks: no task can be offered");
  for (size_t i = 0; i < Tasks.AllTasks.size(); ++i) {
    const HBPlugin::FTask& task = Tasks.AllTasks[i];
    const std::string at = "Tasks." + Index("AllTasks", i) + " ('" + task.UID + "')";
    if (!Contains(kTaskKinds, task.ImplUID)) out.push_back(at + ": the kind '" + task.ImplUID + "' is unknown");
    // The null test guards the reads after it. With the upper bound excluded, 3 to 4 is the
    // smallest valid range from 3 and can only give 3, while 3 to 3 holds no value and is
    // reported.
    if (!task.Progress || task.Progress->MaxAmount <= task.Progress->Amount || task.Progress->Amount <= 0) {
      out.push_back(at + ": the target range must be positive and ascending (upper bound excluded)");
    } else if (task.ImplUID == "CombatResult") {
      // In a battle task the item's Type carries the mode and its UID what is counted, so this
      // Progress is not an item that CheckItem would accept.
      const std::string& mode = task.Progress->Type;
      const std::string& count = task.Progress->UID;
      if ((mode != "QM" && mode != "ARCADE") || (count != "Play" && count != "Win" && count != "Kill")) {
        out.push_back(at + ": a battle task counts \"Play\", \"Win\" or \"Kill\" of \"QM\" or \"ARCADE\"");
      }
    } else if (task.ImplUID == "ResReceive" || task.ImplUID == "ResSpend") {
      if (task.Progress->UID != "SOFT" && task.Progress->UID != "HARD") {
        out.push_back(at + ": a resource task counts \"SOFT\" or \"HARD\"");
      }
    }
    // The reward follows the same strict range rule as the target: 10 to 10 is reported, 10 to 11
    // passes.
    if (!task.Reward || task.Reward->Type != "Resource" || task.Reward->UID != "TASK_POINTS" ||
        task.Reward->Amount <= 0 || task.Reward->MaxAmount <= task.Reward->Amount) {
      out.push_back(at + ": the reward must be a positive, ascending range of \"TASK_POINTS\"");
    }
  }
  for (const std::string& uid : Tasks.FirstTasksPack) {
    if (Tasks.GetPrototype(uid) == nullptr) out.push_back("Tasks.FirstTasksPack: the task '" + uid + "' is unknown");
  }
  if (Tasks.TasksDifficultiesBlueprint.empty()) out.push_back("Tasks.TasksDifficultiesBlueprint: a day has no tasks");
  // A difficulty listed twice in the blueprint is checked twice and can give the same line twice.
  for (const HBPlugin::FTask::EDifficulty difficulty : Tasks.TasksDifficultiesBlueprint) {
    const glm::vec2 multiplier = Tasks.GetMultiplier(difficulty);
    // Written as a negation so that a NaN multiplier, for which every comparison is false, is
    // reported as well.
    if (!(multiplier.x > 0.0f && multiplier.y > 0.0f)) {
      out.push_back("Tasks.DifficultyMultipliers: the difficulty " + std::to_string(static_cast<int>(difficulty)) +
                    " of the blueprint has no positive multipliers");
    }
  }
  CheckTrackRewards(r, Tasks.RewardRoadConfig, "Tasks.RewardRoadConfig", out);
  // CheckTrackRewards does not look at the key of a track, so the road's is tested here.
  if (Tasks.RewardRoadConfig.Key.empty()) out.push_back("Tasks.RewardRoadConfig: no save key");
  return out;
}

// Compares the id list with the box catalogue in both directions. The first loop judges each
// entry, the second looks for boxes that no entry named.
Problems ContentCheck::RunNotifications(const Configs& r, const std::vector<Notifications::BoxReminderId>& Ids,
                                        int FirstId, int LastId) {
  Problems out;
  if (!r.LootBoxes) {
    out.push_back("Notifications: there is no loot-box catalogue to check the box reminders against");
    return out;
  }
  const auto inCatalogue = [&r](const std::string& uid) {
    return std::any_of(r.LootBoxes->LootBoxes.begin(), r.LootBoxes->LootBoxes.end(),
                       [&uid](const HBPlugin::FLootBox& box) { return box.UID == uid; });
  };
  // Remembers the first box that took each id, for the message about a clash; `named` collects the
  // boxes seen so far.
  std::map<int, std::string> byId;
  std::set<std::string> named;
  for (size_t i = 0; i < Ids.size(); ++i) {
    const Notifications::BoxReminderId& entry = Ids[i];
    const std::string at = "Notifications." + Index("BoxReminderIds", i) + " ('" + entry.UID + "')";
    if (!inCatalogue(entry.UID)) out.push_back(at + ": the loot box '" + entry.UID + "' is unknown");
    // insert reports false in `second` when the box was already in the set.
    if (!named.insert(entry.UID).second) out.push_back(at + ": the box has an id already");
    // Both ends belong to the range.
    if (entry.Id < FirstId || entry.Id > LastId) {
      out.push_back(at + ": the id " + std::to_string(entry.Id) + " is outside " + std::to_string(FirstId) + ".." +
                    std::to_string(LastId));
    }
    // emplace leaves an existing entry untouched, so with one id for three boxes the second and
    // the third are both reported against the first.
    const auto [known, added] = byId.emplace(entry.Id, entry.UID);
    if (!added) {
      out.push_back(at + ": the id " + std::to_string(entry.Id) + " is '" + known->second +
                    "''s too, so one reminder would replace the other");
    }
  }
  for (const HBPlugin::FLootBox& box : r.LootBoxes->LootBoxes) {
    // An entry with a bad id still counts as naming its box, which keeps one mistake from being
    // reported here again.
    if (named.count(box.UID) == 0) {
      out.push_back("Notifications: the loot box '" + box.UID +
                    "' has no reminder id of its own (it would share the ready-boxes reminder)");
    }
  }
  return out;
}

// Needs no registry, since CheckPrice knows the currencies by itself.
Problems ContentCheck::RunSupplyPoint(const SupplyPointSO& SupplyPoint) {
  Problems out;
  if (SupplyPoint.TotalSkills < 1) out.push_back("SupplyPoint.TotalSkills: the point offers no skill");
  CheckPrice(SupplyPoint.HealCost, "SupplyPoint.HealCost", out);
  CheckPrice(SupplyPoint.SkillCost, "SupplyPoint.SkillCost", out);
  return out;
}

}  // namespace QV
