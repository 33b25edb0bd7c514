#pragma once
// A showcase: builds a random mech on CurrentMech, makes it walk in place, and keeps swapping
// random epic and legendary parts and random skins on it, with optional explosions around it.
// Nothing in the game refers to it; a scene places it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/mech/FMech.h"
#include "game/core/mech/FMechPart.h"
#include "game/core/mech/MechSlot.h"

namespace Davud {

class Mech;

class MarchingDavudController : public engine::Component {
 public:
  static constexpr const char* kExplosionTag = "RocketExplosion";
  static constexpr float kPartSwapDelay = 0.2f;
  static constexpr float kSkinSwapDelay = 1.0f;

  /// The visual it drives.
  engine::Ref<Mech> CurrentMech;
  /// Its children are where explosions may appear.
  engine::Ref<engine::GameObject> ExplosionPoints;
  /// The skins drawn from; when empty, the registry's skin catalogue (Configs::GetSkins), and the
  /// default skin when there is none.
  std::vector<std::string> Skins;

  /// A random kind (a uniform integer in [1, 5): 1 BASE, 2 COCKPIT, 3 BACKPACK, 4 GUN) and rarity
  /// (EPIC or LEGENDARY), then a random catalogue part of both; none when there is no such part.
  static std::optional<FMechPart> RandomPart();
  /// A uniform integer in [1, 4): 1 L, 2 T, 3 R.
  static EMechSlot RndSlot();
  /// A uniformly drawn skin of Skins (or of the catalogue).
  std::string RandomSkin() const;
  /// Takes an object of the pool tag "RocketExplosion" at a uniformly drawn explosion point.
  void SpawnExplosion();
  /// While the component is active and enabled: an explosion, then a wait of a uniform
  /// [MinDelay, MaxDelay] seconds. Nothing starts it.
  engine::Routine ExplosionCoroutine(float MinDelay, float MaxDelay);

 protected:
  void Start() override;

 private:
  engine::Routine ShowcaseStart();
  engine::Routine PartSwap(float delay);
  engine::Routine SkinSwap(float delay);
  void WalkInPlace() const;

  std::shared_ptr<FMech> mech_;
};

}  // namespace Davud
