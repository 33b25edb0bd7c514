/*
 * Describes the battle's objects as templates: an address, a name, and a build function that fills
 * an empty root with layer, trigger, components and shape. Meshes are made when the template is
 * described and captured by the build function, so instances of one template share them, while
 * each instance gets its own material. Register files the templates in the asset registry by
 * address, and DescribePools gives the pooled ones to the object pool. The layers set here take
 * effect through the pairs that CombatLayers::Setup lets meet.
 */
#include "game/combat/CombatTemplates.h"

#include <memory>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/pool/PoolObject.h"
#include "framework/pool/TheObjectPool.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/CombatShapes.h"
#include "game/combat/effects/EffectsController.h"
#include "game/combat/health/Damage.h"
#include "game/combat/health/Health.h"
#include "game/combat/health/PickupItem.h"
#include "game/combat/health/SpawnMine.h"
#include "game/combat/pawns/CombatMovement2D.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/MoveAimArrows.h"
#include "game/combat/screen/CameraShakeSource.h"
#include "game/combat/weapons/CombatFirePower.h"
#include "game/combat/weapons/CombatProjectile.h"
#include "game/combat/weapons/GunAimingVisual.h"
#include "game/core/catalog/ProjectilesSO.h"

namespace QV {

namespace {
// Leaves the layer to the caller; the object's layer decides what the trigger meets.
engine::CircleCollider2D* Trigger(engine::GameObject& go, float radius) {
  auto* collider = go.AddComponent<engine::CircleCollider2D>(radius);
  collider->SetIsTrigger(true);
  return collider;
}
}  // namespace

engine::Template CombatTemplates::Pawn(std::string Name) {
  auto body = CombatShapes::PawnBody();
  return engine::Template{"Combat/" + Name, Name, [body](engine::GameObject& root) {
                            root.SetLayer(CombatLayers::Movable);
                            Trigger(root, 0.9f);
                            root.AddComponent<CombatMovement2D>();
                            root.AddComponent<EffectsController>();
                            root.AddComponent<CombatFirePower>();
                            root.AddComponent<CombatPawn>();
                            engine::GameObject* hp = engine::GameObject::Create("HP", &root);
                            // A layer belongs to a whole object, so the hit points need a child of
                            // their own: the root on Movable meets pawns and pickups, while this
                            // one on Health meets projectiles, zones and the safe area.
                            hp->SetLayer(CombatLayers::Health);
                            Trigger(*hp, 0.8f);
                            hp->AddComponent<Health>();
                            GunAimingVisual::Build(*engine::GameObject::Create("AimingLines", &root));
                            // Built before the arrows because they are given its renderer below.
                            engine::GameObject* shadow = engine::GameObject::Create("Shadow", &root);
                            auto* shadowRenderer = shadow->AddComponent<engine::MeshRenderer>();
                            shadowRenderer->SetSharedMaterial(engine::Material::Create("PawnShadow", "M_PawnShadow"));
                            engine::GameObject* arrowsObject = engine::GameObject::Create("Arrows", &root);
                            auto* arrows = arrowsObject->AddComponent<MoveAimArrows>();
                            arrows->MoveArrow = engine::GameObject::Create("MoveArrow", arrowsObject);
                            arrows->MRenderer = shadowRenderer;
                            // CombatShapes::TintPawn finds this child by the name "Body"; renaming
                            // it here alone would leave pawns untinted.
                            CombatShapes::AddShapeChild(root, "Body", body, "M_PawnBody");
                          }};
}

engine::Template CombatTemplates::Projectile(const FProjectile& Record) {
  // The UID and the flag are copied because the build function runs after this call has returned,
  // when the record may be gone. Speed, range and lifetime are not set here; the projectile
  // carries its UID.
  const std::string uid = Record.UID;
  const bool secondary = !Record.SpawnOnDestroy.empty();
  auto shape = CombatShapes::Pillar(0.18f, 0.3f, CombatShapes::kProjectileColour, "Projectile", 6);
  // Moves the shape from z -0.3..0 to -0.8..-0.5. The vertices move and not the object, so the
  // root stays in the battle plane.
  for (glm::vec3& v : shape->Vertices) v.z -= 0.5f;  // flies at gun height, above the ground
  return engine::Template{"Combat/Projectiles/" + uid, uid, [uid, secondary, shape](engine::GameObject& root) {
                            root.SetLayer(CombatLayers::Projectile);
                            root.AddComponent<HBPlugin::PoolObject>();
                            Trigger(root, 0.2f);
                            auto* damage = root.AddComponent<Damage>();
                            damage->bDestroyAfterImpact = true;
                            auto* projectile = root.AddComponent<CombatProjectile>();
                            projectile->UID = uid;
                            projectile->bSecondaryDamage = secondary;
                            CombatShapes::AddShapeChild(root, "Shape", shape, "M_Projectile");
                          }};
}

engine::Template CombatTemplates::Explosion() {
  auto blast = CombatShapes::Pillar(1.5f, 0.05f, CombatShapes::kBlastColour, "Blast", 16);
  return engine::Template{"Combat/RocketExplosion", kExplosion, [blast](engine::GameObject& root) {
                            root.SetLayer(CombatLayers::Zone);
                            root.AddComponent<HBPlugin::PoolObject>()->Lifetime = 0.5f;
                            // Has the same radius as the blast shape above, so the area that hurts
                            // is the area shown; change both together.
                            Trigger(root, 1.5f);
                            CombatShapes::AddShapeChild(root, "Shape", blast, "M_Blast");
                            // Separate from the pool object's lifetime: 0.1 for the damage against
                            // 0.5 for the whole object.
                            root.AddComponent<Damage>()->Lifetime = 0.1f;
                            root.AddComponent<CameraShakeSource>();
                          }};
}

engine::Template CombatTemplates::Mine() {
  auto shape = CombatShapes::Pillar(0.45f, 0.15f, CombatShapes::kMineColour, "Mine", 10);
  return engine::Template{"Combat/Mine", kMine, [shape](engine::GameObject& root) {
                            root.SetLayer(CombatLayers::Zone);
                            root.AddComponent<HBPlugin::PoolObject>();
                            // Slightly wider than the shape's 0.45, so a mine is triggered just
                            // before its visible edge is reached.
                            Trigger(root, 0.6f);
                            CombatShapes::AddShapeChild(root, "Shape", shape, "M_Mine");
                            engine::GameObject* circle = engine::GameObject::Create("Circle", &root);
                            auto* sprite = circle->AddComponent<engine::SpriteRenderer>();
                            auto* mine = root.AddComponent<SpawnMine>();
                            // The mine has no Damage of its own; it names the explosion by tag, so
                            // that tag needs a pool as well.
                            mine->SpawnMe = kExplosion;
                            mine->CircleUnderTheMine = sprite;
                          }};
}

engine::Template CombatTemplates::EffectPickupTemplate(std::string Name, std::string EffectUID) {
  auto shape = CombatShapes::Block(0.4f, CombatShapes::kPickupColour, "Pickup");
  // Shrinks the block to 0.7 across and lifts it to z -0.6..-0.2. Its corners then lie 0.495 from
  // the centre, just inside the trigger radius of 0.5.
  for (glm::vec3& v : shape->Vertices) v = glm::vec3(v.x * 0.7f, v.y * 0.7f, v.z - 0.2f);
  return engine::Template{"Combat/Pickups/" + Name, Name, [EffectUID, shape](engine::GameObject& root) {
                            root.SetLayer(CombatLayers::Pickup);
                            Trigger(root, 0.5f);
                            CombatShapes::AddShapeChild(root, "Shape", shape, "M_Pickup");
                            root.AddComponent<EffectPickup>()->EffectToAdd = EffectUID;
                          }};
}

engine::Template CombatTemplates::ExperiencePickup() {
  engine::Template t = EffectPickupTemplate("BP_ExperiencePickup", kExperienceEffect);
  // Arena files name the pickup by this path, so it replaces the "Combat/Pickups/" address; the
  // object's name stays as it was.
  t.Address = kExperiencePickup;
  return t;
}

PickupItem* CombatTemplates::MakeTakeable(engine::GameObject& Point, const std::string& EffectUID) {
  // An existing pickup is returned untouched, with its own layer and effect, and EffectUID is then
  // ignored. A second call on the same point therefore adds nothing.
  if (auto* existing = Point.GetComponent<PickupItem>()) return existing;
  Point.SetLayer(CombatLayers::Pickup);
  // A collider the point brought along is kept, with its own size.
  if (Point.GetComponent<engine::Collider2D>() == nullptr) Trigger(Point, 0.5f);
  auto* pickup = Point.AddComponent<EffectPickup>();
  pickup->EffectToAdd = EffectUID;
  return pickup;
}

engine::Template CombatTemplates::Visual(std::string Tag, float Lifetime) {
  return engine::Template{"Combat/VFX/" + Tag, Tag, [Lifetime](engine::GameObject& root) {
                            // A visual is just a pooled object with a lifetime: it gets no trigger
                            // and no battle layer, so it takes no part in hits.
                            root.AddComponent<HBPlugin::PoolObject>()->Lifetime = Lifetime;
                          }};
}

int CombatTemplates::Register(engine::AssetRegistry& Registry, const ProjectilesSO* Projectiles) {
  // The pawn is registered here as "Combat/Pawn", whereas CombatPawnFactory::Spawn describes its
  // own template with the participant's name.
  std::vector<engine::Template> all = {Pawn("Pawn"), Explosion(), Mine(), ExperiencePickup()};
  for (const char* tag : kVisualTags) all.push_back(Visual(tag, 1.0f));
  if (Projectiles != nullptr) {
    for (const FProjectile& record : Projectiles->AllProjectiles) {
      // A record without a UID would have no tag to be asked for, so it is left out here and in
      // DescribePools alike.
      if (!record.UID.empty()) all.push_back(Projectile(record));
    }
  }
  for (engine::Template& t : all) Registry.RegisterTemplate(t.Address, std::move(t.Build));
  // Four fixed templates and nine visuals make 13 without a catalogue; 20 named projectiles raise
  // it to 33. Two records with the same UID count twice.
  return static_cast<int>(all.size());
}

void CombatTemplates::DescribePools(HBPlugin::TheObjectPool& Pool, const ProjectilesSO* Projectiles,
                                    int ProjectilesPerKind) {
  using HBPlugin::ResizePolicy;
  if (Projectiles != nullptr) {
    for (const FProjectile& record : Projectiles->AllProjectiles) {
      // The template is described afresh instead of being fetched from the registry, so the pools
      // do not depend on Register having run.
      if (!record.UID.empty()) Pool.Add(Projectile(record), ProjectilesPerKind, ResizePolicy::GROW);
    }
  }
  Pool.Add(Explosion(), 8, ResizePolicy::GROW);
  Pool.Add(Mine(), 8, ResizePolicy::GROW);
  // Projectiles, explosions and mines decide hits, so their pools are set to GROW; visuals are for
  // show and make do with REUSE and four per tag. Five named projectiles at 10 per kind ask for 50
  // + 16 + 36 = 102 objects.
  for (const char* tag : kVisualTags) Pool.Add(Visual(tag, 1.0f), 4, ResizePolicy::REUSE);
  // The invisibility material is expected at index 0. It is added just to an empty list, so
  // whoever fills Materials beforehand has to put it first.
  if (Pool.Materials.empty()) Pool.Materials.push_back(engine::Material::Create("Invisible", "M_Invisibility"));
}

}  // namespace QV
