/*
 * Places game objects in a test world, lets a NavMeshSurface component build the mesh from its
 * arena and the obstacles found, and probes the result through the static NavMesh queries. Since
 * those read the current world's mesh, each check covers both the build and its installation. A
 * surface has to be given its outline, and the objects their final places, before BuildNavMesh, as
 * the mesh is a snapshot that later moves don't touch. The other tests follow that mesh through
 * disabling, failed builds, removal and destruction, and see how agents react.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshBuildSource.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSurface.h"
#include "support/TestWorld.h"

using engine::GameObject;
using engine::NavMesh;
using engine::NavMeshObstacle;
using engine::NavMeshSurface;

namespace {

// Probes at z = 0 whatever the arena's plane, as height plays no part in the search. It is also
// false when the world has no mesh. In a negative check a larger `within` is the stricter claim:
// nothing walkable anywhere in that circle.
bool OnMesh(glm::vec2 p, float within = 0.05f) {
  return NavMesh::SamplePosition(glm::vec3(p, 0.0f), within, NavMesh::AllAreas).has_value();
}

class NavMeshSurfaceTest : public testing::Test {
 protected:
  // Leaves the surface unbuilt, so the test can still move the arena and add obstacles before it
  // calls BuildNavMesh.
  GameObject* MakeArena(glm::vec2 size = glm::vec2(20.0f, 12.0f)) {
    GameObject* arena = GameObject::Create("Arena");
    surface = arena->AddComponent<NavMeshSurface>();
    surface->SetRectangle(glm::vec2(0.0f), size);
    return arena;
  }
  qvtest::TestWorld tw;
  // Owned by the arena object, so it must not be used once that object has been destroyed.
  NavMeshSurface* surface = nullptr;
};

TEST_F(NavMeshSurfaceTest, BuildsFromTheArenaAsPlacedAndTurned) {
  // A long thin arena, moved and given a quarter turn before the build, with a block on its axis.
  GameObject* arena = MakeArena(glm::vec2(20.0f, 4.0f));
  GameObject* block = GameObject::Create("Block", arena);
  // Set while the arena still stands at the origin. The block reaches its final place only through
  // its parent, so the build has to use world transforms.
  block->GetTransform().SetLocalPosition(glm::vec3(5.0f, 0.0f, 0.0f));
  block->AddComponent<NavMeshObstacle>();
  arena->GetTransform().SetPosition(glm::vec3(3.0f, 1.0f, -0.5f));
  arena->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 90.0f));
  ASSERT_TRUE(surface->BuildNavMesh());

  // Local (8, 0) is now world (3, 9); local (5, 0), the block, is (3, 6).
  EXPECT_TRUE(OnMesh({3.0f, 9.0f}));
  // Local (-8, 0), the other end. A quarter turn takes local (x, y) to world (3 - y, 1 + x).
  EXPECT_TRUE(OnMesh({3.0f, -7.0f}));
  // Where local (8, 0) would be without the turn. The turned arena spans x from 1 to 5, so even a
  // reach of 1 finds nothing.
  EXPECT_FALSE(OnMesh({11.0f, 1.0f}, 1.0f)) << "the unturned arena's end";
  EXPECT_FALSE(OnMesh({3.0f, 6.0f}, 0.5f)) << "the block, at its turned place";
  // Two beyond the block's centre and on the mesh again, so the block cuts a hole and doesn't
  // close off the arena's end.
  EXPECT_TRUE(OnMesh({3.0f, 8.0f}, 0.05f));
  const auto hit = NavMesh::SamplePosition(glm::vec3(3.0f, 9.0f, 7.0f), 0.1f, NavMesh::AllAreas);
  ASSERT_TRUE(hit.has_value());
  EXPECT_FLOAT_EQ(hit->z, -0.5f) << "points on the mesh lie in the arena's plane";

  // The mesh is what the arena was at the build: turning it back changes nothing until rebuilt.
  arena->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f));
  EXPECT_FALSE(OnMesh({11.0f, 1.0f}, 0.05f));
  ASSERT_TRUE(surface->BuildNavMesh());
  EXPECT_TRUE(OnMesh({11.0f, 1.0f}, 0.05f));
  // Unturned, the arena spans y from -1 to 3, so this point is now 6 above its edge.
  EXPECT_FALSE(OnMesh({3.0f, 9.0f}, 1.0f));
}

// Goes from a turned arena to an agent's arrival, so a mesh in the wrong place or an obstacle
// scaled along the wrong axis would show up as a failed or unfinished walk.
TEST_F(NavMeshSurfaceTest, AgentsWalkTheTurnedArena) {
  GameObject* arena = MakeArena(glm::vec2(20.0f, 4.0f));
  arena->GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 90.0f));
  GameObject* block = GameObject::Create("Block", arena);
  // The arena's quarter turn makes the block's local y the world's x, so the scale of 2 lies
  // across the passage.
  block->GetTransform().SetLocalScale(glm::vec3(1.0f, 2.0f, 1.0f));  // across the arena, a gap each side
  block->AddComponent<NavMeshObstacle>();
  ASSERT_TRUE(surface->BuildNavMesh());

  GameObject* go = GameObject::Create("Agent");
  go->GetTransform().SetPosition(glm::vec3(0.0f, -8.0f, 0.0f));
  auto* agent = go->AddComponent<engine::NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination(glm::vec3(0.0f, 8.0f, 0.0f)));
  // The straight line is exactly 16, so anything longer shows that the path bends round the block.
  // It is read before any step: the path is there as soon as SetDestination returns.
  EXPECT_GT(agent->RemainingDistance(), 16.0f);
  // The route is a little over 16 long, so the agent's default speed has to average more than
  // about 1.6 a second to arrive in time.
  tw.AdvanceSeconds(10.0);
  EXPECT_LT(glm::distance(glm::vec2(go->GetTransform().Position()), glm::vec2(0.0f, 8.0f)), 0.1f);
}

// ---------------------------------------------------------------- which objects are obstacles

struct CollectCase {
  std::string Name;
  NavMeshSurface::Collect Mode;
  /// Sets up the object standing at (4, 0); `arena` is the surface's object.
  std::function<void(GameObject& arena, GameObject& thing, NavMeshSurface& surface)> Setup;
  // Counts as blocked when no mesh lies within 0.3 of it, so it must be chosen more than 0.3
  // inside the cut area, or clearly on open ground.
  glm::vec2 Probe;
  bool Blocked;
};
void PrintTo(const CollectCase& c, std::ostream* os) { *os << c.Name; }

constexpr int kObstacleLayer = 8;

class NavMeshSurfaceCollect : public testing::TestWithParam<CollectCase> {
 protected:
  qvtest::TestWorld tw;
};

// Setup runs after the defaults are in place and just before the build, so a case can override the
// layer, the parent or the surface's settings. The arena stays at the origin, which makes local
// and world positions the same.
TEST_P(NavMeshSurfaceCollect, FindsExactlyTheObstacles) {
  const CollectCase& c = GetParam();
  GameObject* arena = GameObject::Create("Arena");
  auto* surface = arena->AddComponent<NavMeshSurface>();
  surface->SetRectangle(glm::vec2(0.0f), glm::vec2(20.0f, 12.0f));
  surface->SetCollectObjects(c.Mode);
  // A mask with one bit per layer, so layer 8 is the value 256 and layer 9 isn't included.
  surface->SetObstacleLayers(1 << kObstacleLayer);
  GameObject* thing = GameObject::Create("Thing", arena);
  thing->GetTransform().SetPosition(glm::vec3(4.0f, 0.0f, 0.0f));
  c.Setup(*arena, *thing, *surface);
  ASSERT_TRUE(surface->BuildNavMesh());
  EXPECT_EQ(!OnMesh(c.Probe, 0.3f), c.Blocked);
}

using Collect = NavMeshSurface::Collect;
const glm::vec2 kAtThing{4.0f, 0.0f};

// The cases come in pairs that differ in one condition, such as a marker enabled or disabled, or
// collecting children or all objects. The ones that expect open ground would also pass if nothing
// were ever collected, so they mean something only beside their blocked partners.
INSTANTIATE_TEST_SUITE_P(
    Objects, NavMeshSurfaceCollect,
    testing::Values(
        CollectCase{"Nothing", Collect::Children, [](GameObject&, GameObject&, NavMeshSurface&) {}, kAtThing, false},
        CollectCase{"Marker", Collect::Children,
                    [](GameObject&, GameObject& thing, NavMeshSurface&) { thing.AddComponent<NavMeshObstacle>(); },
                    kAtThing, true},
        CollectCase{"MarkerCircle", Collect::Children,
                    [](GameObject&, GameObject& thing, NavMeshSurface&) {
                      auto* obstacle = thing.AddComponent<NavMeshObstacle>();
                      obstacle->SetShape(NavMeshObstacle::Shape::Circle);
                      obstacle->SetRadius(1.0f);
                      // The probe at (6, 0) is on the rim of the scaled circle, and the agent
                      // radius blocks it. Unscaled, the circle would end at x = 5.
                      thing.GetTransform().SetLocalScale(glm::vec3(2.0f));  // radius 2 in the world
                    },
                    glm::vec2(6.0f, 0.0f), true},
        CollectCase{"MarkerPolygonTurnedWithItsObject", Collect::Children,
                    [](GameObject&, GameObject& thing, NavMeshSurface&) {
                      auto* obstacle = thing.AddComponent<NavMeshObstacle>();
                      obstacle->SetShape(NavMeshObstacle::Shape::Polygon);
                      obstacle->SetPoints({{0.0f, -0.5f}, {3.0f, -0.5f}, {3.0f, 0.5f}, {0.0f, 0.5f}});
                      // The shape now covers x from 3.5 to 4.5 and y from 0 to 3, with the probe
                      // (4, 2.5) inside. Unturned it would lie along y = 0, 2 below the probe.
                      thing.GetTransform().SetLocalEulerAngles(glm::vec3(0.0f, 0.0f, 90.0f));  // now along +y
                    },
                    glm::vec2(4.0f, 2.5f), true},
        CollectCase{"DisabledMarker", Collect::Children,
                    [](GameObject&, GameObject& thing, NavMeshSurface&) {
                      thing.AddComponent<NavMeshObstacle>()->SetEnabled(false);
                    },
                    kAtThing, false},
        CollectCase{"DisabledMarkerOnObstacleLayer", Collect::Children,
                    [](GameObject&, GameObject& thing, NavMeshSurface&) {
                      thing.SetLayer(kObstacleLayer);
                      // A disabled marker also overrides the layer: the object would count as an
                      // obstacle by its layer alone, but the marker takes it out.
                      thing.AddComponent<NavMeshObstacle>()->SetEnabled(false);
                    },
                    kAtThing, false},
        CollectCase{"InactiveMarker", Collect::Children,
                    [](GameObject&, GameObject& thing, NavMeshSurface&) {
                      thing.AddComponent<NavMeshObstacle>();
                      thing.SetActive(false);
                    },
                    kAtThing, false},
        CollectCase{"ObstacleLayerUnitSquare", Collect::Children,
                    [](GameObject&, GameObject& thing, NavMeshSurface&) {
                      thing.SetLayer(kObstacleLayer);
                      // The square stretches to x from 2.5 to 5.5, which takes in the probe at
                      // 5.2; without the scale it would end at 4.5.
                      thing.GetTransform().SetLocalScale(glm::vec3(3.0f, 1.0f, 1.0f));
                    },
                    glm::vec2(5.2f, 0.0f), true},
        CollectCase{"OtherLayer", Collect::Children,
                    [](GameObject&, GameObject& thing, NavMeshSurface&) { thing.SetLayer(kObstacleLayer + 1); },
                    kAtThing, false},
        CollectCase{"ResolverGivesTheShape", Collect::Children,
                    [](GameObject&, GameObject& thing, NavMeshSurface& surf) {
                      thing.SetLayer(kObstacleLayer);
                      surf.SetShapeResolver([](const GameObject& object, engine::NavMeshBuildSource& source) {
                        // Reaches x = 6, where the probe is, while the default unit square would
                        // stop at 4.5. So the resolver's shape must have been used.
                        source.AddCircle(glm::vec2(object.GetTransform().Position()), 2.0f);
                        return true;
                      });
                    },
                    glm::vec2(6.0f, 0.0f), true},
        CollectCase{"ResolverDeclines", Collect::Children,
                    [](GameObject&, GameObject& thing, NavMeshSurface& surf) {
                      thing.SetLayer(kObstacleLayer);
                      // Returning false means no shape was given, not that the object should be
                      // left out: it still blocks with its default square.
                      surf.SetShapeResolver([](const GameObject&, engine::NavMeshBuildSource&) { return false; });
                    },
                    kAtThing, true},
        CollectCase{"OutsideTheArenaWhenCollectingChildren", Collect::Children,
                    [](GameObject&, GameObject& thing, NavMeshSurface&) {
                      thing.SetParent(nullptr);
                      thing.AddComponent<NavMeshObstacle>();
                    },
                    kAtThing, false},
        CollectCase{"OutsideTheArenaWhenCollectingAll", Collect::All,
                    [](GameObject&, GameObject& thing, NavMeshSurface&) {
                      // The same object as in the case before, again without a parent; the collect
                      // mode alone now brings it in.
                      thing.SetParent(nullptr);
                      thing.AddComponent<NavMeshObstacle>();
                    },
                    kAtThing, true},
        CollectCase{"TheSurfaceObjectItself", Collect::Children,
                    [](GameObject& arena, GameObject&, NavMeshSurface&) {
                      arena.SetLayer(kObstacleLayer);
                      // Marked both ways, by layer and by component, and still skipped: the
                      // surface's own object is the ground, not something standing on it.
                      arena.AddComponent<NavMeshObstacle>();
                    },
                    glm::vec2(0.0f), false}),
    [](const testing::TestParamInfo<CollectCase>& param) { return param.param.Name; });

// ---------------------------------------------------------------- the world's mesh

TEST_F(NavMeshSurfaceTest, TheMeshIsTheWorldsWhileTheSurfaceIsEnabled) {
  MakeArena();
  ASSERT_TRUE(surface->BuildNavMesh());
  ASSERT_TRUE(OnMesh({0.0f, 0.0f}));
  EXPECT_EQ(NavMesh::Active(), surface->Data());

  surface->SetEnabled(false);
  EXPECT_FALSE(OnMesh({0.0f, 0.0f}));
  // No new build is asked for, so the surface must have kept its data while it was disabled.
  surface->SetEnabled(true);
  EXPECT_TRUE(OnMesh({0.0f, 0.0f}));

  // A mesh set through the data API is not the surface's to take away.
  engine::NavMeshBuildSource other;
  // Spans x from 25 to 35, clear of the arena's end at 10, so a hit at (30, 0) can come from this
  // mesh alone.
  other.SetRectangle(glm::vec2(30.0f, 0.0f), glm::vec2(10.0f, 10.0f));
  ASSERT_TRUE(NavMesh::Build(other, engine::NavMeshBuildSettings{}));
  surface->SetEnabled(false);
  EXPECT_TRUE(OnMesh({30.0f, 0.0f}));
  // Empties the world, so the hit after the next enabling must come from the surface putting its
  // own mesh back.
  NavMesh::Clear();

  surface->SetEnabled(true);
  EXPECT_TRUE(OnMesh({0.0f, 0.0f}));
  engine::Destroy(&surface->Owner());
  // The check waits for a step, by which time the destruction has been carried out. The surface
  // pointer dangles from then on, so only the world is asked.
  tw.Step();
  EXPECT_EQ(NavMesh::Active(), nullptr);
}

TEST_F(NavMeshSurfaceTest, BuildOnStartWaitsForTheFirstFrame) {
  MakeArena();
  surface->SetBuildOnStart(true);
  // Setting the flag builds nothing by itself, which leaves time to place the arena and its
  // obstacles before the first frame.
  EXPECT_EQ(NavMesh::Active(), nullptr);
  tw.Step();
  EXPECT_NE(NavMesh::Active(), nullptr);
  EXPECT_TRUE(OnMesh({0.0f, 0.0f}));
}

TEST_F(NavMeshSurfaceTest, AFailedBuildIsLoggedAgainstTheArenaAndKeepsTheOldMesh) {
  MakeArena();
  ASSERT_TRUE(surface->BuildNavMesh());
  const auto before = surface->Data();
  // Two points can't enclose any ground, so the build fails on its outline.
  surface->SetOutline({{0.0f, 0.0f}, {1.0f, 0.0f}});
  EXPECT_FALSE(surface->BuildNavMesh());
  const engine::LogEntry* line = tw.Log().Find("Navigation mesh couldn't be built");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->ContextName, "Arena");
  // Both holders are checked, as the surface and the world each refer to the mesh and must not
  // drift apart after a failure.
  EXPECT_EQ(surface->Data(), before);
  EXPECT_EQ(NavMesh::Active(), before);
}

// The agent is asked right after RemoveData, with no step in between, so it has to notice the
// missing mesh when asked and not at its next update.
TEST_F(NavMeshSurfaceTest, RemoveDataTakesTheMeshAwayFromAgents) {
  MakeArena();
  ASSERT_TRUE(surface->BuildNavMesh());
  GameObject* go = GameObject::Create("Agent");
  auto* agent = go->AddComponent<engine::NavMeshAgent>();
  ASSERT_TRUE(agent->SetDestination(glm::vec3(5.0f, 0.0f, 0.0f)));
  surface->RemoveData();
  EXPECT_EQ(surface->Data(), nullptr);
  EXPECT_FALSE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->HasPath());
}

}  // namespace
