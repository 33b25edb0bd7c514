/*
 * Answers the mech model's questions from whichever catalogue assets are set. Most methods test
 * their own asset pointer on each call and hand over to the MechRegistry base when it is null, so
 * assets can be set one by one and take effect at once. An asset that is set has the final word:
 * when it finds nothing, that result is returned and the base is not asked.
 */
#include "game/core/mech/CatalogMechRegistry.h"

namespace Davud {

std::optional<FMechPart> CatalogMechRegistry::GetRndPart(FMechPart::EType Type) const {
  return Parts != nullptr ? Parts->RandomPart(Type) : MechRegistry::GetRndPart(Type);
}

std::optional<FMechPart> CatalogMechRegistry::GetRndPartOfRarity(FMechPart::EType Type,
                                                                 FMechPart::ERarity Rarity) const {
  return Parts != nullptr ? Parts->RandomPart(Type, Rarity) : MechRegistry::GetRndPartOfRarity(Type, Rarity);
}

std::optional<FMechPart> CatalogMechRegistry::GetMechPartInfo(std::string_view uid) const {
  return Parts != nullptr ? Parts->Get(uid) : MechRegistry::GetMechPartInfo(uid);
}

std::optional<FMechPart> CatalogMechRegistry::GetInitialPart(int index) const {
  // The UID list and the parts catalogue are needed together, so the base answers if either is
  // null. Once both are set, a bad index or an empty UID means an empty place and not a fallback:
  // with six UIDs, index 6 gives none.
  if (InitialDavud == nullptr || Parts == nullptr) return MechRegistry::GetInitialPart(index);
  if (index < 0 || static_cast<size_t>(index) >= InitialDavud->size()) return std::nullopt;
  const std::string& uid = (*InitialDavud)[static_cast<size_t>(index)];
  if (uid.empty()) return std::nullopt;
  return Parts->Get(uid);
}

std::optional<std::vector<HBPlugin::Item>> CatalogMechRegistry::GetBonusStatsByPartType(const FMechPart& Part) const {
  return Stats != nullptr ? Stats->GetBonusStats(Part) : MechRegistry::GetBonusStatsByPartType(Part);
}

int CatalogMechRegistry::GetBaseHealth() const {
  return Stats != nullptr ? Stats->BaseHealth : MechRegistry::GetBaseHealth();
}

int CatalogMechRegistry::GetUpRequirements(const FMechPart& Part) const {
  return Stats != nullptr ? Stats->GetUpRequirements(Part) : MechRegistry::GetUpRequirements(Part);
}

HBPlugin::Item CatalogMechRegistry::GetUpCost(const FMechPart& Part) const {
  return Stats != nullptr ? Stats->GetUpCost(Part) : MechRegistry::GetUpCost(Part);
}

const QV::FGun* CatalogMechRegistry::GetGunData(std::string_view uid) const {
  return Guns != nullptr ? Guns->Get(uid) : MechRegistry::GetGunData(uid);
}

const QV::FProjectile* CatalogMechRegistry::GetProjectile(std::string_view uid) const {
  return Projectiles != nullptr ? Projectiles->Get(uid) : MechRegistry::GetProjectile(uid);
}

float CatalogMechRegistry::MaxGunRange() const {
  return Stats != nullptr ? Stats->MaxGunRange : MechRegistry::MaxGunRange();
}

// Unlike the other lookups, this one also falls back when the catalogue is set but empty or its
// first entry has no UID, so a half-filled catalogue does not yield an empty skin name.
std::string CatalogMechRegistry::GetDefaultSkin() const {
  if (MechSkins == nullptr || MechSkins->WithCost.empty() || MechSkins->WithCost.front().Data.UID.empty()) {
    return MechRegistry::GetDefaultSkin();
  }
  return MechSkins->WithCost.front().Data.UID;
}

// No fallback here: without a catalogue every skin is unknown. Ask HasSkinCatalogue first to tell
// a missing skin from a missing catalogue, as FMech::ValidateParts does.
bool CatalogMechRegistry::HasSkin(std::string_view uid) const {
  if (MechSkins == nullptr || uid.empty()) return false;
  for (const HBPlugin::ItemWithPrice& skin : MechSkins->WithCost) {
    if (skin.Data.UID == uid) return true;
  }
  return false;
}

bool CatalogMechRegistry::HasSkinCatalogue() const { return MechSkins != nullptr && !MechSkins->WithCost.empty(); }

}  // namespace Davud
