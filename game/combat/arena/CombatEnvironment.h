#pragma once
// The arena of a battle scene: hands out the spawn points in turn, keeps the respawn points that
// are still inside the safe area, places the effect pickups and the experience grid, gives the
// arena its random tint and turn, keeps what pawns spawn during the match, and owns the SafeArea.
//
// Battle set-up runs BeginPlayCoroutine before it makes any pawn, then StartBattle once the match
// runs; the game mode takes respawn points and calls EndPlay when the match ends.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class BoxCollider2D;
class Collider2D;
class GameObject;
class Renderer;
struct Bounds2D;
}  // namespace engine

namespace QV {

class PickupItem;
class SafeArea;

class CombatEnvironment : public engine::Component {
 public:
  /// A grid finer than this many cells is coarsened (with a warning) to stay within it.
  static constexpr size_t kMaxExperienceCells = 4096;

  std::vector<engine::Ref<engine::GameObject>> SpawnPoints;
  bool bRandomizeSpawnPointIndex = true;
  /// The last spawn point handed out.
  int CurrentSpawnPointIndex = 0;
  /// Respawn candidates: the spawn points still inside the safe area (only ever fewer).
  std::vector<engine::Ref<engine::GameObject>> SafeSpawnPoints;
  int SafeSpawnPointIndex = 0;
  engine::Ref<engine::GameObject> SpawnPosParent;
  engine::Ref<engine::GameObject> EffectPickupsParent;
  /// The effect pickups by the effect they give, in child order.
  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> EffectPickupsTable;
  std::vector<engine::Ref<engine::GameObject>> OtherSpawnedObjects;
  engine::Ref<SafeArea> SArea;
  /// The playable bounds the experience grid covers; enabled only while it is laid.
  engine::Ref<engine::BoxCollider2D> InsideTheLevel;
  engine::Ref<engine::GameObject> ExperienceContainer;
  /// The template address of the experience pickup; empty places none.
  std::string ExperiencePrefab;
  float ExpStep = 10.0f;
  std::vector<engine::Ref<engine::GameObject>> ExperiencePickups;
  /// Compared with the squared distance from the player (1200: about 34.6 units).
  float RespawnAIMinDistancefromPlayer = 1200.0f;
  std::vector<float> PossibleAngles;
  std::vector<glm::vec4> PossibleColorTints;
  std::vector<engine::Ref<engine::Renderer>> RenderersToApplyTheTint;
  /// Where the human player's pawn is, when it exists; unset, there is none.
  std::function<std::optional<glm::vec3>()> PlayerPosition;

  /// Turns the arena about the view axis by one of PossibleAngles, drawn uniformly (nothing
  /// when there are none). The arena's builder calls it once, before the navigation mesh is built.
  void ApplyRandomRotation();
  /// Tint, spawn points, effect pickups, the first spawn index, the experience grid and the safe
  /// area's new battle; ends a frame later.
  engine::Routine BeginPlayCoroutine();
  /// The safe area's damage names this as its cause: nobody.
  static constexpr int kAreaInstigator = -1;
  /// A pawn that leaves the safe area carries its effect (caused by nobody) until it comes back;
  /// only pawns with a controller count, and only the human player's (UID 0) shows the alert.
  /// Begin of play binds it; binding again changes nothing.
  void BindSafeArea();
  /// The match runs: the safe area starts to shrink.
  void StartBattle();

  /// The next spawn point in turn; null, with "No more Spawn points!", when there are none.
  engine::GameObject* GetSpawnPoint();
  /// A respawn point inside the safe area and, when the player's pawn exists, far from it.
  engine::GameObject* GetRespawnPoint();
  engine::GameObject* GetRespawnPoint(std::optional<glm::vec3> playerPosition);
  /// The safe area's radius minus the point's distance from its centre; positive inside.
  float SafeAreaDistance(const glm::vec3& position) const;
  /// Puts the first free pickup of the effect within 2 units of `position` and activates it;
  /// false when there is no such pickup or all of them are out.
  bool PlaceEffectPickup(const std::string& EffectUID, const glm::vec3& position);
  void OnNewObjectSpawned(engine::GameObject* object);
  /// A picked-up pickup goes away until placed again.
  void OnItemPickup(engine::GameObject& pickup);
  /// Everything spawned during the match goes back to its pool; the safe area stops.
  void EndPlay();
  /// Forgets for good every respawn point the safe area has passed.
  void UpdateSafeSpawnPoints();
  /// Lays the experience pickups over the level bounds, where the navigation mesh is.
  void SpawnExperiencePickups();

  /// The grid points of the experience cells over `bounds` with cell size `step`, row by
  /// column from the minimum corner; none for a step that is not above 0. A step too fine for
  /// kMaxExperienceCells is coarsened until the grid fits, with a warning against `context`.
  struct ExperienceGrid {
    /// The cell size used (the asked one unless coarsened).
    float Step = 0.0f;
    std::vector<glm::vec2> Points;
  };
  static ExperienceGrid ExperienceCells(const engine::Bounds2D& bounds, float step,
                                        const engine::Object* context = nullptr);

 private:
  void ApplyRandomTint();
  void OnPawnLeftArea(engine::Collider2D& collider);
  void OnPawnEnteredArea(engine::Collider2D& collider);
  /// The arena hears when the pickup is taken (OnItemPickup), once however often it is asked.
  void Subscribe(PickupItem* pickup);
  void CollectSpawnPoints();
  void CollectEffectPickups();
};

}  // namespace QV
