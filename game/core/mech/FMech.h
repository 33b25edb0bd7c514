#pragma once
// A whole mech: six part places, any of which may be empty (a usable mech needs a base), and its
// skin. A mech owns its parts by value, so a copy shares nothing with its source.
//
// Places in the order the model walks them: Base, Cockpit, Backpack, LGun, TGun, RGun.

#include <optional>
#include <string>
#include <string_view>

#include "framework/items/ItemStore.h"
#include "game/core/mech/FMechPart.h"
#include "game/core/mech/MechSlot.h"

namespace Davud {

class FMech {
 public:
  using Place = std::optional<FMechPart>;

  Place Base;
  Place Cockpit;
  Place Backpack;
  Place LGun;
  Place RGun;
  Place TGun;
  /// UID of a skin of the registry's skin catalogue.
  std::string ActiveSkin;

  /// All places empty, no skin.
  FMech() = default;

  /// A new profile's mech: the registry's initial parts by index (0 base, 1 cockpit, 2 backpack,
  /// 3 top gun, 4 left gun, 5 right gun; a missing one leaves its place empty) and the default skin.
  static FMech New();
  /// Random catalogue parts in every place (all three guns when the catalogue has guns); skin
  /// `MatUID`, or the default skin when empty.
  static FMech Random(std::string_view MatUID);
  /// An opponent's mech from a prototype: each place from SetPartFromPrototype, then an empty
  /// place filled with FillEmptyPartWithChance (chance 100 for base and cockpit, so those are
  /// always filled when the catalogue has such parts; `FillEmptySlotChance` for backpack and
  /// guns). Skin `MatUID`, or the default skin when empty. None for a null prototype.
  static std::optional<FMech> RandomFromPrototype(const FMech* Prototype, std::string_view MatUID,
                                                  int FillEmptySlotChance, float BetterRarityChance);
  /// A random catalogue part of the prototype part's kind and of its rarity, raised by one step
  /// (COMMON to EPIC only) when a uniform draw in [0, 100] falls below `BetterRarityChance`; a
  /// copy of the prototype part when the catalogue has none such. None for an empty prototype part.
  static Place SetPartFromPrototype(const Place& ProtoPart, float BetterRarityChance);
  /// Fills an empty place with a random catalogue part of `Type` when a uniform integer in
  /// [0, 100) is below `Chance`. A filled place is never touched.
  static void FillEmptyPartWithChance(Place& Part, FMechPart::EType Type, int Chance);
  /// The rarity step of SetPartFromPrototype alone.
  static int GeneratePartRarityFromChance(int OriginalRarity, float BetterRarrityChance);

  /// Stores a copy in the place of its kind: a gun to RGun for index 1, LGun for -1, TGun for any
  /// other. An empty part or one of kind OTHER changes nothing.
  void SetPart(const FMechPart& NewPart, int GunIndex);
  /// Empties the place of a kind (gun places by gun index, as SetPart). Stats are always computed
  /// from the places, so nothing stale remains.
  void RemovePart(FMechPart::EType Type, int GunIndex);
  /// UID of the part of that kind; for guns `GunSlot` is a gun index: 1 RGun, 0 TGun, any other
  /// LGun. Empty when the place is empty or the kind is OTHER.
  std::string GetCurrentUID(FMechPart::EType Type, int GunSlot) const;
  /// The part of that kind; for guns L gives LGun, R gives RGun, any other slot TGun. Null for an
  /// empty place or kind OTHER.
  const FMechPart* GetPart(FMechPart::EType Type, EMechSlot ParentSlot) const;
  FMechPart* GetPart(FMechPart::EType Type, EMechSlot ParentSlot);
  /// The place itself (null for OTHER), by the same rule as GetPart.
  Place* GetPlace(FMechPart::EType Type, EMechSlot ParentSlot);
  /// The part of `MechPartData`'s kind at the slot of gun index `GunSlot` exists and has its UID.
  bool IsEquippedPart(const FMechPart& MechPartData, int GunSlot) const;

  /// The summed stats of all present parts (Base, Cockpit, Backpack, LGun, TGun, RGun): items of
  /// equal type and UID add their amounts (negative ones too; sums saturate), the first item's
  /// MaxAmount is kept. A new store each call.
  HBPlugin::ItemStore GetStats() const;

  /// Brings a loaded mech in line with the catalogue: each known part becomes a fresh catalogue
  /// copy keeping its saved level (unknown parts stay as saved); an empty skin becomes the default
  /// skin, and so does one the skin catalogue lacks, but only while a skin catalogue is loaded.
  void ValidateParts();
  /// The step of ValidateParts for one place.
  static void ValidatePart(Place& Part);

  /// Sum of the levels of the present parts (held at INT_MAX).
  int GetLevel() const;
  /// The part's level, 0 for none.
  static int GetLevel(const FMechPart* Part);
  /// Number of filled places, 0 to 6.
  int PartsAmount() const;

  friend bool operator==(const FMech&, const FMech&) = default;

  /// Saved form: the six places by name (null when empty), then ActiveSkin.
  template <class V>
  void Fields(V& v) {
    v("Base", Base);
    v("Cockpit", Cockpit);
    v("Backpack", Backpack);
    v("LGun", LGun);
    v("RGun", RGun);
    v("TGun", TGun);
    v("ActiveSkin", ActiveSkin);
  }
};

}  // namespace Davud
