/*
 * Turns an arena layout into live scene objects under one root and returns the root's
 * CombatEnvironment. Build copies the match settings, then adds ground, obstacles, points, bounds,
 * the safe area and, when the layout has one, the boss part, recording in the environment the
 * objects a battle has to reach. The order at the end matters: the children must exist before the
 * root is turned, and the turn must come before the navigation mesh is built. If that last step
 * fails the whole root is destroyed, so a caller gets a complete arena or null.
 */
#include "game/combat/arena/ArenaBuilder.h"

#include <memory>
#include <optional>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavGeometry.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/LayerMask.h"
#include "engine/render/DollyCart.h"
#include "engine/render/DollyTrack.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "game/combat/CombatShapes.h"
#include "game/combat/arena/ArenaData.h"
#include "game/combat/arena/ArenaPickupPoint.h"
#include "game/combat/arena/BossCamCinematicHelper.h"
#include "game/combat/arena/BossTriggerPoint.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/arena/SafeArea.h"
#include "game/combat/arena/SupplyPointTriggerEnter.h"

namespace QV {
namespace {

constexpr int kIgnoreRaycastLayer = 2;
// Height of the obstacle meshes alone; the 2D colliders and navigation markers take nothing from
// it.
constexpr float kObstacleHeight = 1.2f;

// Vertices keep the outline's order, because the triangle indices from Triangulate point into that
// same list. Each vertex gets a normal facing negative z, the viewer's side. If the outline can't
// be triangulated the mesh still comes back, but without triangles, so no ground is drawn.
std::shared_ptr<engine::Mesh> OutlineMesh(const std::vector<glm::vec2>& outline) {
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->Name = "ArenaGround";
  for (const glm::vec2& p : outline) mesh->Vertices.emplace_back(p, 0.0f);
  mesh->Normals.assign(mesh->Vertices.size(), glm::vec3(0.0f, 0.0f, -1.0f));
  CombatShapes::Paint(*mesh, CombatShapes::kGroundColour);
  if (std::optional<std::vector<int>> triangles = engine::NavGeometry::Triangulate(outline)) {
    mesh->Triangles = std::move(*triangles);
  }
  return mesh;
}

// The mesh is held by shared pointer, so one mesh can serve many objects. The returned renderer
// lets the caller enlist it for tinting; callers that drop it leave it untinted.
engine::MeshRenderer* AddRenderer(engine::GameObject& object, std::shared_ptr<engine::Mesh> mesh,
                                  const std::shared_ptr<engine::Material>& material) {
  object.AddComponent<engine::MeshFilter>()->SharedMesh = std::move(mesh);
  auto* renderer = object.AddComponent<engine::MeshRenderer>();
  renderer->SetSharedMaterial(material);
  return renderer;
}

// The position is local to the parent, so the circle turns with the arena. The object does nothing
// yet: the caller adds the component that reacts to it.
engine::GameObject* Trigger(const char* name, const ArenaCircleArea& area, engine::GameObject* parent) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  object->SetLayer(kIgnoreRaycastLayer);
  object->GetTransform().SetLocalPosition(glm::vec3(area.Position, 0.0f));
  auto* collider = object->AddComponent<engine::CircleCollider2D>(area.Radius);
  collider->SetIsTrigger(true);
  return object;
}

void BuildObstacles(const ArenaData& data, engine::GameObject* root, CombatEnvironment& env) {
  engine::GameObject* parent = engine::GameObject::Create("Obstacles", root);
  const int obstacleLayer = engine::LayerMask::NameToLayer("Obstacle");
  auto material = engine::Material::Create("Standard", "ArenaObstacle");
  // One mesh serves all the boxes, since their size and turn come from each object's transform.
  auto boxMesh = CombatShapes::Block(kObstacleHeight, CombatShapes::kObstacleColour, "Cube");
  for (size_t i = 0; i < data.Obstacles.size(); ++i) {
    const ArenaObstacle& o = data.Obstacles[i];
    engine::GameObject* object = engine::GameObject::Create("Obstacle_" + std::to_string(i), parent);
    object->SetLayer(obstacleLayer);
    engine::Transform& transform = object->GetTransform();
    transform.SetLocalPosition(glm::vec3(o.Position, 0.0f));
    auto* marker = object->AddComponent<engine::NavMeshObstacle>();
    if (o.Shape == ArenaObstacle::EShape::Box) {
      // A unit box under the object's scale and turn, as box obstacles are everywhere else.
      transform.SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, o.Rotation));
      // The collider is given no size of its own, so this scale sizes it together with the shared
      // mesh: a Size of (4, 2) becomes a scale of (4, 2, 1).
      transform.SetLocalScale(glm::vec3(o.Size, 1.0f));
      object->AddComponent<engine::BoxCollider2D>();
      marker->SetShape(engine::NavMeshObstacle::Shape::Box);
      env.RenderersToApplyTheTint.emplace_back(AddRenderer(*object, boxMesh, material));
    } else {
      // Circles stay at scale 1, so the same radius has to reach the collider, the navigation
      // marker and the mesh; changing one alone would make them disagree. This is also why each
      // circle needs its own mesh.
      object->AddComponent<engine::CircleCollider2D>(o.Radius);
      marker->SetShape(engine::NavMeshObstacle::Shape::Circle);
      marker->SetRadius(o.Radius);
      auto circleMesh = CombatShapes::Pillar(o.Radius, kObstacleHeight, CombatShapes::kObstacleColour, "Cylinder");
      env.RenderersToApplyTheTint.emplace_back(AddRenderer(*object, std::move(circleMesh), material));
    }
  }
}

void BuildBoss(const ArenaBossData& boss, engine::GameObject* root) {
  Trigger("BossTrigger", boss.WakeTrigger, root)->AddComponent<BossTriggerPoint>();
  Trigger("SkillPad", boss.SkillPad, root)->AddComponent<SupplyPointTriggerEnter>()->MyType = EPointType::SKILL;

  engine::GameObject* trackObject = engine::GameObject::Create("IntroTrack", root);
  auto* track = trackObject->AddComponent<engine::DollyTrack>();
  track->Waypoints = boss.IntroTrack.Waypoints;

  // Made inactive first, so nothing of the intro wakes before the battle brings it in.
  engine::GameObject* intro = engine::GameObject::Create("BossIntro", root);
  intro->SetActive(false);
  auto* cart = intro->AddComponent<engine::DollyCart>();
  cart->Track = engine::Ref<engine::DollyTrack>(track);
  // Normalized units make Speed a share of the track per second, whatever the track's length: 0.25
  // runs it in 4 seconds.
  cart->Units = engine::PathUnits::Normalized;
  cart->Speed = boss.IntroTrack.Speed;
  auto* camera = intro->AddComponent<engine::VirtualCamera>();
  camera->SetPriority(ArenaBuilder::kIntroCameraPriority);
  // The root sits at the arena's centre, so the view stays on the middle while the cart moves.
  camera->LookAt = engine::Ref<engine::GameObject>(root);
  intro->AddComponent<BossCamCinematicHelper>()->CDC = engine::Ref<engine::DollyCart>(cart);
}

}  // namespace

CombatEnvironment* ArenaBuilder::Build(const ArenaData& data, engine::GameObject* parent) {
  engine::GameObject* root = engine::GameObject::Create(data.Name.empty() ? "Arena" : data.Name, parent);
  auto* env = root->AddComponent<CombatEnvironment>();
  env->ExpStep = data.ExpStep;
  env->ExperiencePrefab = data.ExperiencePrefab;
  env->RespawnAIMinDistancefromPlayer = data.RespawnAIMinDistancefromPlayer;
  env->PossibleAngles = data.PossibleAngles;
  env->PossibleColorTints = data.PossibleColorTints;

  auto* surface = root->AddComponent<engine::NavMeshSurface>();
  surface->SetOutline(data.Outline);
  // Obstacles have to be under the root before BuildNavMesh runs; one added later would not be in
  // the mesh.
  surface->SetCollectObjects(engine::NavMeshSurface::Collect::Children);
  surface->Settings().AgentRadius = kAgentRadius;
  // A cell of 0.25 puts 4 cells into the agent radius of 1. The two constants should be weighed
  // together when either changes.
  surface->Settings().CellSize = kNavCellSize;

  engine::GameObject* ground = engine::GameObject::Create("Ground", root);
  // The ground and the obstacles are enlisted for the tint; the spawn and pickup markers below are
  // not, so they keep their own colours.
  env->RenderersToApplyTheTint.emplace_back(
      AddRenderer(*ground, OutlineMesh(data.Outline), engine::Material::Create("Standard", "ArenaGround")));
  BuildObstacles(data, root, *env);

  engine::GameObject* spawns = engine::GameObject::Create("SpawnPoints", root);
  // Both marker meshes are made once and shared by all points of their kind.
  auto spawnMarker = CombatShapes::Pillar(0.6f, 0.04f, CombatShapes::kSpawnColour, "SpawnMarker", 12);
  auto pickupMarker = CombatShapes::Pillar(0.45f, 0.3f, CombatShapes::kPickupColour, "PickupMarker", 6);
  for (size_t i = 0; i < data.SpawnPoints.size(); ++i) {
    engine::GameObject* point = engine::GameObject::Create("SpawnPoint_" + std::to_string(i), spawns);
    point->GetTransform().SetLocalPosition(glm::vec3(data.SpawnPoints[i], 0.0f));
    AddRenderer(*point, spawnMarker, engine::Material::Create("Standard", "SpawnMarker"));
  }
  // The environment receives the parent, not a list of points, so keep unrelated objects out from
  // under it.
  env->SpawnPosParent = engine::Ref<engine::GameObject>(spawns);

  engine::GameObject* pickups = engine::GameObject::Create("EffectPickups", root);
  const int pickupLayer = engine::LayerMask::NameToLayer("Pickup");
  for (size_t i = 0; i < data.EffectPickups.size(); ++i) {
    engine::GameObject* point = engine::GameObject::Create("Pickup_" + std::to_string(i), pickups);
    point->SetLayer(pickupLayer);
    point->GetTransform().SetLocalPosition(glm::vec3(data.EffectPickups[i].Position, 0.0f));
    point->AddComponent<ArenaPickupPoint>()->EffectToAdd = data.EffectPickups[i].EffectUID;
    AddRenderer(*point, pickupMarker, engine::Material::Create("Standard", "PickupMarker"));
  }
  // The parent is made even when the layout has no pickups, so this reference is set for every
  // arena.
  env->EffectPickupsParent = engine::Ref<engine::GameObject>(pickups);
  env->ExperienceContainer = engine::Ref<engine::GameObject>(engine::GameObject::Create("Experience", root));

  engine::GameObject* bounds = engine::GameObject::Create("LevelBounds", root);
  bounds->SetLayer(kIgnoreRaycastLayer);
  auto* box = bounds->AddComponent<engine::BoxCollider2D>(data.LevelBounds.Size);
  // The centre goes into the collider's offset while the object stays at the root's origin. Center
  // (5, 0) with Size (40, 30) covers x from -15 to 25 and y from -15 to 15 before the turn.
  box->SetOffset(data.LevelBounds.Center);
  box->SetIsTrigger(true);
  // Disabled, the box serves as a stored shape and takes no part in collisions.
  box->SetEnabled(false);
  env->InsideTheLevel = engine::Ref<engine::BoxCollider2D>(box);

  const ArenaSafeAreaData& safe = data.SafeArea;
  engine::GameObject* areaObject = Trigger("SafeArea", ArenaCircleArea{safe.Center, safe.Radius}, root);
  auto* area = areaObject->AddComponent<SafeArea>();
  area->EffectUID = safe.EffectUID;
  area->InitialScale = glm::vec3(safe.InitialScale);
  area->MinScale = glm::vec3(safe.MinScale);
  area->MyCollider = engine::Ref<engine::CircleCollider2D>(areaObject->GetComponent<engine::CircleCollider2D>());
  // Set at once so that the trigger starts at full reach: Radius 1 with InitialScale 30 gives a
  // circle of radius 30. The collider keeps its own radius and only the scale has to change.
  areaObject->GetTransform().SetLocalScale(area->InitialScale);
  env->SArea = engine::Ref<SafeArea>(area);

  if (data.Boss) BuildBoss(*data.Boss, root);

  env->ApplyRandomRotation();
  if (!surface->BuildNavMesh()) {
    engine::Log::Error("Arena '" + root->Name() + "': its navigation mesh couldn't be built, so it has no battle",
                       root);
    // Immediate destruction takes env and all the children with it before the return, so neither
    // pointer may be used after this. The message above reads the root's name while it still
    // exists.
    engine::DestroyImmediate(root);
    return nullptr;
  }
  return env;
}

}  // namespace QV
