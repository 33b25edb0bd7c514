/*
 * Checks how layer names, layer numbers and 32-bit masks translate into each other, and how pairs
 * of layers are excluded from colliding. The name table is read without a world, while the tests
 * that look at the log or the collision matrix create a TestWorld first, since both belong to the
 * world.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics2d/LayerMask.h"
#include "engine/physics2d/Physics2D.h"
#include "support/TestWorld.h"

using engine::LayerMask;

namespace {

TEST(LayerMaskTest, ProjectLayersByNameAndNumber) {
  struct Row {
    const char* Name;
    int Layer;
  };
  // 7 and 12 are fixed by the battle (pawn pushes, pickups); the others are this project's table.
  const Row rows[] = {{"Default", 0}, {"Ignore Raycast", 2}, {"UI", 5},     {"Obstacle", 6},
                      {"Movable", 7}, {"Health", 8},         {"Pickup", 12}};
  for (const Row& row : rows) {
    EXPECT_EQ(LayerMask::NameToLayer(row.Name), row.Layer) << row.Name;
    EXPECT_EQ(LayerMask::LayerToName(row.Layer), row.Name) << row.Layer;
  }
  // "obstacle" and "Pickups" show that a name must match in case and in full.
  for (const char* unknown : {"", "obstacle", "Pickups", "Nope"}) {
    EXPECT_EQ(LayerMask::NameToLayer(unknown), -1) << "'" << unknown << "'";
  }
  // Valid but unnamed layers such as 1 and 31 answer just like numbers outside the table, so an
  // empty name does not tell a caller which of the two it has.
  for (int unnamed : {-1, 1, 3, 11, 31, 32, 1000}) EXPECT_EQ(LayerMask::LayerToName(unnamed), "") << unnamed;
}

TEST(LayerMaskTest, MasksFromNamesAndNumbers) {
  qvtest::TestWorld tw;
  // The names may mix literals and std::string in one call. Layers 6 and 12 give 64 + 4096 = 4160.
  const LayerMask mask = LayerMask::GetMask("Obstacle", std::string("Pickup"));
  EXPECT_EQ(mask.Value, (1u << 6) | (1u << 12));
  EXPECT_TRUE(mask.Contains(6));
  EXPECT_TRUE(mask.Contains(12));
  EXPECT_FALSE(mask.Contains(7));
  EXPECT_TRUE(tw.Log().Entries().empty());

  EXPECT_EQ(LayerMask::GetMask("Movable", "Typo").Value, 1u << 7) << "an unknown name adds nothing";
  EXPECT_TRUE(tw.Log().Contains("no layer is named 'Typo'"));

  EXPECT_EQ(LayerMask::Of(31).Value, 1u << 31);
  // Shifting a 32-bit value by these amounts is undefined in C++, so the range has to be checked
  // before the shift. The last entry spells the smallest int, whose magnitude does not fit an int
  // literal.
  for (int outside : {-1, 32, -2147483647 - 1}) {
    EXPECT_EQ(LayerMask::Of(outside).Value, 0u) << outside;
    EXPECT_FALSE(engine::Physics2D::AllLayers.Contains(outside)) << outside;
  }
  EXPECT_FALSE(engine::Physics2D::DefaultRaycastLayers.Contains(2));
  EXPECT_TRUE(engine::Physics2D::DefaultRaycastLayers.Contains(0));
  EXPECT_TRUE(engine::Physics2D::DefaultRaycastLayers.Contains(31));
}

TEST(LayerMaskTest, CollisionMatrixIsSymmetricPerWorldAndRefusesBadLayers) {
  {
    qvtest::TestWorld tw;
    for (int a = 0; a < 32; ++a) {
      for (int b = 0; b < 32; ++b) ASSERT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(a, b)) << a << "," << b;
    }
    engine::Physics2D::IgnoreLayerCollision(7, 12);
    EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(12, 7));
    EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(7, 12));
    // Ignoring the pair (7, 12) must leave each layer colliding with itself.
    EXPECT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(7, 7));
    EXPECT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(12, 12));

    engine::Physics2D::IgnoreLayerCollision(3, 40);
    EXPECT_TRUE(tw.Log().Contains("not both in 0..31"));
    EXPECT_TRUE(engine::Physics2D::GetIgnoreLayerCollision(3, 40)) << "a layer outside the table collides with nothing";
    // The refused call must not have marked anything else in layer 3's row.
    EXPECT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(3, 4));
  }
  // The first world ended with the block above, so the pair ignored there must not show up in this
  // one.
  qvtest::TestWorld fresh;
  EXPECT_FALSE(engine::Physics2D::GetIgnoreLayerCollision(7, 12)) << "a new world starts with the full matrix";
}

}  // namespace
