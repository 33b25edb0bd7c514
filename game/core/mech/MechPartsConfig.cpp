/*
 * Holds the authored part lists and derives the lookup tables from them. Loading reads the lists
 * from JSON and then builds the tables; copying takes over the lists and rebuilds the tables for
 * the new object. Lookups by UID, kind or rarity go through the tables, while random draws scan
 * the authored lists directly. The tables store pointers into the lists, so a change to a list
 * calls for OnEnable before the next lookup.
 */
#include "game/core/mech/MechPartsConfig.h"

#include <climits>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/core/catalog/CatalogJson.h"

namespace Davud {
namespace {

// Pairs a list with its name for log messages and the kind its parts are expected to have.
struct AuthoredList {
  const char* Name;
  const std::vector<FMechPart>* Parts;
  FMechPart::EType Kind;
};

// Shared last step of both RandomPart overloads. The empty check comes first because there would
// be no valid index to draw. The drawn number is used directly as an index, which relies on Range
// leaving out its upper bound.
std::optional<FMechPart> DrawCopy(const std::vector<const FMechPart*>& candidates) {
  if (candidates.empty()) return std::nullopt;
  const int count = candidates.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(candidates.size());
  return *candidates[static_cast<size_t>(engine::Random::Range(0, count))];
}

}  // namespace

// Copying the tables would leave them pointing at the source's parts, so just the lists are
// copied.
MechPartsConfig::MechPartsConfig(const MechPartsConfig& other)
    : Bases(other.Bases), Cockpits(other.Cockpits), Guns(other.Guns), Backpacks(other.Backpacks) {
  BuildTables(false);
}

MechPartsConfig& MechPartsConfig::operator=(const MechPartsConfig& other) {
  if (this != &other) {
    Bases = other.Bases;
    Cockpits = other.Cockpits;
    Guns = other.Guns;
    Backpacks = other.Backpacks;
    // Must follow the list assignments, since these may move or replace the parts that the old
    // tables point at.
    BuildTables(false);
  }
  return *this;
}

void MechPartsConfig::OnEnable() { BuildTables(true); }

void MechPartsConfig::BuildTables(bool report) {
  // Clearing first makes repeated calls safe to make: without it the kind and rarity lists would
  // collect their parts twice.
  byUID_.clear();
  byType_.clear();
  byRarity_.clear();
  // This order decides which duplicate keeps the UID: one used in both Bases and Guns resolves to
  // the Bases entry.
  const AuthoredList lists[] = {{"Bases", &Bases, FMechPart::EType::BASE},
                                {"Cockpits", &Cockpits, FMechPart::EType::COCKPIT},
                                {"Guns", &Guns, FMechPart::EType::GUN},
                                {"Backpacks", &Backpacks, FMechPart::EType::BACKPACK}};
  for (const AuthoredList& list : lists) {
    for (size_t i = 0; i < list.Parts->size(); ++i) {
      const FMechPart& part = (*list.Parts)[i];
      const std::string where = "MechPartsConfig: " + QV::CatalogJson::EntryPath(list.Name, i) + " '" + part.UID + "' ";
      if (part.UID.empty()) {
        if (report) engine::Log::Warning(where + "has no UID and is left out");
        continue;
      }
      // emplace leaves an existing key alone, so the first part stays. It stands before the report
      // test so that quiet rebuilds fill the table too.
      if (!byUID_.emplace(part.UID, &part).second && report) {
        // The spelling is the message's established text; log watchers match it as it is.
        engine::Log::Error("Duplicaates Mech Part UID! " + part.UID);
      }
      // The remaining checks just log; they don't change what goes into the tables.
      if (!report) continue;
      if (part.Type != list.Kind) {
        engine::Log::Warning(where + "is of kind " + TypeName(part.Type) + " in the list of " + TypeName(list.Kind) +
                             "; lookups by kind use its own kind");
      }
      if (part.Type == FMechPart::EType::GUN && part.Stats.empty()) {
        engine::Log::Warning(where + "is a gun without Stats, so it names no gun record");
      }
      if (part.Lvl < 1) engine::Log::Warning(where + "has a level below 1");
    }
  }
  // Kind and rarity tables keep every part with a UID, duplicates included, in the same order.
  for (const AuthoredList& list : lists) {
    for (const FMechPart& part : *list.Parts) {
      if (part.UID.empty()) continue;
      // Filed under the part's own kind: a GUN authored in Bases is found by Get(GUN), yet
      // RandomPart(BASE) can draw it, as that reads the list.
      byType_[part.Type].push_back(&part);
      byRarity_[part.Rarity].push_back(&part);
    }
  }
}

std::optional<FMechPart> MechPartsConfig::Get(std::string_view uid) const {
  const FMechPart* part = Find(uid);
  if (part == nullptr) return std::nullopt;
  return *part;
}

const FMechPart* MechPartsConfig::Find(std::string_view uid) const {
  if (uid.empty()) return nullptr;
  // The map's std::less<> comparator lets a string_view be looked up without building a
  // std::string.
  const auto found = byUID_.find(uid);
  return found == byUID_.end() ? nullptr : found->second;
}

const MechPartsConfig::PartList* MechPartsConfig::Get(FMechPart::EType Type) const {
  // Uses find because operator[] would insert an empty list and isn't available in a const method.
  const auto found = byType_.find(Type);
  return found == byType_.end() ? nullptr : &found->second;
}

const MechPartsConfig::PartList* MechPartsConfig::Get(FMechPart::ERarity Rarity) const {
  const auto found = byRarity_.find(Rarity);
  return found == byRarity_.end() ? nullptr : &found->second;
}

const std::vector<FMechPart>* MechPartsConfig::ListOf(FMechPart::EType Type) const {
  switch (Type) {
    case FMechPart::EType::BASE: return &Bases;
    case FMechPart::EType::COCKPIT: return &Cockpits;
    case FMechPart::EType::BACKPACK: return &Backpacks;
    case FMechPart::EType::GUN: return &Guns;
    case FMechPart::EType::OTHER: break;
  }
  return nullptr;
}

std::optional<FMechPart> MechPartsConfig::RandomPart(FMechPart::EType Type) const {
  const std::vector<FMechPart>* list = ListOf(Type);
  if (list == nullptr) return std::nullopt;
  // Only real parts are drawn: an empty entry of the list would otherwise hand out no part.
  std::vector<const FMechPart*> candidates;
  for (const FMechPart& part : *list) {
    if (!part.UID.empty()) candidates.push_back(&part);
  }
  return DrawCopy(candidates);
}

std::optional<FMechPart> MechPartsConfig::RandomPart(FMechPart::EType Type, FMechPart::ERarity Rarity) const {
  const std::vector<FMechPart>* list = ListOf(Type);
  if (list == nullptr) return std::nullopt;
  std::vector<const FMechPart*> candidates;
  for (const FMechPart& part : *list) {
    // There is no fallback to another rarity here; a caller that gets none has to choose a
    // substitute itself.
    if (!part.UID.empty() && part.Rarity == Rarity) candidates.push_back(&part);
  }
  return DrawCopy(candidates);
}

bool MechPartsConfig::FromJson(const engine::Json& json, MechPartsConfig& out, std::string& error) {
  // A failed read returns before the tables are rebuilt, so `out` should not be used for lookups
  // then.
  if (!QV::CatalogJson::Read(json, out, error, "MechPartsConfig")) return false;
  out.OnEnable();
  return true;
}

}  // namespace Davud
