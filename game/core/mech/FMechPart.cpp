/*
 * Answers questions about one mech part by combining its own fields with the registry installed at
 * the moment of the call. Bonus stats, upgrade prices and gun data go through
 * MechRegistry::Current(), so results can change when another registry is installed. Damage and
 * range follow a chain from the first stat's UID to a gun record, then to the projectile of its
 * first shot; a missing link ends in 0 or SHORT.
 */
#include "game/core/mech/FMechPart.h"

#include <cmath>
#include <limits>

#include "game/core/mech/MechRegistry.h"

namespace Davud {

std::string FMechPart::ItemType() const {
  switch (Type) {
    case EType::COCKPIT: return "PartCockpit";
    case EType::BACKPACK: return "PartBackpack";
    case EType::GUN: return "PartGun";
    case EType::BASE:
    case EType::OTHER: break;
  }
  return "PartBase";
}

HBPlugin::Item FMechPart::AsItem() const { return HBPlugin::Item(ItemType(), UID, 1, Lvl); }

// Works on a copy, so bonus items don't end up in the saved Stats. Own items come first, and
// GetDamage depends on that order.
std::vector<HBPlugin::Item> FMechPart::GetStats() const {
  std::vector<HBPlugin::Item> stats = Stats;
  if (auto bonus = GetBonusStats()) stats.insert(stats.end(), bonus->begin(), bonus->end());
  return stats;
}

std::optional<std::vector<HBPlugin::Item>> FMechPart::GetBonusStats() const {
  return MechRegistry::Current().GetBonusStatsByPartType(*this);
}

int FMechPart::GetUpRequirements() const { return MechRegistry::Current().GetUpRequirements(*this); }

HBPlugin::Item FMechPart::GetUpCost() const { return MechRegistry::Current().GetUpCost(*this); }

const QV::FGun* FMechPart::GetGunData() const {
  // The emptiness check must come before front(), which is undefined on an empty list.
  if (Type != EType::GUN || Stats.empty()) return nullptr;
  return MechRegistry::Current().GetGunData(Stats.front().UID);
}

float FMechPart::GetBaseDamage() const {
  const QV::FGun* gun = GetGunData();
  if (gun == nullptr || gun->Shots.empty()) return 0.0f;
  const QV::FProjectile* projectile = MechRegistry::Current().GetProjectile(gun->Shots.front().BulletUID);
  if (projectile == nullptr) return 0.0f;
  // Each shot counts with the first shot's projectile: Damage 10 and three shots give 30.
  return projectile->Damage * static_cast<float>(gun->Shots.size());
}

float FMechPart::GetDamage() const {
  for (const HBPlugin::Item& item : GetStats()) {
    // The first match wins and nothing is summed: an own DMG of -20 followed by a bonus DMG of -5
    // gives -20.
    if (item.Type == "Stats" && item.UID == "DMG") return static_cast<float>(item.Amount);
  }
  return 0.0f;
}

// The division drops the remainder before the conversion: a base health of 100 gives 33, not
// 33.33.
float FMechPart::GetHealth() const { return static_cast<float>(MechRegistry::Current().GetBaseHealth() / 3); }

QV::FGun::ERange FMechPart::GetRangeEnum() const {
  const QV::FGun* gun = GetGunData();
  if (gun == nullptr || gun->Shots.empty()) return QV::FGun::ERange::SHORT;
  const QV::FProjectile* projectile = MechRegistry::Current().GetProjectile(gun->Shots.front().BulletUID);
  if (projectile == nullptr) return QV::FGun::ERange::SHORT;
  const float maxRange = MechRegistry::Current().MaxGunRange();
  // Without a positive longest range every reaching gun counts as the longest there is.
  float ratio = 0.0f;
  if (maxRange > 0.0f) {
    ratio = projectile->Range / maxRange;
  } else if (projectile->Range > 0.0f) {
    ratio = std::numeric_limits<float>::infinity();
  }
  // The bounds are strict, so a range of 12.5 against a longest of 25 gives 0.5 and lands in
  // NORMAL. The infinite ratio from above ends here as VERY_LONG.
  if (ratio > 0.75f) return QV::FGun::ERange::VERY_LONG;
  if (ratio > 0.5f) return QV::FGun::ERange::LONG;
  if (ratio > 0.25f) return QV::FGun::ERange::NORMAL;
  return QV::FGun::ERange::SHORT;
}

const char* RarityName(FMechPart::ERarity Rarity) {
  switch (Rarity) {
    case FMechPart::ERarity::COMMON: return "COMMON";
    case FMechPart::ERarity::UNCOMMON: return "UNCOMMON";
    case FMechPart::ERarity::RARE: return "RARE";
    case FMechPart::ERarity::EPIC: return "EPIC";
    case FMechPart::ERarity::LEGENDARY: return "LEGENDARY";
    case FMechPart::ERarity::O_GO_GO: return "O_GO_GO";
  }
  return "UNKNOWN";
}

const char* TypeName(FMechPart::EType Type) {
  switch (Type) {
    case FMechPart::EType::BASE: return "BASE";
    case FMechPart::EType::COCKPIT: return "COCKPIT";
    case FMechPart::EType::BACKPACK: return "BACKPACK";
    case FMechPart::EType::GUN: return "GUN";
    case FMechPart::EType::OTHER: return "OTHER";
  }
  return "UNKNOWN";
}

}  // namespace Davud
