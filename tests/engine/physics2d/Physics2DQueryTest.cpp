/*
 * Exercises the static Physics2D queries against a small fixed scene: rays, circle casts, and
 * point and circle overlaps. Colliders are compared by their owner's name, with "none" standing
 * for a miss, so tables and lists read as plain text. The scene is built in a fixed order, because
 * that order settles ties between rays and the order of overlap results. Other tests change query
 * settings, enabled state or transforms and ask again, to pin down when a change becomes visible.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "PhysicsTestObjects.h"
#include "engine/physics2d/Physics2D.h"
#include "support/TestWorld.h"

using engine::Collider2D;
using engine::LayerMask;
using engine::Physics2D;
using engine::RaycastHit2D;
using physics2d_test::MakeBox;
using physics2d_test::MakeCircle;
using physics2d_test::Placement;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A null collider becomes "none", the same word the tables use for an expected miss, so no test
// object may carry that name.
std::string NameOf(const Collider2D* c) { return c != nullptr ? c->Owner().Name() : "none"; }

// Keeps the order of the hits, so the element matchers check the sequence as well as the contents.
std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits) {
  std::vector<std::string> out;
  for (const RaycastHit2D& h : hits) out.push_back(NameOf(h.Collider));
  return out;
}

std::vector<std::string> Names(const std::vector<Collider2D*>& colliders) {
  std::vector<std::string> out;
  for (const Collider2D* c : colliders) out.push_back(NameOf(c));
  return out;
}

// A cross of targets around the origin: a solid box east, a circle north, a pickup trigger west
// and a box on "Ignore Raycast" south.
class Physics2DQueryTest : public testing::Test {
 protected:
  // Runs after tw is constructed, so a world exists to receive the objects. The order of creation
  // matters: overlap lists are expected as East, North, West, South. Seen from the origin, the box
  // faces are 4.5 away and the circle starts at 4.
  void SetUp() override {
    MakeBox("East", {.Position = {5, 0}, .Layer = 6});
    MakeCircle("North", {.Position = {0, 5}, .Layer = 6}, 1.0f);
    MakeBox("West", {.Position = {-5, 0}, .Layer = 12, .Trigger = true});
    MakeBox("South", {.Position = {0, -5}, .Layer = 2});
  }

  qvtest::TestWorld tw;
};

TEST_F(Physics2DQueryTest, RaycastFindsTheNearestSurfaceWithItsNormalAndDistance) {
  struct Row {
    const char* Case;
    glm::vec2 Origin;
    glm::vec2 Direction;
    float Distance;
    LayerMask Mask;
    const char* Expected;  // "none" for a miss
    glm::vec2 Point;
    glm::vec2 Normal;
    float HitDistance;
    // The hit distance divided by the distance asked for: 4.5 of 10 gives 0.45. An unlimited ray
    // gives 0, since a finite number over infinity is zero.
    float Fraction;
  };
  const LayerMask all = Physics2D::AllLayers;
  const LayerMask def = Physics2D::DefaultRaycastLayers;
  // A ray that starts inside or on a shape hits at its origin with distance 0 and a normal
  // opposite to its direction, so (0, 3) gives (0, -1). Directions are normalised first: 1e-6 is
  // too short to count, while 3e38 must work although its square overflows a float. Bad input
  // yields a miss. The origin has a limit that the distance has not: 2e6 is refused, but a
  // distance of 3e38 is accepted.
  const Row rows[] = {
      {"east face", {0, 0}, {1, 0}, kInf, def, "East", {4.5f, 0}, {-1, 0}, 4.5f, 0.0f},
      {"direction need not be unit", {0, 0}, {10, 0}, 10.0f, def, "East", {4.5f, 0}, {-1, 0}, 4.5f, 0.45f},
      {"just short", {0, 0}, {1, 0}, 4.49f, def, "none", {}, {}, 0, 0},
      {"exactly the distance", {0, 0}, {1, 0}, 4.5f, def, "East", {4.5f, 0}, {-1, 0}, 4.5f, 1.0f},
      {"circle from below", {0, 0}, {0, 1}, kInf, def, "North", {0, 4}, {0, -1}, 4.0f, 0.0f},
      {"circle from the side", {3, 5}, {-1, 0}, 9.0f, def, "North", {1, 5}, {1, 0}, 2.0f, 2.0f / 9.0f},
      {"triggers are hit by default", {0, 0}, {-1, 0}, kInf, def, "West", {-4.5f, 0}, {1, 0}, 4.5f, 0.0f},
      {"mask leaves the trigger out", {0, 0}, {-1, 0}, kInf, LayerMask::GetMask("Obstacle"), "none", {}, {}, 0, 0},
      {"default mask skips Ignore Raycast", {0, 0}, {0, -1}, kInf, def, "none", {}, {}, 0, 0},
      {"all layers include it", {0, 0}, {0, -1}, kInf, all, "South", {0, -4.5f}, {0, 1}, 4.5f, 0.0f},
      {"passes between targets", {0, 0}, {1, 1}, kInf, all, "none", {}, {}, 0, 0},
      {"corner graze counts", {4.5f, 1.5f}, {0, -1}, kInf, def, "East", {4.5f, 0.5f}, {0, 1}, 1.0f, 0.0f},
      {"starting inside: hit at the origin facing back",
       {5.2f, 0.1f},
       {0, 3},
       7.0f,
       def,
       "East",
       {5.2f, 0.1f},
       {0, -1},
       0.0f,
       0.0f},
      {"starting on the face counts as inside", {4.5f, 0}, {-1, 0}, kInf, def, "East", {4.5f, 0}, {1, 0}, 0.0f, 0.0f},
      {"zero direction", {0, 0}, {0, 0}, kInf, all, "none", {}, {}, 0, 0},
      {"nearly zero direction", {0, 0}, {1e-6f, 0}, kInf, all, "none", {}, {}, 0, 0},
      {"zero distance outside", {0, 0}, {1, 0}, 0.0f, all, "none", {}, {}, 0, 0},
      {"negative distance is zero, inside still hits", {5, 0}, {1, 0}, -3.0f, all, "East", {5, 0}, {-1, 0}, 0, 0},
      {"NaN origin", {kNaN, 0}, {1, 0}, kInf, all, "none", {}, {}, 0, 0},
      {"NaN direction", {0, 0}, {kNaN, 1}, kInf, all, "none", {}, {}, 0, 0},
      {"NaN distance", {0, 0}, {1, 0}, kNaN, all, "none", {}, {}, 0, 0},
      {"infinite direction", {0, 0}, {kInf, 0}, kInf, all, "none", {}, {}, 0, 0},
      {"huge direction is still a direction", {0, 0}, {3e38f, 0}, kInf, all, "East", {4.5f, 0}, {-1, 0}, 4.5f, 0},
      {"origin beyond the world", {2e6f, 0}, {-1, 0}, kInf, all, "none", {}, {}, 0, 0},
      {"huge distance", {0, 0}, {1, 0}, 3e38f, all, "East", {4.5f, 0}, {-1, 0}, 4.5f, 4.5f / 3e38f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Case);
    const RaycastHit2D hit = Physics2D::Raycast(row.Origin, row.Direction, row.Distance, row.Mask);
    EXPECT_EQ(NameOf(hit.Collider), row.Expected);
    EXPECT_EQ(static_cast<bool>(hit), hit.Collider != nullptr);
    // Rows that expect a miss leave the remaining columns blank, so there is nothing further to
    // compare.
    if (!hit) continue;
    EXPECT_NEAR(hit.Point.x, row.Point.x, 1e-5f);
    EXPECT_NEAR(hit.Point.y, row.Point.y, 1e-5f);
    EXPECT_NEAR(hit.Normal.x, row.Normal.x, 1e-5f);
    EXPECT_NEAR(hit.Normal.y, row.Normal.y, 1e-5f);
    EXPECT_NEAR(hit.Distance, row.HitDistance, 1e-5f);
    EXPECT_NEAR(hit.Fraction, row.Fraction, 1e-6f);
    // A ray has no width, so the centroid is the hit point itself. With CircleCast the two differ.
    EXPECT_EQ(hit.Centroid, hit.Point);
  }
}

TEST_F(Physics2DQueryTest, SettingsForTriggersAndInsideStartsApplyToTheCurrentWorld) {
  // The switch applies to rays, point overlaps and circle overlaps alike. It is turned back on
  // afterwards so that West is found again.
  Physics2D::SetQueriesHitTriggers(false);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
  EXPECT_EQ(Physics2D::OverlapPoint({-5, 0}), nullptr);
  EXPECT_TRUE(Physics2D::OverlapCircleAll({-5, 0}, 1.0f).empty());
  Physics2D::SetQueriesHitTriggers(true);
  EXPECT_EQ(NameOf(Physics2D::OverlapPoint({-5, 0})), "West");

  // Passed over entirely, far side included: the ray goes on to what lies beyond.
  MakeBox("FarEast", {.Position = {9, 0}});
  Physics2D::SetQueriesStartInColliders(false);
  const RaycastHit2D hit = Physics2D::Raycast({5, 0}, {1, 0});
  EXPECT_EQ(NameOf(hit.Collider), "FarEast");
  // FarEast spans x from 8.5 to 9.5, so its near face is 3.5 from the start at x = 5.
  EXPECT_NEAR(hit.Distance, 3.5f, 1e-5f);
  EXPECT_THAT(Names(Physics2D::RaycastAll({5, 0}, {1, 0})), testing::ElementsAre("FarEast"));
  Physics2D::SetQueriesStartInColliders(true);
  // With the setting back on, East returns at the head of the list, because a start inside it
  // counts as distance 0.
  EXPECT_THAT(Names(Physics2D::RaycastAll({5, 0}, {1, 0})), testing::ElementsAre("East", "FarEast"));

  {
    // While this world is in scope the static calls address it and not tw, although the colliders
    // of tw still exist.
    qvtest::TestWorld other;
    EXPECT_TRUE(Physics2D::QueriesHitTriggers());
    EXPECT_TRUE(Physics2D::QueriesStartInColliders());
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0})) << "another world has none of these colliders";
  }
}

TEST_F(Physics2DQueryTest, RaycastAllListsEveryColliderNearestFirstAndTiesByCreation) {
  // Created out of distance order, and two boxes exactly on top of each other.
  MakeBox("At9", {.Position = {9, 3}});
  MakeBox("At3", {.Position = {3, 3}});
  // At6b is created before At6a, so creation order and alphabetical order disagree and the tie
  // shows which one is used.
  MakeBox("At6b", {.Position = {6, 3}});
  MakeBox("At6a", {.Position = {6, 3}});
  MakeCircle("Behind", {.Position = {0, 3}}, 0.5f);

  // Along y = 3 the boxes are entered half a unit before their centres, at 2.5, 5.5, 5.5 and 8.5.
  // North begins at y = 4, so the ray passes below it.
  const std::vector<RaycastHit2D> hits = Physics2D::RaycastAll({0, 3}, {1, 0}, 20.0f);
  EXPECT_THAT(Names(hits), testing::ElementsAre("Behind", "At3", "At6b", "At6a", "At9"));
  // Guards the indexed reads below against a shorter list.
  ASSERT_EQ(hits.size(), 5u);
  EXPECT_FLOAT_EQ(hits[0].Distance, 0.0f) << "the circle around the origin is hit where the ray starts";
  EXPECT_FLOAT_EQ(hits[1].Distance, 2.5f);
  EXPECT_FLOAT_EQ(hits[4].Point.x, 8.5f);
  EXPECT_EQ(NameOf(Physics2D::Raycast({0.6f, 3}, {1, 0}).Collider), "At3");
  EXPECT_EQ(NameOf(Physics2D::Raycast({4, 3}, {1, 0}).Collider), "At6b") << "a tie goes to the earlier collider";

  // The vector starts with seven blank entries, so the result must replace what is there and not
  // be appended. A distance of 4 reaches At3 at 2.5 but not the boxes at 5.5.
  std::vector<RaycastHit2D> reused(7);
  Physics2D::RaycastAll({0, 3}, {1, 0}, 4.0f, Physics2D::AllLayers, reused);
  EXPECT_THAT(Names(reused), testing::ElementsAre("Behind", "At3"));
}

TEST_F(Physics2DQueryTest, OverlapQueriesHonourMasksAndReportInCreationOrder) {
  // Spans x from 5.3 to 6.3 and so overlaps the last 0.2 of East, which ends at 5.5. The probes at
  // x = 5.4 lie inside both.
  MakeCircle("Pickup", {.Position = {5.8f, 0}, .Layer = 12, .Trigger = true}, 0.5f);
  EXPECT_EQ(NameOf(Physics2D::OverlapPoint({5.5f, 0.5f})), "East") << "the boundary is inside";
  EXPECT_EQ(NameOf(Physics2D::OverlapPoint({5.51f, 0.51f})), "none");
  EXPECT_EQ(NameOf(Physics2D::OverlapPoint({5.4f, 0})), "East") << "both contain it; the earlier one is answered";
  EXPECT_EQ(NameOf(Physics2D::OverlapPoint({5.4f, 0}, LayerMask::GetMask("Pickup"))), "Pickup");
  EXPECT_EQ(NameOf(Physics2D::OverlapPoint({0, -5})), "none") << "Ignore Raycast is outside the default mask";
  EXPECT_EQ(NameOf(Physics2D::OverlapPoint({0, -5}, Physics2D::AllLayers)), "South");

  EXPECT_THAT(Names(Physics2D::OverlapCircleAll({5.4f, 0}, 0.1f)), testing::ElementsAre("East", "Pickup"));
  // East, West and South are exactly 4.5 away and North is 4 away. Pickup begins at 5.3 and stays
  // out of reach.
  EXPECT_THAT(Names(Physics2D::OverlapCircleAll({0, 0}, 4.5f, Physics2D::AllLayers)),
              testing::ElementsAre("East", "North", "West", "South"))
      << "touching the box faces counts";
  EXPECT_THAT(Names(Physics2D::OverlapCircleAll({0, 0}, 4.0f, Physics2D::AllLayers)), testing::ElementsAre("North"))
      << "touching the circle counts";
  EXPECT_THAT(Names(Physics2D::OverlapCircleAll({0, 0}, 3.99f, Physics2D::AllLayers)), testing::IsEmpty());
  // Diagonally off East's corner (4.5, 0.5), where the bounds overlap and only the shapes decide.
  const glm::vec2 offCorner = glm::vec2(4.5f, 0.5f) + glm::vec2(-1, 1) * std::sqrt(0.5f) * 0.505f;
  // The centre is 0.505 from the corner, at about (4.14, 0.86). With radius 0.5 the circle's
  // bounds reach x = 4.64 and y = 0.36 and so cut into East's bounds, yet the circle itself stops
  // 0.005 short.
  EXPECT_THAT(Names(Physics2D::OverlapCircleAll(offCorner, 0.5f)), testing::IsEmpty())
      << "a two-hundredth short of the corner is not touching: boxes have no skin";
  EXPECT_THAT(Names(Physics2D::OverlapCircleAll(offCorner, 0.506f)), testing::ElementsAre("East"));
  // The single-result query answers with the earliest created collider and not the nearest:
  // North's edge is closer to the origin than East's.
  EXPECT_EQ(NameOf(Physics2D::OverlapCircle({0, 0}, 10.0f)), "East");
  // Both West and Pickup are on this layer and in range; West was created first, during set-up.
  EXPECT_EQ(NameOf(Physics2D::OverlapCircle({0, 0}, 10.0f, LayerMask::GetMask("Pickup"))), "West");
  EXPECT_THAT(Names(Physics2D::OverlapCircleAll({0, 0}, kNaN)), testing::IsEmpty());
  EXPECT_THAT(Names(Physics2D::OverlapCircleAll({kInf, 0}, 1.0f)), testing::IsEmpty());
  EXPECT_EQ(Physics2D::OverlapPoint({kNaN, kNaN}), nullptr);
}

TEST_F(Physics2DQueryTest, DisabledAndInactiveCollidersAreNotFound) {
  Collider2D* east = Physics2D::Raycast({0, 0}, {1, 0}).Collider;
  ASSERT_NE(east, nullptr);
  east->SetEnabled(false);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
  east->SetEnabled(true);
  EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}));
  // The collider stays enabled here. An inactive owner is enough to hide it from rays and
  // overlaps.
  east->Owner().SetActive(false);
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
  EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), nullptr);
  // Made active again first, so that the final miss is due to the destruction alone.
  east->Owner().SetActive(true);
  // Takes effect within the call, with no frame in between. The pointer east must not be used
  // after this.
  engine::DestroyImmediate(&east->Owner());
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
}

TEST_F(Physics2DQueryTest, CircleCastStopsWhereTheCircleFirstTouches) {
  struct Row {
    const char* Case;
    glm::vec2 Origin;
    float Radius;
    glm::vec2 Direction;
    float Distance;
    const char* Expected;
    // Where the circle's centre is when it first touches, as opposed to the point of contact.
    glm::vec2 Centroid;
    glm::vec2 Normal;
    float HitDistance;
  };
  // For the corner row the centre travels along y = 0.8, 0.3 above the corner (4.5, 0.5). With
  // radius 0.5 it touches when it is sqrt(0.25 - 0.09) = 0.4 short of it, at x = 4.1, and the
  // normal is (-0.4, 0.3) / 0.5 = (-0.8, 0.6). A start in overlap follows the ray's rule: distance
  // 0 and a normal against the direction.
  const Row rows[] = {
      {"box face", {0, 0}, 0.5f, {1, 0}, kInf, "East", {4.0f, 0}, {-1, 0}, 4.0f},
      {"box face off centre", {0, 0.3f}, 0.5f, {1, 0}, kInf, "East", {4.0f, 0.3f}, {-1, 0}, 4.0f},
      {"box corner", {0, 0.8f}, 0.5f, {1, 0}, kInf, "East", {4.1f, 0.8f}, {-0.8f, 0.6f}, 4.1f},
      {"misses what a ray would miss only by its width", {0, 1.2f}, 0.5f, {1, 0}, kInf, "none", {}, {}, 0},
      {"circle", {0, 0}, 1.0f, {0, 1}, kInf, "North", {0, 3}, {0, -1}, 3.0f},
      {"too short", {0, 0}, 0.5f, {1, 0}, 3.9f, "none", {}, {}, 0},
      {"starting overlapped", {4.2f, 0}, 0.5f, {0, 1}, 5.0f, "East", {4.2f, 0}, {0, -1}, 0.0f},
      {"zero radius is a ray", {0, 0}, 0.0f, {1, 0}, kInf, "East", {4.5f, 0}, {-1, 0}, 4.5f},
      {"zero direction", {0, 0}, 0.5f, {0, 0}, kInf, "none", {}, {}, 0},
      {"NaN radius counts as zero", {0, 0}, kNaN, {1, 0}, kInf, "East", {4.5f, 0}, {-1, 0}, 4.5f},
  };
  constexpr float kTolerance = 1e-4f;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Case);
    const RaycastHit2D hit = Physics2D::CircleCast(row.Origin, row.Radius, row.Direction, row.Distance);
    EXPECT_EQ(NameOf(hit.Collider), row.Expected);
    if (!hit) continue;
    EXPECT_NEAR(hit.Distance, row.HitDistance, kTolerance);
    EXPECT_NEAR(hit.Centroid.x, row.Centroid.x, kTolerance);
    EXPECT_NEAR(hit.Centroid.y, row.Centroid.y, kTolerance);
    EXPECT_NEAR(hit.Normal.x, row.Normal.x, 1e-3f);
    EXPECT_NEAR(hit.Normal.y, row.Normal.y, 1e-3f);
  }
  const RaycastHit2D face = Physics2D::CircleCast({0, 0.3f}, 0.5f, {1, 0});
  EXPECT_NEAR(face.Point.x, 4.5f, kTolerance) << "the contact point lies on the face";
  EXPECT_NEAR(face.Point.y, 0.3f, kTolerance);
  // The contact point is the centroid moved one radius against the normal: (4.1, 0.8) - 0.5 *
  // (-0.8, 0.6) = (4.5, 0.5).
  const RaycastHit2D corner = Physics2D::CircleCast({0, 0.8f}, 0.5f, {1, 0});
  EXPECT_NEAR(corner.Point.x, 4.5f, kTolerance) << "or on the corner";
  EXPECT_NEAR(corner.Point.y, 0.5f, kTolerance);
}

// East's near face is half a unit before its centre, so each expected distance tells which
// position the query used: 1.5 means x = 2, 6.5 means x = 7 and 2.5 means x = 3.
TEST_F(Physics2DQueryTest, QueriesSeeTransformsAsTheyAreUnlessAutoSyncIsOff) {
  engine::GameObject& east = Physics2D::Raycast({0, 0}, {1, 0}).Collider->Owner();
  east.GetTransform().SetPosition({2, 0, 0});
  EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}).Distance, 1.5f, 1e-5f) << "moved between frames, seen at once";

  // From here on queries use the positions read last. The query just above read x = 2, and that
  // stays in force until a sync or a frame.
  Physics2D::SetAutoSyncTransforms(false);
  east.GetTransform().SetPosition({7, 0, 0});
  EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}).Distance, 1.5f, 1e-5f) << "still where it was last read";
  Physics2D::SyncTransforms();
  EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}).Distance, 6.5f, 1e-5f);
  east.GetTransform().SetPosition({3, 0, 0});
  // Auto sync is still off and SyncTransforms is not called, so only the frame can have picked up
  // the move.
  tw.StepFrames(1);
  EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}).Distance, 2.5f, 1e-5f) << "the frame's pass reads every transform";

  auto* box = east.GetComponent<engine::BoxCollider2D>();
  // Only transform changes wait for a sync; the new size counts at once even with auto sync off. A
  // width of 3 around x = 3 puts the near face at 1.5.
  box->SetSize({3, 1});
  EXPECT_NEAR(Physics2D::Raycast({0, 0}, {1, 0}).Distance, 1.5f, 1e-5f) << "a changed size applies at once";
}

// Uses a suite of its own with plain TEST, because the other fixture would add its four targets
// and gtest does not allow TEST and TEST_F in one suite.
TEST(Physics2DNoWorldTest, QueriesWithoutCollidersFindNothing) {
  qvtest::TestWorld tw;
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
  EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {1, 0}).empty());
  EXPECT_FALSE(Physics2D::CircleCast({0, 0}, 1.0f, {1, 0}));
  EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 5.0f), nullptr);
  // A null pair is reported in the log, and the call returns normally.
  Physics2D::IgnoreCollision(nullptr, nullptr);
  EXPECT_TRUE(tw.Log().Contains("needs two colliders"));
}

}  // namespace
