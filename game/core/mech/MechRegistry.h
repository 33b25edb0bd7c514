#pragma once
// What the mech model asks of the configuration registry, as one narrow interface. The base class
// answers as the game does when no registry exists (no parts, 44 cards, a price nobody can pay,
// base health 3, a placeholder gun, gun range 25, the skin "T_Davud_Honey"); the registry installs
// an implementation that answers from its assets (CatalogMechRegistry is one), and uninstalls it
// before it goes. The model reads MechRegistry::Current() at each call and keeps nothing.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/items/Item.h"
#include "game/core/catalog/FGun.h"
#include "game/core/catalog/FProjectile.h"
#include "game/core/mech/FMechPart.h"

namespace Davud {

class MechRegistry {
 public:
  MechRegistry() = default;
  MechRegistry(const MechRegistry&) = delete;
  MechRegistry& operator=(const MechRegistry&) = delete;
  virtual ~MechRegistry() = default;

  /// A random catalogue part of the kind; none without a registry.
  virtual std::optional<FMechPart> GetRndPart(FMechPart::EType Type) const;
  /// A random catalogue part of the kind and rarity; none without a registry.
  virtual std::optional<FMechPart> GetRndPartOfRarity(FMechPart::EType Type, FMechPart::ERarity Rarity) const;
  /// A copy of the catalogue part of that UID; none without a registry.
  virtual std::optional<FMechPart> GetMechPartInfo(std::string_view uid) const;
  /// A copy of the initial mech's part at that index; none without a registry.
  virtual std::optional<FMechPart> GetInitialPart(int index) const;
  /// The part's bonus stats; none without a registry.
  virtual std::optional<std::vector<HBPlugin::Item>> GetBonusStatsByPartType(const FMechPart& Part) const;
  /// 3 without a registry.
  virtual int GetBaseHealth() const;
  /// 44 without a registry.
  virtual int GetUpRequirements(const FMechPart& Part) const;
  /// ("Resource", "HARD", 9999999, 0) without a registry.
  virtual HBPlugin::Item GetUpCost(const FMechPart& Part) const;
  /// The gun of that ID (null when none); without a registry the placeholder gun ("NONE", MELEE,
  /// FireCooldown 5, one shot of "NoWeapon", all else zero).
  virtual const QV::FGun* GetGunData(std::string_view uid) const;
  /// The projectile of that UID; null without a registry.
  virtual const QV::FProjectile* GetProjectile(std::string_view uid) const;
  /// 25 without a registry.
  virtual float MaxGunRange() const;
  /// "T_Davud_Honey" without a registry.
  virtual std::string GetDefaultSkin() const;
  /// Whether the skin catalogue has that skin; false without a registry.
  virtual bool HasSkin(std::string_view uid) const;
  /// Whether a skin catalogue with at least one skin is loaded, so that HasSkin can be trusted
  /// to say a skin does not exist; false without a registry. Nothing deletes or replaces a
  /// player's skin while this is false.
  virtual bool HasSkinCatalogue() const;

  /// The installed registry, or the no-registry answers.
  static const MechRegistry& Current();
  /// Whether one is installed.
  static bool IsInstalled();
  /// Installs `registry` (null uninstalls); returns the one it replaces. The caller keeps
  /// ownership and must uninstall before destroying it.
  static const MechRegistry* Install(const MechRegistry* registry);
  /// The no-registry answers themselves.
  static const MechRegistry& NoRegistry();
  /// The placeholder gun of the no-registry answers.
  static const QV::FGun& PlaceholderGun();
};

/// Installs a registry for a scope and puts back the previous one after.
class ScopedMechRegistry {
 public:
  explicit ScopedMechRegistry(const MechRegistry& registry) : previous_(MechRegistry::Install(&registry)) {}
  ~ScopedMechRegistry() { MechRegistry::Install(previous_); }
  ScopedMechRegistry(const ScopedMechRegistry&) = delete;
  ScopedMechRegistry& operator=(const ScopedMechRegistry&) = delete;

 private:
  const MechRegistry* previous_;
};

}  // namespace Davud
