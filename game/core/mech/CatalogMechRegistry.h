#pragma once
// The mech model's registry answers taken from the catalogue assets themselves: what the
// configuration registry's accessors give when it exists. The registry can hold one of these,
// point it at its assets and install it (MechRegistry::Install); tests do the same with their own
// catalogues. An asset left null answers as if there were no registry for that question.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/items/ItemsSO.h"
#include "game/core/catalog/GunsSO.h"
#include "game/core/catalog/ProjectilesSO.h"
#include "game/core/mech/MechPartsConfig.h"
#include "game/core/mech/MechRegistry.h"
#include "game/core/mech/MechStatsConfig.h"

namespace Davud {

class CatalogMechRegistry : public MechRegistry {
 public:
  /// Not owned; each must outlive the registry's installation.
  const MechPartsConfig* Parts = nullptr;
  const MechStatsConfig* Stats = nullptr;
  const QV::GunsSO* Guns = nullptr;
  const QV::ProjectilesSO* Projectiles = nullptr;
  /// Part UIDs of a new player's mech: 0 base, 1 cockpit, 2 backpack, 3 top, 4 left, 5 right gun.
  const std::vector<std::string>* InitialDavud = nullptr;
  /// The skin catalogue; its first entry is the default skin.
  const HBPlugin::ItemsSO* MechSkins = nullptr;

  std::optional<FMechPart> GetRndPart(FMechPart::EType Type) const override;
  std::optional<FMechPart> GetRndPartOfRarity(FMechPart::EType Type, FMechPart::ERarity Rarity) const override;
  std::optional<FMechPart> GetMechPartInfo(std::string_view uid) const override;
  /// Index lookup in InitialDavud; an empty or missing UID, or one the catalogue lacks, gives none.
  std::optional<FMechPart> GetInitialPart(int index) const override;
  std::optional<std::vector<HBPlugin::Item>> GetBonusStatsByPartType(const FMechPart& Part) const override;
  int GetBaseHealth() const override;
  int GetUpRequirements(const FMechPart& Part) const override;
  HBPlugin::Item GetUpCost(const FMechPart& Part) const override;
  /// The catalogue's gun; null when none has that ID.
  const QV::FGun* GetGunData(std::string_view uid) const override;
  const QV::FProjectile* GetProjectile(std::string_view uid) const override;
  float MaxGunRange() const override;
  /// The first skin entry's UID; "T_Davud_Honey" when there is none.
  std::string GetDefaultSkin() const override;
  bool HasSkin(std::string_view uid) const override;
  /// MechSkins is set and holds a skin.
  bool HasSkinCatalogue() const override;
};

}  // namespace Davud
