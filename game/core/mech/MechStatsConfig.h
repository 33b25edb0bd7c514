#pragma once
// Part statistics and upgrade economy: the curves that price a part's next level by rarity, and
// the bonus stats a part gains with rarity and level.
//
// JSON form: {"BaseHealth": int, "MaxGunRange": float, "UpRequirements": [{"A","B","C","D"}, ...],
// "UpCost": [...], "BonusByRarity": [float, ...], "BaseBonus": [Item, ...], "CockpitBonus": [...],
// "BackpackBonus": [...], "GunBonus": [...]}; the per-rarity lists are indexed by
// FMechPart::ERarity.

#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "framework/items/Item.h"
#include "framework/utils/CubicFunction.h"
#include "game/core/mech/FMechPart.h"

namespace Davud {

class MechStatsConfig {
 public:
  /// Health scale of the bonus "HP" stat (its integer third is used).
  int BaseHealth = 0;
  /// The range a gun's range class is measured against.
  float MaxGunRange = 0.0f;
  /// Cards needed to go from level n to n + 1, as a curve of n, by rarity.
  std::vector<HBPlugin::CubicFunction> UpRequirements;
  /// Price of that upgrade, as a curve of n, by rarity.
  std::vector<HBPlugin::CubicFunction> UpCost;
  /// Bonus factor by rarity; a rarity without a positive factor has no bonus stats.
  std::vector<float> BonusByRarity;
  /// Bonus stat templates by kind.
  std::vector<HBPlugin::Item> BaseBonus, CockpitBonus, BackpackBonus, GunBonus;

  /// Cards for the part's next level: the rarity's curve at Lvl rounded to nearest, ties to even
  /// (saturating). No part or no curve: 44, with the error
  /// "GetUpRequirements({part}) ->Something went wrong here!".
  int GetUpRequirements(const FMechPart* Part) const;
  int GetUpRequirements(const FMechPart& Part) const { return GetUpRequirements(&Part); }

  /// Price of the part's next level: ("Resource", "SOFT" for COMMON to RARE or "HARD" for EPIC and
  /// above, the rarity's curve at Lvl rounded as above, 0). No part or no curve: ("Resource",
  /// "HARD", 9999999, 0) with an error naming the part.
  HBPlugin::Item GetUpCost(const FMechPart* Part) const;
  HBPlugin::Item GetUpCost(const FMechPart& Part) const { return GetUpCost(&Part); }

  /// Copies of the kind's templates with f = BonusByRarity[Rarity]: "Stats"/"HP" becomes
  /// round((f * Lvl + 1) * h) with h = the registry's base health / 3 (integers), "Stats"/"DMG"
  /// round((f * Lvl + 1) * the part's base damage), in single precision, ties to even. None for
  /// no part, kind OTHER, an empty template list, or f not above 0.
  std::optional<std::vector<HBPlugin::Item>> GetBonusStats(const FMechPart* Part) const;
  std::optional<std::vector<HBPlugin::Item>> GetBonusStats(const FMechPart& Part) const { return GetBonusStats(&Part); }

  /// The template list of a kind; null for OTHER.
  const std::vector<HBPlugin::Item>* BonusTemplates(FMechPart::EType Type) const;

  /// Logs (does not refuse) authoring slips: a per-rarity list shorter than the rarities, a
  /// non-positive base health or gun range.
  void Validate() const;

  /// The registry's reader (CatalogJson rules), then Validate.
  static bool FromJson(const engine::Json& json, MechStatsConfig& out, std::string& error);
};

}  // namespace Davud
