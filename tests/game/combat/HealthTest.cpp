/*
 * Checks how a pawn's hit points change and what follows from it: armour, ownership rules, death
 * and revival, the lower bound of the maximum, and feedback to the HUD and haptics. Changes arrive
 * either straight through DeltaHP or through a Damage component, by TakeHit or by a collider
 * overlap during a step. The last tests look from the side of Damage, at how its lifetime switches
 * the collider and when a projectile is used up. The feedback test installs global services and
 * has to take them out again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics2d/CircleCollider2D.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Platform.h"
#include "game/combat/health/Damage.h"
#include "game/combat/hud/ICombatHud.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

using qvtest::CombatRig;

struct HitCase {
  const char* Label;
  float Armor;
  int StartHP;
  int Amount;
  int InstigatorID;
  bool bFriendlyFire;
  int ExpectHP;
  bool bExpectEvent;
  // Read only when bExpectEvent is true. It is the change the event reports, which can exceed the
  // real one: a heal of 30 at 90 points adds 10 and still reports 30.
  int ExpectDelta;
};

// The pawn under test is UID 1 of team 3, with 100 maximum hit points.
const HitCase kHits[] = {
    {"QuarterArmourTakesTwoOfTen", 0.25f, 100, -10, 2, true, 98, true, -2},
    {"ZeroArmourStillRaisesDeltaZero", 0.0f, 50, -10, 2, true, 50, true, 0},
    {"ZeroArmourAtFullHealthIsIgnored", 0.0f, 100, -10, 2, true, 100, false, 0},
    {"DeadPawnTakesNothing", 1.0f, 0, -10, 2, true, 0, false, 0},
    {"HealAtFullIsIgnored", 1.0f, 100, 10, 2, true, 100, false, 0},
    {"OverhealFillsToMaximumWithRequestedDelta", 1.0f, 90, 30, 2, true, 100, true, 30},
    {"HitLargerThanHealthStopsAtZero", 1.0f, 5, -30, 2, true, 0, true, -30},
    {"OwnDamageWithoutFriendlyFireIsIgnored", 1.0f, 100, -10, 1, false, 100, false, 0},
    {"OwnDamageWithFriendlyFireHits", 1.0f, 100, -10, 1, true, 90, true, -10},
    {"InstigatorEqualToTeamNumberIsNotTheOwner", 1.0f, 100, -10, 3, false, 90, true, -10},
};

class HealthHitTest : public ::testing::TestWithParam<HitCase> {};

// ArmorMF is a factor on the damage, so a smaller value protects more: a hit of 10 at 0.25 takes
// 2, and at 0 takes nothing.
TEST_P(HealthHitTest, AppliesTheHitRules) {
  const HitCase& c = GetParam();
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 3, glm::vec3(0.0f));
  QV::Health& health = *pawn->Health;
  health.HP = c.StartHP;
  health.ArmorMF = c.Armor;
  std::vector<int> deltas;
  // The listener keeps every reported change, so a missing event and a doubled one both show in
  // the size of the vector.
  health.EventOnChange.Add(&health, "probe", [&](int, int, int delta, int) { deltas.push_back(delta); });

  engine::GameObject* hitter = engine::GameObject::Create("Hitter");
  auto* damage = hitter->AddComponent<QV::Damage>();
  damage->Amount = c.Amount;
  damage->BeginPlay(c.InstigatorID, c.bFriendlyFire);
  // Heals skip the Damage component, so the friendly fire flag has no say in those rows.
  if (c.Amount > 0) {
    health.DeltaHP(c.Amount, c.InstigatorID);
  } else {
    health.TakeHit(*damage);
  }

  EXPECT_EQ(health.HP, c.ExpectHP);
  // This assertion stops the test on a wrong count, because front() on an empty vector is
  // undefined.
  ASSERT_EQ(deltas.size(), c.bExpectEvent ? 1u : 0u);
  if (c.bExpectEvent) {
    EXPECT_EQ(deltas.front(), c.ExpectDelta);
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, HealthHitTest, ::testing::ValuesIn(kHits),
                         [](const ::testing::TestParamInfo<HitCase>& p) { return std::string(p.param.Label); });

TEST(HealthDeathTest, DeathIsRaisedOnceOnTheChangeFromAliveToDead) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  std::vector<int> killers;
  pawn->Controller->EventOnHeroDead.Add(pawn, "probe",
                                        [&](QV::CombatPawnController*, int killer) { killers.push_back(killer); });

  // The first blow leaves 40 points and the second stops at 0 instead of -20. The killer reported
  // is the instigator of the blow that crossed to 0, here 5.
  pawn->Health->DeltaHP(-60, 4);
  pawn->Health->DeltaHP(-60, 5);  // the killing blow
  pawn->Health->DeltaHP(0, 6);    // a zero change at 0 is not a second death
  pawn->Health->DeltaHP(-10, 7);
  pawn->Health->DeltaHP(25, 8);  // nor does a heal bring a dead pawn back
  EXPECT_EQ(pawn->Health->HP, 0);
  ASSERT_EQ(killers, std::vector<int>{5});

  pawn->Controller->Revive();
  EXPECT_EQ(pawn->Health->HP, 100);
  // The list still holds the first killer, so the second death must append 9 and not raise the
  // event for 5 again.
  pawn->Health->DeltaHP(-200, 9);
  EXPECT_EQ(killers, (std::vector<int>{5, 9})) << "a revived pawn can die again";
}

TEST(HealthDeathTest, TheHitPointColliderIsOnExactlyWhileAlive) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  EXPECT_TRUE(pawn->Health->HPCollider->Enabled());
  // A hit of exactly the full 100 points is enough to die, and the collider goes off in the same
  // call, before any frame runs.
  pawn->Health->DeltaHP(-100, 2);
  EXPECT_FALSE(pawn->Health->HPCollider->Enabled());
  pawn->Controller->Revive();
  EXPECT_TRUE(pawn->Health->HPCollider->Enabled());
}

TEST(HealthMaxTest, TheMaximumNeverFallsBelowOne) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  // Zero and a negative maximum both end as 1. Current health has to come down with it, or the
  // pawn would hold more points than its maximum.
  pawn->Health->SetMaxHP(0);
  EXPECT_EQ(pawn->Health->MaxHP, 1);
  pawn->Health->SetMaxHP(-50);
  EXPECT_EQ(pawn->Health->MaxHP, 1);
  EXPECT_LE(pawn->Health->HP, 1);
}

TEST(HealthMaxTest, AnAbsoluteMaximumCutBeyondTheMaximumLeavesOne) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  // The cut of 500 is far beyond the maximum of 100, so the lower bound decides and the pawn stays
  // alive with one point.
  rig.Apply(pawn, qvtest::MakeEffect("CUT", "MAXHP_MF", 0.0f, {0.0f, -500.0f}));
  EXPECT_EQ(pawn->Health->MaxHP, 1);
  EXPECT_EQ(pawn->Health->HP, 1);
  EXPECT_TRUE(pawn->Live());
}

TEST(HealthFeedbackTest, HitsTakeRisingDirectionIndicesAndHealsMinusOne) {
  CombatRig rig;
  QV::HeadlessCombatHud hud;
  QV::ICombatHud::Install(&hud);
  auto haptics = std::make_shared<engine::FakeHaptics>();
  engine::Platform::SetHaptics(haptics);
  QV::CombatPawn* pawn = rig.Spawn(0, 1, glm::vec3(0.0f));
  // Two hits bring the index to 2. The heal leaves it there but still adds a third damage number,
  // while the vignette and the pulse come from the hits alone.
  pawn->Health->DeltaHP(-10, 2);
  pawn->Health->DeltaHP(-10, 2);
  EXPECT_EQ(pawn->Health->DirectionIndex, 2);
  pawn->Health->DeltaHP(5, 2);
  EXPECT_EQ(pawn->Health->DirectionIndex, 2);
  EXPECT_EQ(hud.DamageNumbers, 3);
  EXPECT_EQ(hud.LastDelta, 5);
  EXPECT_EQ(hud.HurtVignettes, 2) << "the human player's pawn shows the hurt vignette on hits";
  EXPECT_EQ(haptics->Pulses().size(), 2u) << "and vibrates lightly";
  // Both services are global, and the HUD is a local variable, so its address has to be withdrawn
  // before the function returns.
  engine::Platform::SetHaptics(nullptr);
  QV::ICombatHud::Install(nullptr);
}

TEST(DamageTest, AZoneWithALifetimeStopsHurtingAndIsArmedAgainWhenReEnabled) {
  CombatRig rig;
  engine::GameObject* zone = engine::GameObject::Create("Zone");
  // The zone is built while inactive, so its lifetime and amount are already set when activation
  // arms it.
  zone->SetActive(false);
  zone->SetLayer(QV::CombatLayers::Zone);
  auto* collider = zone->AddComponent<engine::CircleCollider2D>(1.0f);
  collider->SetIsTrigger(true);
  auto* damage = zone->AddComponent<QV::Damage>();
  damage->Lifetime = 2.0f;
  damage->Amount = -5;
  zone->SetActive(true);
  EXPECT_TRUE(collider->Enabled());
  // The extra 0.05 seconds carries the clock just past the lifetime of 2.
  rig.tw.AdvanceSeconds(2.05);
  EXPECT_FALSE(collider->Enabled());
  EXPECT_TRUE(zone->ActiveSelf()) << "it stays, harmless";
  // Switching the object off and on is what arms it again: the collider returns and the time left
  // starts from the full 2 seconds.
  zone->SetActive(false);
  zone->SetActive(true);
  EXPECT_TRUE(collider->Enabled());
  EXPECT_FLOAT_EQ(damage->LifetimeLeft, 2.0f);
}

TEST(DamageTest, AProjectileMeetingHitPointsItCannotHitFliesOn) {
  CombatRig rig;
  QV::CombatPawn* dead = rig.Spawn(1, 1, glm::vec3(0.0f));
  dead->Health->DeltaHP(-100, 2);
  // Death has switched this collider off, so it is put back by hand to let the two shapes overlap.
  // The shot must then survive because of the hit rules and not for want of contact.
  dead->Health->HPCollider->SetEnabled(true);  // even were it reachable, a dead pawn is no target
  engine::GameObject* shot = engine::GameObject::Create("Shot");
  shot->SetLayer(QV::CombatLayers::Projectile);
  shot->AddComponent<engine::CircleCollider2D>(0.2f)->SetIsTrigger(true);
  auto* damage = shot->AddComponent<QV::Damage>();
  damage->bDestroyAfterImpact = true;
  damage->Amount = -10;
  damage->BeginPlay(2, true);
  rig.tw.StepFrames(2);
  EXPECT_FALSE(shot->IsDestroyRequested());
  EXPECT_TRUE(shot->ActiveSelf());
}

TEST(DamageTest, AProjectileThatHitsGoesAway) {
  CombatRig rig;
  QV::CombatPawn* target = rig.Spawn(1, 1, glm::vec3(0.0f));
  engine::GameObject* shot = engine::GameObject::Create("Shot");
  shot->SetLayer(QV::CombatLayers::Projectile);
  shot->AddComponent<engine::CircleCollider2D>(0.2f)->SetIsTrigger(true);
  auto* damage = shot->AddComponent<QV::Damage>();
  damage->bDestroyAfterImpact = true;
  damage->Amount = -10;
  damage->BeginPlay(2, true);
  // The reference reads as false once its object is destroyed, which the raw pointer cannot tell.
  // It has to be taken while the shot still exists.
  engine::Ref<engine::GameObject> ref(shot);
  rig.tw.StepFrames(2);
  EXPECT_EQ(target->Health->HP, 90);
  EXPECT_FALSE(ref) << "destroyed after the hit that reached";
}

}  // namespace
