#pragma once
// One mech part: a catalogue entry, or a player's copy of one with its own level. Parts are
// values: every copy is deep (its `Stats` list included), and every catalogue read hands out a
// copy, so game code may change a part's level or stats without touching the catalogue.
//
// The operations that need configuration (bonus stats, upgrade prices, gun data) read it through
// MechRegistry::Current(), which answers with fixed fallbacks when no registry is installed.

#include <optional>
#include <string>
#include <vector>

#include "framework/items/Item.h"
#include "game/core/catalog/FGun.h"

namespace Davud {

struct FMechPart {
  enum class EType : int { BASE = 0, COCKPIT = 1, BACKPACK = 2, GUN = 3, OTHER = 4 };
  /// Also the index into every per-rarity list of MechStatsConfig.
  enum class ERarity : int { COMMON = 0, UNCOMMON = 1, RARE = 2, EPIC = 3, LEGENDARY = 4, O_GO_GO = 5 };

  /// Catalogue key and inventory item UID. A part without one counts as no part.
  std::string UID;
  EType Type = EType::BASE;
  ERarity Rarity = ERarity::COMMON;
  /// File name of the part's template.
  std::string VisualID;
  /// 1 unless set; a player's part keeps it equal to its inventory item's MaxAmount.
  int Lvl = 1;
  /// Own stats: "Stats" items "HP" and "DMG" (damage negative), "Effect" items naming an effect
  /// applied at battle start; for a gun the first item's UID names its gun record.
  std::vector<HBPlugin::Item> Stats;

  /// True when the part has no UID.
  bool IsEmpty() const { return UID.empty(); }

  /// Inventory item type: "PartCockpit", "PartBackpack", "PartGun", else "PartBase" (OTHER too).
  std::string ItemType() const;
  /// The part as inventory item: (ItemType, UID, 1, Lvl).
  HBPlugin::Item AsItem() const;

  /// Own stats followed by the bonus stats (when any).
  std::vector<HBPlugin::Item> GetStats() const;
  /// The registry's bonus stats for this part (MechStatsConfig::GetBonusStats); none without one.
  std::optional<std::vector<HBPlugin::Item>> GetBonusStats() const;
  /// Cards needed for the next level; 44 without a registry.
  int GetUpRequirements() const;
  /// Price of the next level; ("Resource", "HARD", 9999999, 0) without a registry.
  HBPlugin::Item GetUpCost() const;

  /// For a GUN part with stats: the registry's gun named by the first stat's UID. Null for other
  /// kinds, no stats, or an unknown gun; the registry's placeholder gun without a registry.
  const QV::FGun* GetGunData() const;
  /// First shot's projectile damage times the number of shots; 0 without gun, shots or projectile.
  float GetBaseDamage() const;
  /// Amount of the first "Stats"/"DMG" item of GetStats(); 0 when none.
  float GetDamage() const;
  /// The registry's base health divided by 3 in integers, as a float.
  float GetHealth() const;
  /// Range class: first shot's projectile range over the registry's MaxGunRange, above 0.75
  /// VERY_LONG, above 0.5 LONG, above 0.25 NORMAL, else SHORT (also without gun data).
  QV::FGun::ERange GetRangeEnum() const;

  friend bool operator==(const FMechPart&, const FMechPart&) = default;

  /// Saved form: the fields by name, enumerations as numbers, and the read-only ItemType, which
  /// is written and ignored when read.
  template <class V>
  void Fields(V& v) {
    v("UID", UID);
    v("Type", Type);
    v("Rarity", Rarity);
    v("VisualID", VisualID);
    v("Lvl", Lvl);
    v("Stats", Stats);
    std::string itemType = ItemType();
    v("ItemType", itemType);
  }
};

/// "COMMON" ... "O_GO_GO"; "UNKNOWN" outside the enumeration.
const char* RarityName(FMechPart::ERarity Rarity);
/// "BASE" ... "OTHER"; "UNKNOWN" outside the enumeration.
const char* TypeName(FMechPart::EType Type);

}  // namespace Davud
