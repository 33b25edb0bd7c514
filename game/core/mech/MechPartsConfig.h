#pragma once
// The part catalogue: one authored list per kind, and three lookup tables (by UID, kind and
// rarity) built once when the asset loads. The tables point at the catalogue's own parts; every
// read that hands a single part to game code returns a copy.
//
// JSON form: {"Bases": [FMechPart, ...], "Cockpits": [...], "Guns": [...], "Backpacks": [...]};
// a null entry is an empty place and is skipped.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/Json.h"
#include "game/core/mech/FMechPart.h"

namespace Davud {

class MechPartsConfig {
 public:
  /// Parts of one kind or rarity, in authoring order (Bases, Cockpits, Guns, Backpacks).
  using PartList = std::vector<const FMechPart*>;

  std::vector<FMechPart> Bases;
  std::vector<FMechPart> Cockpits;
  std::vector<FMechPart> Guns;
  std::vector<FMechPart> Backpacks;

  MechPartsConfig() = default;
  /// Copies rebuild their own tables, so they never point into the source.
  MechPartsConfig(const MechPartsConfig& other);
  MechPartsConfig& operator=(const MechPartsConfig& other);
  MechPartsConfig(MechPartsConfig&&) noexcept = default;
  MechPartsConfig& operator=(MechPartsConfig&&) noexcept = default;
  ~MechPartsConfig() = default;

  /// Builds ByUID, then ByType, then ByRarity from Bases, Cockpits, Guns, Backpacks in that order,
  /// skipping parts without UID. A UID met again logs "Duplicaates Mech Part UID! " + UID: the
  /// first keeps the key, and the later part stays in the kind and rarity tables. A part whose
  /// kind differs from its list is warned about (tables use its own kind). Call again after
  /// changing the lists.
  void OnEnable();

  /// A copy of the part of that UID; none for an empty or unknown UID.
  std::optional<FMechPart> Get(std::string_view uid) const;
  /// The catalogue's own part of that UID (no copy); null for an empty or unknown UID.
  const FMechPart* Find(std::string_view uid) const;
  /// The catalogue's parts of that kind / rarity (live, not copies); null when none.
  const PartList* Get(FMechPart::EType Type) const;
  const PartList* Get(FMechPart::ERarity Rarity) const;

  /// A copy of a part drawn uniformly from the authored list of that kind; none for OTHER or a
  /// list without parts.
  std::optional<FMechPart> RandomPart(FMechPart::EType Type) const;
  /// The same among the parts of that list with that rarity; none when there are none.
  std::optional<FMechPart> RandomPart(FMechPart::EType Type, FMechPart::ERarity Rarity) const;

  /// The authored list of a kind; null for OTHER.
  const std::vector<FMechPart>* ListOf(FMechPart::EType Type) const;

  /// The registry's reader (CatalogJson rules), then OnEnable.
  static bool FromJson(const engine::Json& json, MechPartsConfig& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("Bases", Bases);
    v("Cockpits", Cockpits);
    v("Guns", Guns);
    v("Backpacks", Backpacks);
  }

 private:
  /// `report` logs the authoring slips; copies rebuild quietly.
  void BuildTables(bool report);

  std::map<std::string, const FMechPart*, std::less<>> byUID_;
  std::map<FMechPart::EType, PartList> byType_;
  std::map<FMechPart::ERarity, PartList> byRarity_;
};

}  // namespace Davud
