#pragma once
// Makes the scene objects of an arena from its layout, as the editor's battle scenes held them:
//
//   <Name>            CombatEnvironment, NavMeshSurface (the outline)
//     Ground          mesh renderer (tinted)
//     Obstacles/...   "Obstacle" layer: 2D collider, navigation obstacle, mesh renderer (tinted)
//     SpawnPoints/... in file order
//     EffectPickups/. ArenaPickupPoint
//     Experience      the experience pickups' parent
//     LevelBounds     2D box, disabled (the experience grid's bounds)
//     SafeArea        trigger circle, SafeArea
//     BossTrigger, SkillPad, IntroTrack, BossIntro (inactive)   boss arenas only
//
// The arena is turned by one of its angles (drawn from engine::Random) before the navigation mesh
// is built, so the mesh, the colliders and the points all agree. Triggers sit on "Ignore Raycast"
// so shots and sight lines pass through them.

#include <string>

namespace engine {
class GameObject;
}

namespace QV {

class ArenaData;
class CombatEnvironment;

class ArenaBuilder {
 public:
  /// Agents keep this far from walls and obstacles on the arena's mesh.
  static constexpr float kAgentRadius = 1.0f;
  static constexpr float kNavCellSize = 0.25f;
  /// Priority of the boss intro's camera over the battle views.
  static constexpr int kIntroCameraPriority = 200;

  /// The arena under `parent` (a scene root when null); null, with the reason logged and nothing
  /// left behind, when its navigation mesh cannot be built.
  static CombatEnvironment* Build(const ArenaData& data, engine::GameObject* parent = nullptr);
};

}  // namespace QV
