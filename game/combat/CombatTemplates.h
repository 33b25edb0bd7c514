#pragma once
// The battle's templates built in code: the pawn, every projectile (tag = its UID), the explosion
// "RocketExplosion", the "Mine", the pickups, the floating "DamageHPVisual" and the small visual
// effects the battle places by tag, and the invisibility material (the pool's material 0).

#include <string>

#include "engine/assets/Template.h"

namespace engine {
class AssetRegistry;
class GameObject;
}  // namespace engine
namespace HBPlugin {
class TheObjectPool;
}

namespace QV {

class PickupItem;
class ProjectilesSO;
struct FProjectile;

class CombatTemplates {
 public:
  CombatTemplates() = delete;

  /// The visual effects placed by tag.
  static constexpr const char* kVisualTags[] = {"VFX_CHDeath",     "BP_VFX_Hurt", "BP_VFX_Heal",  "VFX_Invulnerability",
                                                "VFX_SlowingDown", "VFX_Dash",    "VFX_XPPickup", "DamageHPVisual",
                                                "VFX_LvlUp"};
  static constexpr const char* kExplosion = "RocketExplosion";
  static constexpr const char* kMine = "Mine";
  /// The experience pickup the arena files name, and the effect it gives.
  static constexpr const char* kExperiencePickup = "Assets/QV/Prefabs/Combat/BP_ExperiencePickup.prefab";
  static constexpr const char* kExperienceEffect = "XP_SMALL";

  /// A pawn: trigger on Movable with the pawn, movement, effects and fire power; child "HP" on
  /// Health with the hit points.
  static engine::Template Pawn(std::string Name);
  static engine::Template Projectile(const FProjectile& Record);
  static engine::Template Explosion();
  static engine::Template Mine();
  /// A pickup giving an effect, on the Pickup layer.
  static engine::Template EffectPickupTemplate(std::string Name, std::string EffectUID);
  /// The experience pickup (an effect pickup of kExperienceEffect) under kExperiencePickup.
  static engine::Template ExperiencePickup();
  /// Makes an arena's pickup point takeable: a trigger on the Pickup layer and an EffectPickup of
  /// `EffectUID`, unless it has a pickup already. The pickup found or made.
  static PickupItem* MakeTakeable(engine::GameObject& Point, const std::string& EffectUID);
  static engine::Template Visual(std::string Tag, float Lifetime);

  /// Registers the pawn, every catalogue projectile, the explosion, the mine, the visual effects
  /// (under "Combat/...") and the experience pickup; returns how many.
  static int Register(engine::AssetRegistry& Registry, const ProjectilesSO* Projectiles);

  /// Describes every pool above (projectiles from the catalogue) on a manager that has not woken.
  static void DescribePools(HBPlugin::TheObjectPool& Pool, const ProjectilesSO* Projectiles, int ProjectilesPerKind);
};

}  // namespace QV
