/*
 * Checks two pieces of set-up that the battle rests on: which physics layers meet, asked pair by
 * pair from a table, and which templates can be instantiated by address. Each test starts a
 * TestWorld, runs the set-up under test and then asks the engine for the outcome, through the
 * layer matrix in one half and the asset registry in the other.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics2d/Physics2D.h"
#include "game/combat/CombatLayers.h"
#include "support/TestWorld.h"

namespace {

using L = QV::CombatLayers;

// One pair of layers. bMeet is true when the two collide, the opposite sense of the ignore flag
// the engine returns.
struct PairCase {
  const char* Label;
  int A;
  int B;
  bool bMeet;
};

// Hit points have a layer apart from the push triggers. A shot can therefore meet Health and still
// pass the Movable layer, pickups, the safe area and other shots, while pawns push each other
// through Movable without their hit points meeting.
const PairCase kPairs[] = {
    {"PawnsPushEachOther", L::Movable, L::Movable, true},
    {"PawnsPickUpItems", L::Movable, L::Pickup, true},
    {"ProjectilesHitHitPoints", L::Projectile, L::Health, true},
    {"ZonesActOnHitPoints", L::Zone, L::Health, true},
    {"TheSafeAreaActsOnHitPoints", L::SafeArea, L::Health, true},
    {"PerceptionSeesPawns", L::Perception, L::Movable, true},
    {"PerceptionSeesPickups", L::Perception, L::Pickup, true},
    {"PadsSeePawns", L::Pad, L::Movable, true},
    {"AProjectileNeverMeetsAPushTrigger", L::Projectile, L::Movable, false},
    {"AProjectileNeverMeetsTheSafeArea", L::Projectile, L::SafeArea, false},
    {"AProjectileNeverMeetsAPickup", L::Projectile, L::Pickup, false},
    {"ProjectilesPassEachOther", L::Projectile, L::Projectile, false},
    {"APushTriggerNeverMeetsHitPoints", L::Movable, L::Health, false},
    {"ZonesNeverMeetPushTriggers", L::Zone, L::Movable, false},
    {"PerceptionIgnoresProjectiles", L::Perception, L::Projectile, false},
    {"HitPointsNeverMeetEachOther", L::Health, L::Health, false},
};

class CombatLayersTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(CombatLayersTest, TheMatrixKeepsTheBattlesLayersApart) {
  qvtest::TestWorld tw;
  QV::CombatLayers::Setup();
  // Each pair is asked in both orders, because the answer must not depend on which layer is named
  // first.
  EXPECT_EQ(!engine::Physics2D::GetIgnoreLayerCollision(GetParam().A, GetParam().B), GetParam().bMeet);
  EXPECT_EQ(!engine::Physics2D::GetIgnoreLayerCollision(GetParam().B, GetParam().A), GetParam().bMeet);
}

INSTANTIATE_TEST_SUITE_P(Pairs, CombatLayersTest, ::testing::ValuesIn(kPairs),
                         [](const ::testing::TestParamInfo<PairCase>& p) { return std::string(p.param.Label); });

}  // namespace

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/weapons/CombatProjectile.h"
#include "game/core/catalog/ProjectilesSO.h"

namespace {

TEST(CombatTemplatesTest, EveryTemplateIsRegisteredUnderItsAddress) {
  qvtest::TestWorld tw;
  QV::ProjectilesSO projectiles;
  // One hand-made projectile keeps the expected count independent of the shipped content: 4 + 9 +
  // 1 = 14. A template added to the registration changes that sum.
  projectiles.AllProjectiles.push_back(QV::FProjectile{"Bolt", -3.0f, 10.0f, 5.0f, 0.0f, ""});
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(tw.World());
  // The pawn, explosion, mine and experience pickup, nine visual effects, one projectile.
  EXPECT_EQ(QV::CombatTemplates::Register(registry, &projectiles), 4 + 9 + 1);
  // A projectile's address is a common prefix followed by its UID, so "Bolt" is found under
  // Combat/Projectiles/Bolt. The instance must carry that UID and sit on the projectile layer,
  // since the collision matrix goes by layer.
  engine::GameObject* bolt = registry.Instantiate("Combat/Projectiles/Bolt");
  ASSERT_NE(bolt, nullptr);
  EXPECT_EQ(bolt->GetComponent<QV::CombatProjectile>()->UID, "Bolt");
  EXPECT_EQ(bolt->Layer(), QV::CombatLayers::Projectile);
  engine::GameObject* pawn = registry.Instantiate("Combat/Pawn");
  ASSERT_NE(pawn, nullptr);
  EXPECT_NE(pawn->GetComponent<QV::CombatPawn>(), nullptr);
  EXPECT_NE(registry.Instantiate("Combat/Mine"), nullptr);
  EXPECT_NE(registry.Instantiate("Combat/VFX/DamageHPVisual"), nullptr);
  EXPECT_NE(registry.Instantiate(QV::CombatTemplates::kExperiencePickup), nullptr);
}

}  // namespace
