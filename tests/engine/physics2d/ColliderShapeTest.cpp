/*
 * Checks that 2D box and circle colliders occupy the world area their transforms give them. The
 * tests place colliders through the shared helpers, then compare their bounds, centre and radius
 * with hand-worked values, and probe them with point overlaps and rays. Box points are written in
 * local units and carried through the transform, so one set of probes serves every row of the box
 * table. The last test breaks a transform or a size on purpose and expects the shape to drop out
 * of queries, then to come back once its transform is repaired.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PhysicsTestObjects.h"
#include "engine/physics2d/Physics2D.h"
#include "support/TestWorld.h"

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::GameObject;
using engine::Physics2D;
using physics2d_test::Placement;

namespace {

class ColliderShapeTest : public testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so each test gets its own world and no
  // collider carries over from one test to the next.
  qvtest::TestWorld tw;
};

// A box's world shape must be exactly its local rectangle under the transform: points just inside
// and just outside each face, taken in local units, must land inside and outside in the world.
TEST_F(ColliderShapeTest, BoxIsItsLocalRectangleUnderAnyTransform) {
  struct Row {
    const char* Case;
    Placement Parent;
    Placement Box;
    glm::vec2 Size;
    glm::vec2 Offset;
  };
  const Row rows[] = {
      {"identity", {}, {}, {1, 1}, {0, 0}},
      {"moved and rotated", {}, {.Position = {3, -2}, .Degrees = 30}, {1, 1}, {0, 0}},
      {"stretched", {}, {.Scale = {4, 0.5f}}, {1, 1}, {0, 0}},
      {"rotated and stretched", {}, {.Position = {-1, 2}, .Degrees = 30, .Scale = {4, 1}}, {1, 1}, {0, 0}},
      {"mirrored", {}, {.Position = {1, 1}, .Degrees = -70, .Scale = {-2, 1}}, {1, 1}, {0, 0}},
      {"sized and offset", {}, {.Position = {2, 0}, .Degrees = 45, .Scale = {2, 3}}, {0.5f, 2}, {0.25f, -1}},
      {"under a rotated, stretched parent (a parallelogram)",
       {.Position = {5, 5}, .Degrees = 20, .Scale = {3, 1}},
       {.Position = {0.5f, 0}, .Degrees = 40},
       {1, 1},
       {0, 0}},
  };
  // The probes sit 0.01 of a box unit on either side of the faces at 0.5, so the margin scales
  // with the box.
  const glm::vec2 inside[] = {{0.49f, 0.49f}, {-0.49f, 0.49f}, {0.49f, -0.49f}, {-0.49f, -0.49f}, {0, 0}};
  const glm::vec2 outside[] = {{0.51f, 0}, {-0.51f, 0}, {0, 0.51f}, {0, -0.51f}, {0.51f, 0.51f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Case);
    GameObject* parent = physics2d_test::Place("Parent", row.Parent);
    GameObject* go = physics2d_test::Place("Box", row.Box, parent);
    BoxCollider2D* box = physics2d_test::AddBox(go);
    box->SetSize(row.Size);
    box->SetOffset(row.Offset);
    const engine::Transform& t = go->GetTransform();
    // Units of the box: corners at +-0.5.
    auto world = [&](glm::vec2 unit) {
      // Maps box units to local space, then to world. For the "sized and offset" row, unit (0.49,
      // 0.49) becomes local (0.25 + 0.49 * 0.5, -1 + 0.49 * 2) = (0.495, -0.02) before the
      // transform is applied.
      return glm::vec2(t.TransformPoint(glm::vec3(row.Offset + unit * row.Size, 0.0f)));
    };
    for (glm::vec2 p : inside) {
      EXPECT_TRUE(box->OverlapPoint(world(p))) << p.x << "," << p.y;
      // The collider's own test and the world query must agree. The query can name this box only
      // because it is the sole collider in the world during its row.
      EXPECT_EQ(Physics2D::OverlapPoint(world(p)), box) << p.x << "," << p.y;
    }
    for (glm::vec2 p : outside) {
      EXPECT_FALSE(box->OverlapPoint(world(p))) << p.x << "," << p.y;
      EXPECT_EQ(Physics2D::OverlapPoint(world(p)), nullptr) << p.x << "," << p.y;
    }
    // A ray from outside each face, aimed at the centre, meets that face where the transform puts it.
    for (glm::vec2 face : {glm::vec2(0.5f, 0), glm::vec2(-0.5f, 0), glm::vec2(0, 0.5f), glm::vec2(0, -0.5f)}) {
      // The start is 1.5 units from the centre, one unit outside the face. The direction passed on
      // is the whole vector to the centre, so its length varies from row to row.
      const glm::vec2 from = world(face * 3.0f);
      const engine::RaycastHit2D hit = Physics2D::Raycast(from, world({0, 0}) - from);
      // A miss must end the test here, because the checks below read the hit's point and normal.
      ASSERT_EQ(hit.Collider, box);
      const glm::vec3 local = t.InverseTransformPoint(glm::vec3(hit.Point, 0.0f));
      // Undoes the mapping in world(). For the "sized and offset" row, a hit on the right face has
      // local x = 0.5, and (0.5 - 0.25) / 0.5 = 0.5 again.
      const glm::vec2 unit = (glm::vec2(local) - row.Offset) / row.Size;
      // The tolerance equals the face tolerance of the offset step in ObstacleSlideTest, which
      // recognises a face by its local coordinate.
      EXPECT_NEAR(unit.x, face.x, 5e-5f);
      EXPECT_NEAR(unit.y, face.y, 5e-5f);
      EXPECT_NEAR(std::hypot(hit.Normal.x, hit.Normal.y), 1.0f, 1e-5f);
      EXPECT_GT(hit.Normal.x * (from - hit.Point).x + hit.Normal.y * (from - hit.Point).y, 0.0f)
          << "the normal faces the side the ray came from";
    }
    // Destroying the parent takes the box with it. A leftover box would spoil later rows: the
    // stretched row's outside probe (0, 0.51) lands at world (0, 0.255), which is inside the
    // identity row's box.
    engine::DestroyImmediate(parent);
  }
}

TEST_F(ColliderShapeTest, RotatedBoxNormalsAndBoundsTurnWithIt) {
  BoxCollider2D* box = physics2d_test::MakeBox("Box", {.Degrees = 90, .Scale = {4, 1}});
  // Turned a quarter: its long local x now runs along world y.
  const engine::Bounds2D bounds = box->Bounds();
  EXPECT_NEAR(bounds.Min.x, -0.5f, 1e-5f);
  EXPECT_NEAR(bounds.Max.x, 0.5f, 1e-5f);
  EXPECT_NEAR(bounds.Min.y, -2.0f, 1e-5f);
  EXPECT_NEAR(bounds.Max.y, 2.0f, 1e-5f);
  const engine::RaycastHit2D top = Physics2D::Raycast({0, 5}, {0, -1});
  EXPECT_NEAR(top.Point.y, 2.0f, 1e-5f);
  EXPECT_NEAR(top.Normal.y, 1.0f, 1e-5f);

  // The same box is turned again after it has been queried, so bounds or shape kept from the
  // quarter turn would fail the checks below.
  box->GetTransform().SetLocalEulerAngles({0, 0, 45});
  box->GetTransform().SetLocalScale({1, 1, 1});
  // Half the diagonal of a unit square, about 0.707: the distance from the centre to each corner
  // of the diamond.
  const float half = std::sqrt(0.5f);
  EXPECT_NEAR(box->Bounds().Max.x, half, 1e-5f);
  EXPECT_NEAR(box->Bounds().Min.y, -half, 1e-5f);
  const engine::RaycastHit2D corner = Physics2D::Raycast({-3, 0}, {1, 0});
  EXPECT_NEAR(corner.Point.x, -half, 1e-5f) << "a diamond is first met at its corner";
  // At y = 0.2 the ray meets the upper left edge well away from the corner. The normal is checked
  // here and not on the corner hit, where two faces meet.
  const engine::RaycastHit2D slanted = Physics2D::Raycast({-3, 0.2f}, {1, 0});
  EXPECT_NEAR(slanted.Normal.x, -half, 1e-5f);
  EXPECT_NEAR(slanted.Normal.y, half, 1e-5f);
}

TEST_F(ColliderShapeTest, CircleStaysRoundUnderTheLargerScale) {
  struct Row {
    const char* Case;
    Placement Where;
    glm::vec2 Offset;
    glm::vec2 Center;
    float Radius;
  };
  // The world radius is 0.5 times the larger absolute scale, so (2, -4) gives 0.5 * 4 = 2. The
  // offset takes the whole transform: (1, 0) is scaled to (2, 0), turned to (0, 2) and moved to
  // (1, 2).
  const Row rows[] = {
      {"unscaled", {.Position = {1, 2}}, {0, 0}, {1, 2}, 0.5f},
      {"larger x", {.Scale = {3, 1}}, {0, 0}, {0, 0}, 1.5f},
      {"larger |y|, negative", {.Scale = {2, -4}}, {0, 0}, {0, 0}, 2.0f},
      {"offset scaled and turned", {.Position = {1, 0}, .Degrees = 90, .Scale = {2, 2}}, {1, 0}, {1, 2}, 1.0f},
      {"zero scale is a point", {.Position = {3, 3}, .Scale = {0, 0}}, {0, 0}, {3, 3}, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Case);
    CircleCollider2D* circle = physics2d_test::MakeCircle("Circle", row.Where, 0.5f);
    circle->SetOffset(row.Offset);
    EXPECT_NEAR(circle->WorldCenter().x, row.Center.x, 1e-5f);
    EXPECT_NEAR(circle->WorldCenter().y, row.Center.y, 1e-5f);
    EXPECT_NEAR(circle->WorldRadius(), row.Radius, 1e-5f);
    // Round whatever the scale: the same reach along both axes.
    for (glm::vec2 dir : {glm::vec2(1, 0), glm::vec2(0, 1), glm::vec2(-1, 0), glm::vec2(0, -1)}) {
      // The inner probe multiplies the radius and the outer one adds to it, so both still work at
      // radius zero: the first becomes the centre itself, which must count as inside, and the
      // second stays 0.001 away.
      EXPECT_TRUE(circle->OverlapPoint(row.Center + dir * row.Radius * 0.999f));
      EXPECT_FALSE(circle->OverlapPoint(row.Center + dir * (row.Radius + 0.001f)));
    }
    engine::DestroyImmediate(&circle->Owner());
  }
}

TEST_F(ColliderShapeTest, DegenerateOrNonFiniteShapesTakeNoPartUntilTheyRecover) {
  BoxCollider2D* box = physics2d_test::MakeBox("Box", {.Position = {3, 0}});
  // Establishes that the ray hits the intact box, so the misses that follow can be put down to the
  // broken transform.
  ASSERT_TRUE(Physics2D::Raycast({0, 0}, {1, 0}));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Besides a zero on either axis and a NaN, the list holds 1e30, which is finite and must still
  // take the box out of play.
  const glm::vec3 broken[] = {{0, 1, 1}, {1, 0, 1}, {nan, 1, 1}, {1e30f, 1e30f, 1}};
  for (const glm::vec3& scale : broken) {
    box->GetTransform().SetLocalScale(scale);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0})) << scale.x << "," << scale.y;
    EXPECT_FALSE(box->OverlapPoint({3, 0}));
    EXPECT_EQ(box->Bounds().Size(), glm::vec2(0.0f));
    // Runs a whole frame while the shape is broken, so the frame's own physics pass has to cope
    // with it as well as the queries.
    tw.StepFrames(1);
  }
  // The scale is repaired before the position is broken, which leaves the infinite position as the
  // only cause of the next miss.
  box->GetTransform().SetLocalScale({1, 1, 1});
  box->GetTransform().SetPosition({std::numeric_limits<float>::infinity(), 0, 0});
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
  box->GetTransform().SetPosition({3, 0, 0});
  EXPECT_TRUE(Physics2D::Raycast({0, 0}, {1, 0})) << "back to a proper box";

  box->SetSize({-1, nan});
  EXPECT_EQ(box->Size(), glm::vec2(0.0f)) << "negative and NaN sizes are stored as zero";
  // The transform is sound again by now, so this miss comes from the zero size alone.
  EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
  CircleCollider2D* circle = physics2d_test::MakeCircle("Circle", {}, -2.0f);
  EXPECT_EQ(circle->Radius(), 0.0f);
  circle->SetRadius(nan);
  EXPECT_EQ(circle->Radius(), 0.0f);
}

}  // namespace
