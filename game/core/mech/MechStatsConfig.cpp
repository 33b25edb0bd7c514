/*
 * Loads the upgrade and bonus numbers of mech parts from JSON and works out, for one part, the
 * cards, the price and the bonus stats. FromJson fills a staging struct first, converts its
 * curves, moves the lists over and ends with Validate. The two upgrade queries use the part's
 * rarity as a list index and its level as the curve's input. GetBonusStats picks its templates by
 * kind instead, and takes base health from the current MechRegistry, not from this object's field.
 */
#include "game/core/mech/MechStatsConfig.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/math/MathUtil.h"
#include "game/core/catalog/CatalogJson.h"
#include "game/core/mech/MechRegistry.h"

namespace Davud {
namespace {

// Counts the rarities only while O_GO_GO stays the last value and the values run from 0 without
// gaps.
constexpr int kRarityCount = static_cast<int>(FMechPart::ERarity::O_GO_GO) + 1;

// CubicFunction carries its own nlohmann readers; this mirror lets the file go through the same
// lenient, path-reporting reader as every other field.
struct CurveForm {
  float A = 0.0f, B = 0.0f, C = 0.0f, D = 0.0f;
  // The reader calls this with a visitor that pairs each JSON key with its member, so the strings
  // must match the file's keys exactly.
  template <class V>
  void Fields(V& v) {
    v("A", A);
    v("B", B);
    v("C", C);
    v("D", D);
  }
};

// Staging copy of the whole file: the target config is written only after the read has succeeded.
struct StatsFile {
  int BaseHealth = 0;
  float MaxGunRange = 0.0f;
  std::vector<CurveForm> UpRequirements, UpCost;
  std::vector<float> BonusByRarity;
  std::vector<HBPlugin::Item> BaseBonus, CockpitBonus, BackpackBonus, GunBonus;
  template <class V>
  void Fields(V& v) {
    v("BaseHealth", BaseHealth);
    v("MaxGunRange", MaxGunRange);
    v("UpRequirements", UpRequirements);
    v("UpCost", UpCost);
    v("BonusByRarity", BonusByRarity);
    v("BaseBonus", BaseBonus);
    v("CockpitBonus", CockpitBonus);
    v("BackpackBonus", BackpackBonus);
    v("GunBonus", GunBonus);
  }
};

// Keeps the order of the list, because a curve's position is the rarity it belongs to.
std::vector<HBPlugin::CubicFunction> ToCurves(const std::vector<CurveForm>& forms) {
  std::vector<HBPlugin::CubicFunction> curves;
  curves.reserve(forms.size());
  for (const CurveForm& f : forms) curves.push_back(HBPlugin::CubicFunction{f.A, f.B, f.C, f.D});
  return curves;
}

/// The curve of a rarity; null for a rarity outside the list (negative values included).
const HBPlugin::CubicFunction* CurveOf(const std::vector<HBPlugin::CubicFunction>& curves, FMechPart::ERarity rarity) {
  const int index = static_cast<int>(rarity);
  if (index < 0 || static_cast<size_t>(index) >= curves.size()) return nullptr;
  // Points into the config's own vector, so it is good only until that list is changed or
  // destroyed.
  return &curves[static_cast<size_t>(index)];
}

// Accepts null so that both error paths can log the part without testing it first.
std::string Describe(const FMechPart* part) {
  if (part == nullptr) return "null";
  return "'" + part->UID + "' " + RarityName(part->Rarity) + " level " + std::to_string(part->Lvl);
}

}  // namespace

int MechStatsConfig::GetUpRequirements(const FMechPart* Part) const {
  // A null part and a rarity without a curve both end as a null curve and share the fallback
  // below.
  const HBPlugin::CubicFunction* curve = Part != nullptr ? CurveOf(UpRequirements, Part->Rarity) : nullptr;
  if (curve == nullptr) {
    engine::Log::Error("GetUpRequirements(" + Describe(Part) + ") ->Something went wrong here!");
    return 44;
  }
  // RoundToInt saturates, so a huge level or a steep curve cannot make the conversion undefined.
  return engine::MathUtil::RoundToInt(curve->Value(static_cast<float>(Part->Lvl)));
}

HBPlugin::Item MechStatsConfig::GetUpCost(const FMechPart* Part) const {
  const HBPlugin::CubicFunction* curve = Part != nullptr ? CurveOf(UpCost, Part->Rarity) : nullptr;
  if (curve == nullptr) {
    engine::Log::Error("GetUpCost(" + Describe(Part) + ") ->Something went wrong here!");
    return HBPlugin::Item("Resource", "HARD", 9999999, 0);
  }
  // Compares enum order, so a rarity inserted before RARE would be paid in SOFT and one after it
  // in HARD.
  const bool soft = static_cast<int>(Part->Rarity) <= static_cast<int>(FMechPart::ERarity::RARE);
  return HBPlugin::Item("Resource", soft ? "SOFT" : "HARD",
                        engine::MathUtil::RoundToInt(curve->Value(static_cast<float>(Part->Lvl))), 0);
}

const std::vector<HBPlugin::Item>* MechStatsConfig::BonusTemplates(FMechPart::EType Type) const {
  switch (Type) {
    case FMechPart::EType::BASE: return &BaseBonus;
    case FMechPart::EType::COCKPIT: return &CockpitBonus;
    case FMechPart::EType::BACKPACK: return &BackpackBonus;
    case FMechPart::EType::GUN: return &GunBonus;
    case FMechPart::EType::OTHER: break;
  }
  return nullptr;
}

std::optional<std::vector<HBPlugin::Item>> MechStatsConfig::GetBonusStats(const FMechPart* Part) const {
  if (Part == nullptr) return std::nullopt;
  const std::vector<HBPlugin::Item>* templates = BonusTemplates(Part->Type);
  // An empty list gives no value rather than an empty vector, so a returned bonus has at least one
  // item.
  if (templates == nullptr || templates->empty()) return std::nullopt;
  const int index = static_cast<int>(Part->Rarity);
  // A rarity beyond the list gets factor 0, which the next test turns into no bonus.
  const float factor = index >= 0 && static_cast<size_t>(index) < BonusByRarity.size()
                           ? BonusByRarity[static_cast<size_t>(index)]
                           : 0.0f;
  // Written as a negation so that NaN, which fails every comparison, is turned away along with
  // zero and negatives.
  if (!(factor > 0.0f)) return std::nullopt;

  // Single precision throughout, as the values were tuned; rounding saturates.
  const float scale = factor * static_cast<float>(Part->Lvl) + 1.0f;
  std::vector<HBPlugin::Item> bonus;
  bonus.reserve(templates->size());
  for (const HBPlugin::Item& item : *templates) {
    // Works on a copy; scaling the template itself would compound the bonus with each call.
    HBPlugin::Item copy = item;
    if (copy.Type == "Stats" && copy.UID == "HP") {
      // The integer division drops the remainder before scaling: base health 100 gives 33, and
      // with factor 0.5 at level 2 the scale is 2, so the bonus is 66, not 67.
      const int third = MechRegistry::Current().GetBaseHealth() / 3;
      copy.Amount = engine::MathUtil::RoundToInt(scale * static_cast<float>(third));
    } else if (copy.Type == "Stats" && copy.UID == "DMG") {
      copy.Amount = engine::MathUtil::RoundToInt(scale * Part->GetBaseDamage());
    }
    // Templates other than HP and DMG pass through with their authored amount.
    bonus.push_back(std::move(copy));
  }
  return bonus;
}

void MechStatsConfig::Validate() const {
  const auto shortList = [](const char* field, size_t size) {
    // With 4 entries, for example, rarities 0 to 3 have a curve and those from 4 up reach the
    // fallback values.
    if (size < static_cast<size_t>(kRarityCount)) {
      engine::Log::Warning("MechStatsConfig: " + std::string(field) + " has " + std::to_string(size) +
                           " entries for 6 rarities; parts of the missing rarities cannot be upgraded");
    }
  };
  // BonusByRarity is not held to this length, since a missing factor simply means no bonus.
  shortList("UpRequirements", UpRequirements.size());
  shortList("UpCost", UpCost.size());
  if (BaseHealth <= 0) engine::Log::Warning("MechStatsConfig: BaseHealth is not positive; bonus health is 0 or less");
  // The negated test catches NaN as well as zero and negatives; infinity passes it and needs the
  // second test.
  if (!(MaxGunRange > 0.0f) || !std::isfinite(MaxGunRange)) {
    engine::Log::Warning("MechStatsConfig: MaxGunRange is not a positive number; every gun reads as the longest");
  }
  for (size_t i = 0; i < BonusByRarity.size(); ++i) {
    if (!std::isfinite(BonusByRarity[i])) {
      engine::Log::Warning("MechStatsConfig: " + QV::CatalogJson::EntryPath("BonusByRarity", i) + " is not finite");
    }
  }
}

bool MechStatsConfig::FromJson(const engine::Json& json, MechStatsConfig& out, std::string& error) {
  StatsFile file;
  // On failure `out` keeps its former values.
  if (!QV::CatalogJson::Read(json, file, error, "MechStatsConfig")) return false;
  out.BaseHealth = file.BaseHealth;
  out.MaxGunRange = file.MaxGunRange;
  out.UpRequirements = ToCurves(file.UpRequirements);
  out.UpCost = ToCurves(file.UpCost);
  out.BonusByRarity = std::move(file.BonusByRarity);
  out.BaseBonus = std::move(file.BaseBonus);
  out.CockpitBonus = std::move(file.CockpitBonus);
  out.BackpackBonus = std::move(file.BackpackBonus);
  out.GunBonus = std::move(file.GunBonus);
  // Runs last because it checks the values just stored; its warnings do not change the result.
  out.Validate();
  return true;
}

}  // namespace Davud
