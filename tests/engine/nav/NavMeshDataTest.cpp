/*
 * Builds navigation meshes from small hand-made scenes and checks, with distances worked out by
 * hand, where points, areas and paths come out. Most tests call NavMeshData::Build and query the
 * mesh it returns, so nothing depends on which world is current. The others go through the static
 * NavMesh calls, which install a mesh in the current world, and therefore need a TestWorld alive
 * first. Expected edges are the scene's edges moved by the 0.5 agent radius: the walled arena's
 * mesh ends at x = 9.5 and y = 5.5, and its wall is cut from x = -1 to 1 up to y = 4.5. Bad input
 * takes two routes: a bad outline or setting fails the build, while a bad shape is skipped with a
 * warning.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include <glm/geometric.hpp>

#include "NavScenes.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshData.h"
#include "support/TestWorld.h"

using engine::NavMesh;
using engine::NavMeshBuildSettings;
using engine::NavMeshBuildSource;
using engine::NavMeshData;
using engine::NavMeshPathStatus;

namespace {

constexpr float kCell = 0.1f;       // the mesh edges are good to about one cell
// Has to stay well below the 0.5 agent radius, or the checks could no longer tell an eroded edge
// from a raw one.
constexpr float kEdgeSlack = 0.2f;  // a cell either way, plus the outline simplification

// gtest constructs the fixture anew for each test, so every test starts with its own world, no
// mesh in it and its own log.
class NavMeshDataTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
};

// ---------------------------------------------------------------- sampling

struct SampleCase {
  std::string Name;
  glm::vec2 Point;
  float MaxDistance;
  // One bit per area, as made by NavMesh::AreaMask; 0 admits no area and so can never hit.
  int Mask;
  std::optional<glm::vec2> Expected;  // none: no hit
  // The default suits points already on the mesh, which should come back unchanged. Cases that
  // land on a mesh edge pass kEdgeSlack, because edges are rounded to cells.
  float Tolerance = 1e-4f;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of SampleCase.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const SampleCase& c, std::ostream* os) { *os << c.Name; }

class SamplePositionOnWalledArena : public testing::TestWithParam<SampleCase> {
 protected:
  // Built once for the whole suite, as the cases only read the mesh. Each test asserts that it
  // isn't null before using it, so a failed build shows up as a failure and not as a crash.
  static void SetUpTestSuite() { mesh_ = NavMeshData::Build(navtest::WalledArena(), navtest::Settings()); }
  static void TearDownTestSuite() { mesh_.reset(); }
  static std::shared_ptr<NavMeshData> mesh_;
};
std::shared_ptr<NavMeshData> SamplePositionOnWalledArena::mesh_;

TEST_P(SamplePositionOnWalledArena, FindsTheNearestMeshPointWithinTheDistance) {
  ASSERT_NE(mesh_, nullptr);
  const SampleCase& c = GetParam();
  const auto hit = mesh_->SamplePosition(glm::vec3(c.Point, 0.0f), c.MaxDistance, c.Mask);
  // The message dereferences hit, but gtest evaluates streamed values only when the check fails,
  // and then there is a hit to print.
  if (!c.Expected) {
    EXPECT_FALSE(hit.has_value()) << "hit at " << hit->x << ", " << hit->y;
    return;
  }
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->x, c.Expected->x, c.Tolerance);
  EXPECT_NEAR(hit->y, c.Expected->y, c.Tolerance);
  // The limit holds without any tolerance, so an answer rounded to just beyond the asked distance
  // fails even where its coordinates are near enough.
  EXPECT_LE(glm::distance(glm::vec2(*hit), c.Point), c.MaxDistance);
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Points, SamplePositionOnWalledArena,
    testing::Values(
        SampleCase{"OpenGroundIsItself", {-6.0f, -3.0f}, 0.1f, NavMesh::AllAreas, glm::vec2(-6.0f, -3.0f)},
        SampleCase{"ZeroDistanceOnTheMeshIsItself", {6.0f, 2.0f}, 0.0f, NavMesh::AllAreas, glm::vec2(6.0f, 2.0f)},
        SampleCase{"WalkableMaskOnGround",
                   {-6.0f, -3.0f},
                   0.1f,
                   NavMesh::AreaMask(NavMesh::WalkableArea),
                   glm::vec2(-6.0f, -3.0f)},
        SampleCase{"OutsideTheOutlineOutOfReach", {15.0f, 0.0f}, 1.0f, NavMesh::AllAreas, std::nullopt},
        SampleCase{
            "OutsideTheOutlineInReach", {15.0f, 0.0f}, 10.0f, NavMesh::AllAreas, glm::vec2(9.5f, 0.0f), kEdgeSlack},
        SampleCase{"InfiniteReach", {15.0f, 0.0f}, kInf, NavMesh::AllAreas, glm::vec2(9.5f, 0.0f), kEdgeSlack},
        SampleCase{"ErodedBorderOutOfReach", {-9.8f, 0.0f}, 0.1f, NavMesh::AllAreas, std::nullopt},
        SampleCase{"ErodedBorderInReach", {-9.8f, 0.0f}, 0.5f, NavMesh::AllAreas, glm::vec2(-9.5f, 0.0f), kEdgeSlack},
        SampleCase{"InsideTheWallOutOfReach", {0.0f, -3.0f}, 0.6f, NavMesh::AllAreas, std::nullopt},
        SampleCase{"InsideTheWallInReachComesOutBeside",
                   {-0.2f, -3.0f},
                   2.0f,
                   NavMesh::AllAreas,
                   glm::vec2(-1.0f, -3.0f),
                   kEdgeSlack},
        SampleCase{"InTheGapAboveTheWall", {0.0f, 5.0f}, 0.1f, NavMesh::AllAreas, glm::vec2(0.0f, 5.0f)},
        SampleCase{"MaskOfNoArea", {-6.0f, -3.0f}, 1.0f, 0, std::nullopt},
        SampleCase{"MaskOfAnotherAreaOnly", {-6.0f, -3.0f}, 1.0f, NavMesh::AreaMask(3), std::nullopt},
        SampleCase{"NegativeDistance", {-6.0f, -3.0f}, -1.0f, NavMesh::AllAreas, std::nullopt},
        SampleCase{"NaNDistance", {-6.0f, -3.0f}, kNaN, NavMesh::AllAreas, std::nullopt},
        SampleCase{"NaNPoint", {kNaN, 0.0f}, 5.0f, NavMesh::AllAreas, std::nullopt},
        SampleCase{"FarAwayPoint", {3.0e30f, 0.0f}, kInf, NavMesh::AllAreas, std::nullopt}),
    [](const testing::TestParamInfo<SampleCase>& param) { return param.param.Name; });

TEST_F(NavMeshDataTest, SampledPointsCarryThePlaneZ) {
  NavMeshBuildSource source = navtest::WalledArena();
  // Differs from the query's z of -40, so a result that merely echoed the input z would fail.
  source.PlaneZ = 2.5f;
  auto mesh = NavMeshData::Build(source, navtest::Settings());
  ASSERT_NE(mesh, nullptr);
  // The point's own z plays no part: distances are in the plane.
  const auto hit = mesh->SamplePosition(glm::vec3(-6.0f, -3.0f, -40.0f), 0.1f, NavMesh::AllAreas);
  ASSERT_TRUE(hit.has_value());
  EXPECT_FLOAT_EQ(hit->z, 2.5f);
}

// Without a mesh the static query reports no hit, both before the first build and after Clear, so
// callers need no check of their own for a missing mesh.
TEST_F(NavMeshDataTest, StaticQueriesUseTheCurrentWorldsMesh) {
  EXPECT_FALSE(NavMesh::SamplePosition(glm::vec3(-6.0f, -3.0f, 0.0f), 1.0f, NavMesh::AllAreas).has_value());
  EXPECT_EQ(NavMesh::Active(), nullptr);
  ASSERT_TRUE(NavMesh::Build(navtest::WalledArena(), navtest::Settings()));
  EXPECT_TRUE(NavMesh::SamplePosition(glm::vec3(-6.0f, -3.0f, 0.0f), 1.0f, NavMesh::AllAreas).has_value());
  NavMesh::Clear();
  EXPECT_FALSE(NavMesh::SamplePosition(glm::vec3(-6.0f, -3.0f, 0.0f), 1.0f, NavMesh::AllAreas).has_value());
}

TEST_F(NavMeshDataTest, EachWorldHasItsOwnMesh) {
  ASSERT_TRUE(NavMesh::Build(navtest::WalledArena(), navtest::Settings()));
  {
    qvtest::TestWorld other;  // becomes current while it lives
    EXPECT_EQ(NavMesh::Active(), nullptr);
  }
  // Made current explicitly, so the test doesn't depend on what the inner world's destruction
  // leaves as the current one.
  tw.World().MakeCurrent();
  EXPECT_NE(NavMesh::Active(), nullptr);
}

// ---------------------------------------------------------------- shapes and areas

TEST_F(NavMeshDataTest, CircleObstacleIsCutWithTheAgentRadius) {
  NavMeshBuildSource source;
  source.SetRectangle(glm::vec2(0.0f), glm::vec2(20.0f, 20.0f));
  source.AddCircle(glm::vec2(3.0f, 2.0f), 2.0f);
  auto mesh = NavMeshData::Build(source, navtest::Settings());
  ASSERT_NE(mesh, nullptr);
  // From the centre the nearest mesh point is the circle's radius plus the agent's away.
  const auto hit = mesh->SamplePosition(glm::vec3(3.0f, 2.0f, 0.0f), 5.0f, NavMesh::AllAreas);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(glm::distance(glm::vec2(*hit), glm::vec2(3.0f, 2.0f)), 2.5f, kEdgeSlack);
  // The cut reaches 2.5 from the centre. This probe is 2.3 away and with its 0.1 reach gets to
  // 2.4, still inside; the next one, at 2.8, is already on the mesh.
  EXPECT_FALSE(mesh->SamplePosition(glm::vec3(3.0f, 4.3f, 0.0f), 0.1f, NavMesh::AllAreas).has_value());
  EXPECT_TRUE(mesh->SamplePosition(glm::vec3(3.0f, 4.8f, 0.0f), 0.1f, NavMesh::AllAreas).has_value());
}

TEST_F(NavMeshDataTest, ConcaveObstacleLeavesItsNotchWalkable) {
  // An L of arms 2 wide and 8 long: its notch is 6 x 6, plenty of room inside the bounding box.
  NavMeshBuildSource source;
  source.SetRectangle(glm::vec2(0.0f), glm::vec2(24.0f, 24.0f));
  source.AddPolygon({{-4, -4}, {4, -4}, {4, -2}, {-2, -2}, {-2, 4}, {-4, 4}});
  auto mesh = NavMeshData::Build(source, navtest::Settings());
  ASSERT_NE(mesh, nullptr);
  // The point that tells a true concave cut from a simplified one. A convex hull would close the
  // notch with the edge from (4, -2) to (-2, 4), the line x + y = 2, which runs right through (1,
  // 1). With the real outline the point is 3 from either arm.
  EXPECT_TRUE(mesh->SamplePosition(glm::vec3(1.0f, 1.0f, 0.0f), 0.05f, NavMesh::AllAreas).has_value());
  // The middle of the lower arm, and next the middle of the upright one: each is 1 from the arm's
  // side and 1.5 from the mesh, far beyond the 0.3 reach.
  EXPECT_FALSE(mesh->SamplePosition(glm::vec3(0.0f, -3.0f, 0.0f), 0.3f, NavMesh::AllAreas).has_value());
  EXPECT_FALSE(mesh->SamplePosition(glm::vec3(-3.0f, 2.0f, 0.0f), 0.3f, NavMesh::AllAreas).has_value());
}

TEST_F(NavMeshDataTest, AreaShapesRelabelGroundWithoutErodingIt) {
  NavMeshBuildSource source;
  source.SetRectangle(glm::vec2(0.0f), glm::vec2(20.0f, 20.0f));
  // The last two arguments are the angle and the area. Giving an area makes the box a label on the
  // ground, from -2 to 2 both ways, and not a hole in it.
  source.AddBox(glm::vec2(0.0f), glm::vec2(4.0f, 4.0f), 0.0f, 3);
  auto mesh = NavMeshData::Build(source, navtest::Settings());
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->AreaAt(glm::vec3(0.0f, 0.0f, 0.0f)), 3);
  EXPECT_EQ(mesh->AreaAt(glm::vec3(5.0f, 0.0f, 0.0f)), NavMesh::WalkableArea);

  const glm::vec3 centre(0.0f);
  // The centre is accepted as it stands by any mask that includes area 3, which shows that the
  // labelled ground is still part of the mesh.
  for (int mask : {NavMesh::AllAreas, NavMesh::AreaMask(3)}) {
    const auto hit = mesh->SamplePosition(centre, 0.01f, mask);
    ASSERT_TRUE(hit.has_value()) << "mask " << mask;
    EXPECT_NEAR(hit->x, 0.0f, 1e-4f);
  }
  // Walkable ground only: the nearest is the region's edge, 2 away (no radius taken off).
  const auto walkable = mesh->SamplePosition(centre, 5.0f, NavMesh::AreaMask(NavMesh::WalkableArea));
  ASSERT_TRUE(walkable.has_value());
  // If the agent radius were wrongly applied to the region, the nearest walkable point would be
  // 2.5 away, outside the slack.
  EXPECT_NEAR(glm::length(glm::vec2(*walkable)), 2.0f, kEdgeSlack);
}

TEST_F(NavMeshDataTest, PathsGoRoundObstaclesAndAvoidExcludedAreas) {
  auto mesh = NavMeshData::Build(navtest::WalledArena(), navtest::Settings());
  ASSERT_NE(mesh, nullptr);
  const auto path = mesh->CalculatePath(glm::vec3(-6, -3, 0), glm::vec3(6, -3, 0), NavMesh::AllAreas);
  ASSERT_EQ(path.Status, NavMeshPathStatus::Complete);
  // Up to the eroded wall's corner (-1, 4.5), across to (1, 4.5) and down again.
  EXPECT_NEAR(path.Length(), 2.0f * std::hypot(5.0f, 7.5f) + 2.0f, 0.6f);
  // Tested against the raw wall and not the eroded one, so a corner rounded a cell towards the
  // wall still passes.
  for (const glm::vec3& corner : path.Corners) EXPECT_FALSE(navtest::InsideWall(glm::vec2(corner)));

  NavMeshBuildSource striped;
  striped.SetRectangle(glm::vec2(0.0f), glm::vec2(20.0f, 12.0f));
  // Covers x from -1 to 1 and y from -6 to 4, leaving plain ground above y = 4. Both paths below
  // run on this one mesh, so the mask alone accounts for the difference between them.
  striped.AddBox(glm::vec2(0.0f, -1.0f), glm::vec2(2.0f, 10.0f), 0.0f, 5);  // a slow strip, gap above
  auto areas = NavMeshData::Build(striped, navtest::Settings());
  ASSERT_NE(areas, nullptr);
  const auto straight = areas->CalculatePath(glm::vec3(-6, -3, 0), glm::vec3(6, -3, 0), NavMesh::AllAreas);
  const auto detour =
      areas->CalculatePath(glm::vec3(-6, -3, 0), glm::vec3(6, -3, 0), NavMesh::AreaMask(NavMesh::WalkableArea));
  ASSERT_EQ(straight.Status, NavMeshPathStatus::Complete);
  ASSERT_EQ(detour.Status, NavMeshPathStatus::Complete);
  EXPECT_NEAR(straight.Length(), 12.0f, 0.01f);
  // A path that clears the strip has to pass x = 0 at y = 4 or higher, which takes at least 2 *
  // hypot(6, 7), about 18.4. One unit is given back for cell rounding, and the bound of 17.4 is
  // still far above the straight 12.
  EXPECT_GT(detour.Length(), 2.0f * std::hypot(6.0f, 7.0f) - 1.0f);
}

TEST_F(NavMeshDataTest, PathBetweenSeparatedHalvesIsPartial) {
  NavMeshBuildSource source;
  source.SetRectangle(glm::vec2(0.0f), glm::vec2(20.0f, 12.0f));
  // 14 tall on ground 12 tall, so it overhangs both edges and leaves no sliver to pass through.
  source.AddBox(glm::vec2(0.0f), glm::vec2(1.0f, 14.0f));
  auto mesh = NavMeshData::Build(source, navtest::Settings());
  ASSERT_NE(mesh, nullptr);
  const auto path = mesh->CalculatePath(glm::vec3(-6, 0, 0), glm::vec3(6, 0, 0), NavMesh::AllAreas);
  EXPECT_EQ(path.Status, NavMeshPathStatus::Partial);
  ASSERT_FALSE(path.Corners.empty());
  // The partial path runs to the near side of the cut: the wall's face at -0.5 less the 0.5
  // radius.
  EXPECT_NEAR(path.Corners.back().x, -1.0f, kEdgeSlack);
  // An end far from any mesh is a different outcome from an end on an unreachable piece of it:
  // (40, 0) is 30 beyond the outline, and there is no path at all.
  EXPECT_EQ(mesh->CalculatePath(glm::vec3(-6, 0, 0), glm::vec3(40, 0, 0), NavMesh::AllAreas).Status,
            NavMeshPathStatus::Invalid);
}

TEST_F(NavMeshDataTest, RotatedSourceRectangleTurnsCounterClockwise) {
  NavMeshBuildSource source;
  source.SetRectangle(glm::vec2(0.0f), glm::vec2(20.0f, 4.0f), 90.0f);  // now 4 wide, 20 tall
  // Shapes are placed in the source's own coordinates and don't turn with the rectangle: the box
  // stays at (0, 6), where the probe further down looks for it.
  source.AddBox(glm::vec2(0.0f, 6.0f), glm::vec2(1.0f, 1.0f));
  auto mesh = NavMeshData::Build(source, navtest::Settings());
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(mesh->SamplePosition(glm::vec3(0, 8, 0), 0.05f, NavMesh::AllAreas).has_value());
  EXPECT_FALSE(mesh->SamplePosition(glm::vec3(8, 0, 0), 1.0f, NavMesh::AllAreas).has_value());
  EXPECT_FALSE(mesh->SamplePosition(glm::vec3(0, 6, 0), 0.5f, NavMesh::AllAreas).has_value());
  // The bounds are those of the outline before erosion: 10 and 2, not 9.5 and 1.5.
  EXPECT_NEAR(mesh->BoundsMax().y, 10.0f, 1e-4f);
  EXPECT_NEAR(mesh->BoundsMax().x, 2.0f, 1e-4f);
}

// ---------------------------------------------------------------- failures

struct FailureCase {
  std::string Name;
  // Gets a source and settings that are known to build, and breaks one thing in them, so the
  // failure can have no other cause.
  std::function<void(NavMeshBuildSource&, NavMeshBuildSettings&)> Spoil;
  std::string Message;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.Name; }

class NavMeshBuildFailure : public testing::TestWithParam<FailureCase> {
 protected:
  qvtest::TestWorld tw;
};

// A good mesh is installed first, since the second half of the rule, that a failed build leaves
// the world's mesh alone, can't be seen in an empty world.
TEST_P(NavMeshBuildFailure, IsReportedAndKeepsThePreviousMesh) {
  ASSERT_TRUE(NavMesh::Build(navtest::WalledArena(), navtest::Settings()));
  const auto before = NavMesh::Active();
  NavMeshBuildSource source = navtest::WalledArena();
  NavMeshBuildSettings settings = navtest::Settings();
  GetParam().Spoil(source, settings);

  EXPECT_FALSE(NavMesh::Build(source, settings));
  EXPECT_EQ(tw.Log().Count("Navigation mesh couldn't be built", engine::LogLevel::Error), 1);
  EXPECT_TRUE(tw.Log().Contains(GetParam().Message)) << "missing: " << GetParam().Message;
  // Compares identity, so a new mesh built from the same arena wouldn't pass.
  EXPECT_EQ(NavMesh::Active(), before);
}

// Some cases rest on arithmetic. A 0.8 square loses 0.5 on each side, so nothing is left; cells of
// 0.001 would make a grid of 20000 by 12000; a radius of 30 over cells of 0.1 is 300 cells, above
// the limit of 255.
INSTANTIATE_TEST_SUITE_P(
    Inputs, NavMeshBuildFailure,
    testing::Values(
        FailureCase{"TwoPointOutline", [](auto& s, auto&) { s.Bounds.resize(2); }, "at least three finite points"},
        FailureCase{"NaNInOutline", [](auto& s, auto&) { s.Bounds[1].x = std::nanf(""); },
                    "at least three finite points"},
        FailureCase{"CrossedOutline",
                    [](auto& s, auto&) {
                      // The first and third edges cross at the origin. The last point is (-6, 6)
                      // so that the two loops don't cancel: the signed area isn't zero, and a
                      // check of the area alone wouldn't catch the crossing.
                      s.Bounds = {{-5, -5}, {5, 5}, {5, -5}, {-6, 6}};
                    },
                    "not a simple polygon"},
        FailureCase{"ErodedAway", [](auto& s, auto&) { s.SetRectangle(glm::vec2(0.0f), glm::vec2(0.8f, 0.8f)); },
                    "nothing walkable is left"},
        FailureCase{"CoveredByAnObstacle", [](auto& s, auto&) { s.AddBox(glm::vec2(0.0f), glm::vec2(30.0f, 30.0f)); },
                    "nothing walkable is left"},
        FailureCase{"TooManyCells", [](auto&, auto& k) { k.CellSize = 0.001f; }, "raise the cell size"},
        FailureCase{"ZeroCellSize", [](auto&, auto& k) { k.CellSize = 0.0f; }, "settings"},
        FailureCase{"NegativeRadius", [](auto&, auto& k) { k.AgentRadius = -1.0f; }, "settings"},
        FailureCase{"RadiusOf255Cells", [](auto&, auto& k) { k.AgentRadius = 30.0f; }, "255 cells"},
        FailureCase{"UnwalkableGround", [](auto& s, auto&) { s.GroundArea = NavMesh::NotWalkableArea; },
                    "ground area 1"},
        FailureCase{"HugeOutline", [](auto& s, auto&) { s.SetRectangle(glm::vec2(0.0f), glm::vec2(1e8f, 1e8f)); },
                    "beyond"}),
    [](const testing::TestParamInfo<FailureCase>& param) { return param.param.Name; });

// The arena's own wall is shape 0, so the three bad shapes are numbered 1 to 3 in the warnings.
// Adding a shape to WalledArena would shift these numbers.
TEST_F(NavMeshDataTest, UnusableShapesAreSkippedWithAWarning) {
  NavMeshBuildSource source = navtest::WalledArena();
  source.AddCircle(glm::vec2(5.0f, 0.0f), -1.0f);
  source.AddPolygon({{6, 0}, {8, 2}, {8, 0}, {6, 2}});  // crossed
  // Sound in every way but its area number, so that alone must be what rejects it.
  source.AddBox(glm::vec2(-5.0f, 0.0f), glm::vec2(1.0f, 1.0f), 0.0f, 20);
  auto mesh = NavMeshData::Build(source, navtest::Settings());
  ASSERT_NE(mesh, nullptr);
  EXPECT_TRUE(tw.Log().Contains("Navigation shape 1 was skipped: a circle"));
  EXPECT_TRUE(tw.Log().Contains("Navigation shape 2 was skipped: its points are not a simple polygon"));
  EXPECT_TRUE(tw.Log().Contains("Navigation shape 3 was skipped: area 20"));
  // The good wall still stands; the skipped shapes left their ground walkable.
  EXPECT_FALSE(mesh->SamplePosition(glm::vec3(0, -3, 0), 0.5f, NavMesh::AllAreas).has_value());
  // The middle of the rejected box. Had the box been cut as an obstacle, the nearest mesh would be
  // 1 away.
  EXPECT_TRUE(mesh->SamplePosition(glm::vec3(-5, 0, 0), 0.01f, NavMesh::AllAreas).has_value());
}

}  // namespace
