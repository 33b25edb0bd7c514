/*
 * Keeps one process-wide pointer to the installed registry and supplies the answers used when
 * there is none. Current() picks between the two on each call, so callers get a usable reference
 * without a null check. The base class methods double as defaults for an implementation that
 * leaves some of them out.
 */
#include "game/core/mech/MechRegistry.h"

namespace Davud {
namespace {

// Not owned: destroying the registry while it is still installed would leave this dangling.
const MechRegistry* installed = nullptr;

}  // namespace

std::optional<FMechPart> MechRegistry::GetRndPart(FMechPart::EType) const { return std::nullopt; }
std::optional<FMechPart> MechRegistry::GetRndPartOfRarity(FMechPart::EType, FMechPart::ERarity) const {
  return std::nullopt;
}
std::optional<FMechPart> MechRegistry::GetMechPartInfo(std::string_view) const { return std::nullopt; }
std::optional<FMechPart> MechRegistry::GetInitialPart(int) const { return std::nullopt; }
std::optional<std::vector<HBPlugin::Item>> MechRegistry::GetBonusStatsByPartType(const FMechPart&) const {
  return std::nullopt;
}
// FMechPart::GetHealth divides this by 3, so a part then has health 1.
int MechRegistry::GetBaseHealth() const { return 3; }
int MechRegistry::GetUpRequirements(const FMechPart&) const { return 44; }
HBPlugin::Item MechRegistry::GetUpCost(const FMechPart&) const {
  return HBPlugin::Item("Resource", "HARD", 9999999, 0);
}
const QV::FGun* MechRegistry::GetGunData(std::string_view) const { return &PlaceholderGun(); }
const QV::FProjectile* MechRegistry::GetProjectile(std::string_view) const { return nullptr; }
float MechRegistry::MaxGunRange() const { return 25.0f; }
std::string MechRegistry::GetDefaultSkin() const { return "T_Davud_Honey"; }
bool MechRegistry::HasSkin(std::string_view) const { return false; }
bool MechRegistry::HasSkinCatalogue() const { return false; }

const MechRegistry& MechRegistry::Current() { return installed != nullptr ? *installed : NoRegistry(); }

bool MechRegistry::IsInstalled() { return installed != nullptr; }

const MechRegistry* MechRegistry::Install(const MechRegistry* registry) {
  const MechRegistry* previous = installed;
  installed = registry;
  // Handing back the old pointer lets nested scopes restore it, provided they end in reverse
  // order.
  return previous;
}

const MechRegistry& MechRegistry::NoRegistry() {
  static const MechRegistry none;
  return none;
}

const QV::FGun& MechRegistry::PlaceholderGun() {
  // Built once on the first call and kept until the program ends, so GetGunData can hand out its
  // address.
  static const QV::FGun gun = [] {
    QV::FGun g;
    g.ID = "NONE";
    g.Type = QV::FGun::EType::MELEE;
    g.FireCooldown = 5.0f;
    g.DamageMF = 0.0f;
    QV::FShotData shot;
    shot.BulletUID = "NoWeapon";
    g.Shots.push_back(shot);
    return g;
  }();
  return gun;
}

}  // namespace Davud
