/*
 * Builds, edits and checks a mech made of six optional part places and a skin. The factories and
 * validation take parts and skins from the current MechRegistry, so it must be installed with the
 * wanted catalogues before they run. Editing and lookup by kind go through GetPlace, which turns a
 * part kind and slot into the member that holds it.
 */
#include "game/core/mech/FMech.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/core/mech/ExtensionMethods.h"
#include "game/core/mech/MechRegistry.h"

namespace Davud {
namespace {

// The highest rarity that can still rise by one step; anything above it stays as it is.
constexpr int kRarityTopForRaise = static_cast<int>(FMechPart::ERarity::EPIC);

}  // namespace

// The indexes follow the registry's initial part list, where the top gun (3) comes before the left
// (4) and right (5). A place stays empty when the registry has no part for its index.
FMech FMech::New() {
  const MechRegistry& registry = MechRegistry::Current();
  FMech mech;
  mech.Base = registry.GetInitialPart(0);
  mech.Cockpit = registry.GetInitialPart(1);
  mech.Backpack = registry.GetInitialPart(2);
  mech.TGun = registry.GetInitialPart(3);
  mech.LGun = registry.GetInitialPart(4);
  mech.RGun = registry.GetInitialPart(5);
  mech.ActiveSkin = registry.GetDefaultSkin();
  return mech;
}

FMech FMech::Random(std::string_view MatUID) {
  const MechRegistry& registry = MechRegistry::Current();
  FMech mech;
  // The draw order is fixed so a seed gives the same mech everywhere.
  mech.Base = registry.GetRndPart(FMechPart::EType::BASE);
  mech.Cockpit = registry.GetRndPart(FMechPart::EType::COCKPIT);
  mech.Backpack = registry.GetRndPart(FMechPart::EType::BACKPACK);
  mech.LGun = registry.GetRndPart(FMechPart::EType::GUN);
  mech.TGun = registry.GetRndPart(FMechPart::EType::GUN);
  mech.RGun = registry.GetRndPart(FMechPart::EType::GUN);
  mech.ActiveSkin = MatUID.empty() ? registry.GetDefaultSkin() : std::string(MatUID);
  return mech;
}

// Makes a variation of a prototype, place by place; a null prototype gives none. Base and cockpit
// are always offered a random part when empty, the backpack and guns only by FillEmptySlotChance.
std::optional<FMech> FMech::RandomFromPrototype(const FMech* Prototype, std::string_view MatUID,
                                                int FillEmptySlotChance, float BetterRarityChance) {
  if (Prototype == nullptr) return std::nullopt;
  FMech mech;
  struct Step {
    Place FMech::*Field;
    FMechPart::EType Kind;
    bool AlwaysFill;
  };
  // Pointers to members let one loop treat all six places alike. The row order is also the order
  // of the random draws, so moving a row changes the mech a seed produces.
  static constexpr std::array<Step, 6> kSteps = {{{&FMech::Base, FMechPart::EType::BASE, true},
                                                  {&FMech::Cockpit, FMechPart::EType::COCKPIT, true},
                                                  {&FMech::Backpack, FMechPart::EType::BACKPACK, false},
                                                  {&FMech::LGun, FMechPart::EType::GUN, false},
                                                  {&FMech::TGun, FMechPart::EType::GUN, false},
                                                  {&FMech::RGun, FMechPart::EType::GUN, false}}};
  for (const Step& step : kSteps) {
    Place& place = mech.*step.Field;
    place = SetPartFromPrototype(Prototype->*step.Field, BetterRarityChance);
    // Acts only on a place the step above left empty, so a part drawn from the prototype is never
    // replaced.
    FillEmptyPartWithChance(place, step.Kind, step.AlwaysFill ? 100 : FillEmptySlotChance);
  }
  mech.ActiveSkin = MatUID.empty() ? MechRegistry::Current().GetDefaultSkin() : std::string(MatUID);
  return mech;
}

// Draws another part of the same kind, perhaps one rarity higher. If the registry has none of that
// rarity, the prototype's own part is kept, so a filled place never ends up empty. A prototype
// part without a UID counts as an empty place.
FMech::Place FMech::SetPartFromPrototype(const Place& ProtoPart, float BetterRarityChance) {
  if (!ProtoPart || ProtoPart->UID.empty()) return std::nullopt;
  const int rarity = GeneratePartRarityFromChance(static_cast<int>(ProtoPart->Rarity), BetterRarityChance);
  Place drawn = MechRegistry::Current().GetRndPartOfRarity(ProtoPart->Type, static_cast<FMechPart::ERarity>(rarity));
  if (drawn) return drawn;
  return ProtoPart;
}

// A filled place uses no random number, while an empty one uses one even at chance 100. The place
// can stay empty after a successful roll if the registry has no part of that kind.
void FMech::FillEmptyPartWithChance(Place& Part, FMechPart::EType Type, int Chance) {
  if (Part) return;
  if (engine::Random::Range(0, 100) < Chance) Part = MechRegistry::Current().GetRndPart(Type);
}

int FMech::GeneratePartRarityFromChance(int OriginalRarity, float BetterRarrityChance) {
  // The draw is made only for rarities that can rise, so LEGENDARY and O_GO_GO parts use no
  // random numbers at all.
  if (OriginalRarity <= kRarityTopForRaise && engine::Random::Range(0.0f, 100.0f) < BetterRarrityChance) {
    return OriginalRarity + 1;
  }
  return OriginalRarity;
}

// The pointer leads into this mech and is valid only as long as it lives. The slot matters for
// guns alone, and any slot but L and R means the top gun; OTHER has no place and gives null.
FMech::Place* FMech::GetPlace(FMechPart::EType Type, EMechSlot ParentSlot) {
  switch (Type) {
    case FMechPart::EType::BASE: return &Base;
    case FMechPart::EType::COCKPIT: return &Cockpit;
    case FMechPart::EType::BACKPACK: return &Backpack;
    case FMechPart::EType::GUN:
      if (ParentSlot == EMechSlot::L) return &LGun;
      if (ParentSlot == EMechSlot::R) return &RGun;
      return &TGun;
    case FMechPart::EType::OTHER: break;
  }
  return nullptr;
}

// A part without a UID is ignored, so this cannot clear a place; RemovePart does that. For a gun,
// index 1 fills the right place, while 7 becomes NONE and so fills the top one.
void FMech::SetPart(const FMechPart& NewPart, int GunIndex) {
  if (NewPart.UID.empty()) return;
  // SetPart's rule sends any index but 1 and -1 to the top gun, which is GetGunESlot's NONE too.
  Place* place = GetPlace(NewPart.Type, ExtensionMethods::GetGunESlot(GunIndex));
  if (place != nullptr) *place = NewPart;
}

void FMech::RemovePart(FMechPart::EType Type, int GunIndex) {
  Place* place = GetPlace(Type, ExtensionMethods::GetGunESlot(GunIndex));
  if (place != nullptr) place->reset();
}

std::string FMech::GetCurrentUID(FMechPart::EType Type, int GunSlot) const {
  const Place* place = nullptr;
  switch (Type) {
    case FMechPart::EType::BASE: place = &Base; break;
    case FMechPart::EType::COCKPIT: place = &Cockpit; break;
    case FMechPart::EType::BACKPACK: place = &Backpack; break;
    case FMechPart::EType::GUN: place = GunSlot == 1 ? &RGun : GunSlot == 0 ? &TGun : &LGun; break;
    case FMechPart::EType::OTHER: break;
  }
  return place != nullptr && *place ? (*place)->UID : std::string();
}

const FMechPart* FMech::GetPart(FMechPart::EType Type, EMechSlot ParentSlot) const {
  // GetPlace is not const because it hands out writable places, but it changes nothing itself, and
  // the result is returned as const again.
  const Place* place = const_cast<FMech*>(this)->GetPlace(Type, ParentSlot);
  return place != nullptr && *place ? &**place : nullptr;
}

FMechPart* FMech::GetPart(FMechPart::EType Type, EMechSlot ParentSlot) {
  Place* place = GetPlace(Type, ParentSlot);
  return place != nullptr && *place ? &**place : nullptr;
}

// Compares UIDs only, so a copy at another level still counts as equipped.
bool FMech::IsEquippedPart(const FMechPart& MechPartData, int GunSlot) const {
  const FMechPart* equipped = GetPart(MechPartData.Type, ExtensionMethods::GetGunESlot(GunSlot));
  return equipped != nullptr && equipped->UID == MechPartData.UID;
}

HBPlugin::ItemStore FMech::GetStats() const {
  HBPlugin::ItemStore store;
  for (const Place* place : {&Base, &Cockpit, &Backpack, &LGun, &TGun, &RGun}) {
    if (!*place) continue;
    for (const HBPlugin::Item& item : (*place)->GetStats()) {
      if (item.Type.empty() || item.UID.empty()) continue;
      store.Add(item, false);  // a new store: no subscribers to tell
    }
  }
  return store;
}

// Meant for a mech from saved data: parts are refreshed first, then the skin is replaced by the
// default if it is empty or unknown.
void FMech::ValidateParts() {
  for (Place* place : {&Base, &Cockpit, &Backpack, &LGun, &TGun, &RGun}) ValidatePart(*place);
  const MechRegistry& registry = MechRegistry::Current();
  // Only a loaded skin catalogue can say that a saved skin no longer exists.
  if (ActiveSkin.empty() || (registry.HasSkinCatalogue() && !registry.HasSkin(ActiveSkin))) {
    ActiveSkin = registry.GetDefaultSkin();
  }
}

// Takes the part's data from the registry again, so a saved part follows catalogue changes, and
// keeps only the saved level. A part the registry does not know keeps its saved data.
void FMech::ValidatePart(Place& Part) {
  if (!Part) return;
  int level = Part->Lvl;
  if (level < 1) {
    // A level below 1 has no upgrade step and would price the next one from a negative curve.
    engine::Log::Warning("FMech: part '" + Part->UID + "' was saved at level " + std::to_string(level) +
                         "; it is read as level 1");
    level = 1;
  }
  if (std::optional<FMechPart> fresh = MechRegistry::Current().GetMechPartInfo(Part->UID)) {
    Part = std::move(fresh);
  }
  // Written last because the refresh replaces the whole part, level included: a part saved at
  // level 7 is still 7 afterwards, and one saved at -2 becomes 1.
  Part->Lvl = level;
}

// Sums the levels of all places, an empty one adding 0: three parts at levels 4, 2 and 1 give 7.
int FMech::GetLevel() const {
  int level = 0;
  for (const Place* place : {&Base, &Cockpit, &Backpack, &LGun, &RGun, &TGun}) {
    level = HBPlugin::SaturatingAdd(level, GetLevel(place->has_value() ? &**place : nullptr));
  }
  return level;
}

int FMech::GetLevel(const FMechPart* Part) { return Part != nullptr ? Part->Lvl : 0; }

// Counts places that hold a part, from 0 to 6, whether or not the part has a UID.
int FMech::PartsAmount() const {
  int count = 0;
  for (const Place* place : {&Base, &Cockpit, &Backpack, &LGun, &RGun, &TGun}) {
    if (*place) ++count;
  }
  return count;
}

}  // namespace Davud
