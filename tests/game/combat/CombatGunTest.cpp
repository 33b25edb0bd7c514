/*
 * Drives guns, projectiles, mines and pickups through a CombatRig and checks their timing, their
 * use of the pool and their effect on hit points. A gun test describes its projectiles and guns,
 * gets a pawn from Shooter(), fires, and reads the shots back from the pool's list of objects in
 * use. Since the pawn's own routines are stopped there, the aim comes from TrackMe or LookAtDir as
 * the test sets them. The clock advances when the test steps the world, so a shot can be inspected
 * right after Fire, before it has flown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/pool/GOPool.h"
#include "game/combat/health/Damage.h"
#include "game/combat/health/PickupItem.h"
#include "game/combat/health/SpawnMine.h"
#include "game/combat/weapons/CombatProjectile.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

using qvtest::CombatRig;
using qvtest::MakeGun;
using qvtest::MakeProjectile;
using qvtest::Shot;

// Counts the slots that hold an object. ObjectsInUse can contain empty entries, so its size is not
// the number of objects out of the pool. The tag must name an existing pool.
int InUse(const CombatRig& rig, const char* tag) {
  int n = 0;
  for (const auto& used : rig.Pool->FindPool(tag)->ObjectsInUse) n += used ? 1 : 0;
  return n;
}

/// A shooter (UID 1) whose aim routine is stopped, so a test chooses its target.
QV::CombatPawn* Shooter(CombatRig& rig, std::vector<QV::FGun> guns, glm::vec3 at = glm::vec3(0.0f)) {
  QV::CombatPawn* pawn = rig.Spawn(1, 1, at, std::move(guns));
  pawn->Controller->StopAllRoutines();
  rig.tw.Step();  // a new gun is ready after its first frame
  return pawn;
}

// A Shot's delay is the wait after that shot. The delays 0.1, 0.1 and 0 put the three shots at 0,
// 0.1 and 0.2 s and end the volley with the last one. The later times are compared within one
// step, because a wait ends on a frame.
TEST(CombatGunTest, AVolleyFiresOnItsDelaysAndReAimsBetweenShots) {
  CombatRig rig({MakeProjectile("B", -5, 20, 10)});
  QV::CombatPawn* pawn = Shooter(rig, {MakeGun("G", 2.0f, {Shot("B", 0.1f), Shot("B", 0.1f), Shot("B", 0.0f)})});
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->GetTransform().SetPosition(glm::vec3(0.0f, 5.0f, 0.0f));
  pawn->MoveComp->TrackMe = target;
  QV::CombatGun* gun = pawn->FirePower->GetGunByIndex(0);
  std::vector<double> fireTimes;
  std::vector<std::string> order;
  gun->EventOnFire.Add(gun, "probe", [&](int) {
    fireTimes.push_back(engine::Time::TimeSinceLevelLoad());
    order.push_back("fire");
    target->GetTransform().SetPosition(target->GetTransform().Position() + glm::vec3(5.0f, 0.0f, 0.0f));
  });
  gun->EventOnStartFire.Add(gun, "probe", [&](int) { order.push_back("start"); });
  gun->EventOnEndFire.Add(gun, "probe", [&](int) { order.push_back("end"); });
  const double t0 = engine::Time::TimeSinceLevelLoad();
  pawn->FirePower->Fire(0);
  rig.tw.AdvanceSeconds(0.5);
  ASSERT_EQ(fireTimes.size(), 3u);
  EXPECT_NEAR(fireTimes[0] - t0, 0.0, 1e-6);
  EXPECT_NEAR(fireTimes[1] - t0, 0.1, qvtest::TestWorld::kStep + 1e-6);
  EXPECT_NEAR(fireTimes[2] - t0, 0.2, qvtest::TestWorld::kStep + 1e-6);
  EXPECT_GT(fireTimes[1], fireTimes[0]);
  EXPECT_GT(fireTimes[2], fireTimes[1]);
  // The first "fire" comes before "start", because the opening shot goes out before the start is
  // announced. A listener cannot count on hearing the start first.
  EXPECT_EQ(order, (std::vector<std::string>{"fire", "start", "fire", "fire", "end"}));
}

TEST(CombatGunTest, EachShotOfAVolleyAimsAtTheTargetWhereItIsThen) {
  CombatRig rig({MakeProjectile("B", -5, 20, 30)});
  QV::CombatPawn* pawn = Shooter(rig, {MakeGun("G", 2.0f, {Shot("B", 0.1f), Shot("B", 0.1f), Shot("B", 0.0f)})});
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->GetTransform().SetPosition(glm::vec3(0.0f, 5.0f, 0.0f));
  pawn->MoveComp->TrackMe = target;
  QV::CombatGun* gun = pawn->FirePower->GetGunByIndex(0);
  std::vector<glm::vec3> directions;
  // The shot is already in the pool's used list when the event is raised, so the handler can find
  // it there. Range 30 at speed 20 gives 1.5 s of life. The shot before it is about 0.1 s older
  // and has about 1.4 s left, so the limit of 1.49 picks out the new one.
  gun->EventOnFire.Add(gun, "probe", [&](int) {
    for (const auto& used : rig.Pool->FindPool("B")->ObjectsInUse) {
      if (!used) continue;
      const auto* p = used->Owner().GetComponent<QV::CombatProjectile>();
      if (p->LifetimeLeft > 1.49f) directions.push_back(p->FlyDirection);  // the one just launched
    }
    // The target jumps 5 to the right after each shot and so stands at x = 0, 5 and 10 for the
    // three shots, the points listed in aims. A volley that kept its first aim would fail from the
    // second shot on.
    target->GetTransform().SetPosition(target->GetTransform().Position() + glm::vec3(5.0f, 0.0f, 0.0f));
  });
  pawn->FirePower->Fire(0);
  rig.tw.AdvanceSeconds(0.5);
  ASSERT_EQ(directions.size(), 3u);
  // Directions are measured from the gun's own position, not from the pawn's.
  const glm::vec3 muzzle = gun->GetTransform().Position();
  const glm::vec3 aims[] = {{0, 5, 0}, {5, 5, 0}, {10, 5, 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const glm::vec3 expect = glm::normalize(aims[i] - muzzle);
    EXPECT_NEAR(directions[static_cast<size_t>(i)].x, expect.x, 1e-4f);
    EXPECT_NEAR(directions[static_cast<size_t>(i)].y, expect.y, 1e-4f);
  }
}

// A scatter of 30 must not turn the shot when it is the gun's only one: the flight direction stays
// the look direction, x = 1. No TrackMe is set, so LookAtDir gives the aim.
TEST(CombatGunTest, AOneShotGunWithScatterFiresStraight) {
  CombatRig rig({MakeProjectile("B", -5, 20, 10)});
  QV::CombatPawn* pawn = Shooter(rig, {MakeGun("G", 1.0f, {Shot("B", 0.0f, 30.0f, false)})});
  pawn->MoveComp->LookAtDir = glm::vec2(1.0f, 0.0f);
  pawn->FirePower->Fire(0);
  const auto& used = rig.Pool->FindPool("B")->ObjectsInUse;
  int n = 0;
  for (const auto& u : used) {
    if (!u) continue;
    ++n;
    EXPECT_NEAR(u->Owner().GetComponent<QV::CombatProjectile>()->FlyDirection.x, 1.0f, 1e-6f);
  }
  EXPECT_EQ(n, 1);
}

// Lifetime is range over speed: 10 / 20 = 0.5 s. A range factor of 1.5 makes it 15 / 20 = 0.75 s,
// as the speed stays the same.
TEST(CombatGunTest, AProjectileLivesExactlyItsGunsRangeAndARangeEffectStretchesIt) {
  CombatRig rig({MakeProjectile("B", -5, 20, 10)});
  QV::CombatPawn* pawn = Shooter(rig, {MakeGun("G", 0.1f, {Shot("B")})});
  pawn->MoveComp->LookAtDir = glm::vec2(0.0f, 1.0f);
  pawn->FirePower->Fire(0);
  QV::CombatProjectile* first = nullptr;
  for (const auto& u : rig.Pool->FindPool("B")->ObjectsInUse) {
    if (u) first = u->Owner().GetComponent<QV::CombatProjectile>();
  }
  ASSERT_NE(first, nullptr);
  EXPECT_FLOAT_EQ(first->LifetimeLeft, 0.5f);
  const glm::vec3 start = first->GetTransform().Position();
  glm::vec3 last = start;
  while (InUse(rig, "B") > 0) {
    // The position is taken before each step, because the step that ends the flight also returns
    // the projectile to the pool and its position then no longer counts. The last reading can fall
    // one step short of the end, hence a tolerance of one step's flight at speed 20.
    last = first->GetTransform().Position();
    rig.tw.Step();
  }
  EXPECT_NEAR(glm::distance(start, last), 10.0f, 20.0f * qvtest::TestWorld::kStep + 1e-3f) << "flies its range";

  rig.Apply(pawn, qvtest::MakeEffect("FAR", "RANGE_MF", 0.0f, {1.5f}));
  // The step lets the range effect act before the next shot. The gun is ready by now, since its
  // 0.1 s reload ran out during the first flight.
  rig.tw.Step();
  pawn->FirePower->Fire(0);
  QV::CombatProjectile* second = nullptr;
  for (const auto& u : rig.Pool->FindPool("B")->ObjectsInUse) {
    if (u) second = u->Owner().GetComponent<QV::CombatProjectile>();
  }
  ASSERT_NE(second, nullptr);
  EXPECT_FLOAT_EQ(second->LifetimeLeft, 0.75f);
}

TEST(CombatGunTest, ReloadCoefficientHalvesTheReloadAndAChangeShowsAtOnce) {
  CombatRig rig({MakeProjectile("B", -5, 20, 10)});
  QV::CombatPawn* pawn = Shooter(rig, {MakeGun("G", 1.0f, {Shot("B")})});
  pawn->FirePower->ReloadSpeedCoef = 0.5f;
  QV::CombatGun* gun = pawn->FirePower->GetGunByIndex(0);
  pawn->FirePower->Fire(0);
  // The 1 s reload times the coefficient 0.5.
  EXPECT_FLOAT_EQ(gun->CurrentFireCooldown, 0.5f);
  rig.tw.AdvanceSeconds(0.25);
  EXPECT_NEAR(gun->ReloadingPercent, 0.5f, 0.04f);
  pawn->FirePower->ReloadSpeedCoef = 1.0f;
  rig.tw.Step();
  // 0.25 s of a 0.5 s cooldown are left; against the new full time of 1 s that is 75 % done.
  EXPECT_NEAR(gun->ReloadingPercent, 0.75f, 0.04f);
  pawn->FirePower->ReloadSpeedCoef = 0.5f;
  rig.tw.AdvanceSeconds(0.25);
  // The time left runs down regardless of the changes to the coefficient: 0.25 s before them, one
  // step between them and 0.25 s after them cover the 0.5 s set by the shot.
  EXPECT_TRUE(gun->CanFire) << "ready half a second after the shot";
}

// The second Fire comes in the same frame as the first, with the whole reload still ahead. It must
// add one dry shot and launch nothing, which leaves one projectile in use.
TEST(CombatGunTest, FiringAReloadingGunIsADryShot) {
  CombatRig rig({MakeProjectile("B", -5, 20, 10)});
  QV::CombatPawn* pawn = Shooter(rig, {MakeGun("G", 1.0f, {Shot("B")})});
  pawn->FirePower->Fire(0);
  pawn->FirePower->Fire(0);
  EXPECT_EQ(pawn->FirePower->DryShots, 1);
  EXPECT_EQ(InUse(rig, "B"), 1);
}

// Input and result of one damage calculation. Both multipliers apply to the projectile's damage
// first, and the product is rounded once, with halves going to the even neighbour. A negative
// amount hurts and a positive one heals.
struct RoundCase {
  const char* Label;
  float ProjectileDamage;
  float GunDamageMF;
  float PawnDamageMF;
  int Expect;
};

const RoundCase kRounds[] = {
    {"MinusTwoAndAHalfRoundsToMinusTwo", -2.5f, 1.0f, 1.0f, -2},
    {"MinusThreeAndAHalfRoundsToMinusFour", -3.5f, 1.0f, 1.0f, -4},
    {"GunMultiplierAppliesBeforeRounding", -5.0f, 0.5f, 1.0f, -2},
    {"PawnMultiplierAppliesBeforeRounding", -7.0f, 1.0f, 0.5f, -4},
    {"PositiveDamageHeals", 3.0f, 1.0f, 1.0f, 3},
};

class ShotDamageTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(ShotDamageTest, RoundsHalvesToEven) {
  const RoundCase& c = GetParam();
  CombatRig rig({MakeProjectile("B", c.ProjectileDamage, 20, 10)});
  QV::CombatPawn* pawn = Shooter(rig, {MakeGun("G", 1.0f, {Shot("B")}, c.GunDamageMF)});
  pawn->FirePower->DMGMF = c.PawnDamageMF;
  // The amount is checked twice, as the gun computes it and below as the launched projectile
  // carries it, so a value lost between the two would show.
  EXPECT_EQ(pawn->FirePower->GetGunByIndex(0)->ShotDamage(pawn->FirePower->DMGMF), c.Expect);
  pawn->FirePower->Fire(0);
  for (const auto& u : rig.Pool->FindPool("B")->ObjectsInUse) {
    if (u) {
      EXPECT_EQ(u->Owner().GetComponent<QV::Damage>()->Amount, c.Expect);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rounding, ShotDamageTest, ::testing::ValuesIn(kRounds),
                         [](const ::testing::TestParamInfo<RoundCase>& p) { return std::string(p.param.Label); });

// At speed 0 the range gives no lifetime, and the set lifetime is 0 as well, yet the shot must
// still end. Up to twenty shots go out, five frames apart. If they stayed out, the pool would have
// to grow past the 8 objects allowed below.
TEST(CombatProjectileTest, ABeamWithoutLifetimeStillGoesBackToThePool) {
  CombatRig rig({MakeProjectile("Beam", -5, 0, 10, 0.0f)});
  QV::CombatPawn* pawn = Shooter(rig, {MakeGun("G", 0.05f, {Shot("Beam")})});
  for (int i = 0; i < 20; ++i) {
    pawn->FirePower->Fire(0);
    rig.tw.StepFrames(5);
  }
  EXPECT_EQ(InUse(rig, "Beam"), 0) << "no projectile is left out of its pool";
  EXPECT_LE(rig.Pool->FindPool("Beam")->Count(), 8) << "the pool never had to grow";
}

// While the shot flies, its collider and the shooter's hit point collider ignore each other.
// Pooled projectiles are used again, so a pair left ignored would let a later shot with the same
// object pass through this pawn.
TEST(CombatProjectileTest, TheIgnoredPairWithTheShooterIsUndoneOnReturn) {
  CombatRig rig({MakeProjectile("B", -5, 20, 2)});
  QV::CombatPawn* pawn = Shooter(rig, {MakeGun("G", 1.0f, {Shot("B")})});
  pawn->FirePower->Fire(0);
  QV::CombatProjectile* shot = nullptr;
  for (const auto& u : rig.Pool->FindPool("B")->ObjectsInUse) {
    if (u) shot = u->Owner().GetComponent<QV::CombatProjectile>();
  }
  ASSERT_NE(shot, nullptr);
  const engine::Collider2D* own = pawn->Health->HPCollider.Get();
  EXPECT_TRUE(engine::Physics2D::GetIgnoreCollision(own, shot->MyCollider.Get()));
  EXPECT_EQ(pawn->Health->HP, 100) << "its own shot does not hit the shooter";
  // Range 2 at speed 20 is a flight of 0.1 s, so the shot is back in the pool well before 0.3 s.
  // The pool keeps the object, which is why its collider can still be asked about below.
  rig.tw.AdvanceSeconds(0.3);
  EXPECT_EQ(InUse(rig, "B"), 0);
  EXPECT_FALSE(engine::Physics2D::GetIgnoreCollision(own, shot->MyCollider.Get()));
}

TEST(CombatProjectileTest, AVolleyStopsWhenItsOwnerDies) {
  CombatRig rig({MakeProjectile("B", -5, 20, 10)});
  QV::CombatPawn* pawn = Shooter(rig, {MakeGun("G", 2.0f, {Shot("B", 0.1f), Shot("B", 0.1f), Shot("B", 0.0f)})});
  QV::CombatGun* gun = pawn->FirePower->GetGunByIndex(0);
  int fired = 0;
  gun->EventOnFire.Add(gun, "probe", [&](int) { ++fired; });
  pawn->FirePower->Fire(0);
  // The first shot has already gone out inside Fire, and the owner dies before the first 0.1 s
  // delay ends. The two shots still waiting must not follow, so the count stays at 1.
  pawn->Health->DeltaHP(-100, 2);
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_EQ(fired, 1);
}

// At speed 20 the rocket covers the 4 units to the target in about 0.2 s, so 0.4 s is ample. The
// damage of 20 must arrive once, leaving 100 - 20 = 80; if impact and explosion both hurt, 60
// would be left.
TEST(CombatProjectileTest, AHitGoesBackToThePoolAndItsExplosionHurtsAround) {
  CombatRig rig({MakeProjectile("Rocket", -20, 20, 10, 0.0f, "RocketExplosion")});
  QV::CombatPawn* pawn = Shooter(rig, {MakeGun("G", 2.0f, {Shot("Rocket")})});
  QV::CombatPawn* target = rig.Spawn(2, 2, glm::vec3(0.0f, 4.0f, 0.0f));
  pawn->MoveComp->TrackMe = &target->Owner();
  pawn->FirePower->Fire(0);
  rig.tw.AdvanceSeconds(0.4);
  EXPECT_EQ(InUse(rig, "Rocket"), 0) << "back on impact";
  EXPECT_EQ(target->Health->HP, 80) << "the rocket's damage goes to its explosion";
  EXPECT_EQ(pawn->Health->HP, 100);
}

TEST(MineTest, AMineSparesItsLayerAndBlowsUpUnderAnyoneElse) {
  CombatRig rig;
  QV::CombatPawn* layer = rig.Spawn(1, 1, glm::vec3(0.0f), {}, 100);
  QV::CombatPawn* other = rig.Spawn(2, 2, glm::vec3(10.0f, 0.0f, 0.0f), {}, 100);
  QV::FEffect drop = qvtest::MakeEffect("DROP", "SPAWN_OBJECT", 0.0f, {});
  // The effect's string value names what is dropped, and the same word is the tag of the pool the
  // mine comes from.
  drop.SVals = {"Mine"};
  rig.Apply(layer, drop);
  ASSERT_EQ(InUse(rig, "Mine"), 1);
  const QV::SpawnMine* mine = nullptr;
  for (const auto& used : rig.Pool->FindPool("Mine")->ObjectsInUse) {
    if (used) mine = used->Owner().GetComponent<QV::SpawnMine>();
  }
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->InstigatorID, 1);
  EXPECT_EQ(mine->Damage, 35);
  EXPECT_EQ(mine->CircleUnderTheMine->Color, mine->EnemyColor) << "an opponent's mine";
  // The layer stands where the mine was dropped, so these frames give that overlap time to set it
  // off if it were going to.
  rig.tw.StepFrames(10);
  EXPECT_EQ(InUse(rig, "Mine"), 1) << "its own layer stands on it";
  EXPECT_EQ(layer->Health->HP, 100);
  // At 0.3 from the mine the other pawn overlaps it while the layer is still at the origin. The
  // move goes straight to the transform, so the contact is noticed in the frames stepped after it.
  other->GetTransform().SetPosition(glm::vec3(0.3f, 0.0f, 0.0f));
  rig.tw.StepFrames(3);
  EXPECT_EQ(InUse(rig, "Mine"), 0) << "the mine went back to its pool";
  EXPECT_EQ(other->Health->HP, 100 - 35) << "-round(0.35 x 100)";
  EXPECT_EQ(layer->Health->HP, 100) << "the explosion spares the player who laid the mine";
}

// The pickup lies at the origin and the pawn starts 5 away, so the first frames show that it stays
// until it is touched. The speed of 5 x 2 = 10 is read long before the effect's 5 s are over. The
// pickup is switched off rather than destroyed, so the test can still ask it.
TEST(PickupTest, APawnTouchingAnEffectPickupGetsTheEffectAndThePickupGoes) {
  CombatRig rig({}, {qvtest::MakeEffect("FAST", "SPEED_MF", 5.0f, {2.0f})});
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(5.0f, 0.0f, 0.0f));
  engine::GameObject* pickup = engine::AssetRegistry::Of(rig.tw.World())
                                   .Instantiate(QV::CombatTemplates::EffectPickupTemplate("SpeedPickup", "FAST"));
  rig.tw.StepFrames(2);
  EXPECT_TRUE(pickup->ActiveSelf());
  pawn->GetTransform().SetPosition(glm::vec3(0.0f));
  rig.tw.StepFrames(3);
  EXPECT_FALSE(pickup->ActiveSelf());
  EXPECT_FLOAT_EQ(pawn->MoveComp->Speed, 10.0f);
}

}  // namespace

namespace {

TEST(CombatProjectileTest, AProjectilePointsItsUpAxisAlongItsFlight) {
  // All three are unit vectors (0.6 squared plus 0.8 squared is 1), so the up axis can be compared
  // with them directly. Each gets a rig of its own, which keeps the shots of the other directions
  // out of the used list.
  const glm::vec2 directions[] = {{1.0f, 0.0f}, {0.0f, -1.0f}, {-0.6f, 0.8f}};
  for (const glm::vec2 dir : directions) {
    SCOPED_TRACE(testing::Message() << dir.x << "," << dir.y);
    CombatRig rig({MakeProjectile("B", -5, 20, 10)});
    QV::CombatPawn* pawn = Shooter(rig, {MakeGun("G", 1.0f, {Shot("B")})});
    pawn->MoveComp->LookAtDir = dir;
    pawn->FirePower->Fire(0);
    for (const auto& u : rig.Pool->FindPool("B")->ObjectsInUse) {
      if (!u) continue;
      const glm::vec3 up = u->Owner().GetTransform().Up();
      EXPECT_NEAR(up.x, dir.x, 1e-4f);
      EXPECT_NEAR(up.y, dir.y, 1e-4f);
    }
  }
}

// With both guns ready the tie goes to the first, range 4. Firing gun 0 starts its reload over,
// which leaves gun 1 furthest along and makes the priority range 9.
TEST(CombatFirePowerTest, PriorityRangeIsTheRangeOfTheGunFurthestInItsReload) {
  CombatRig rig({MakeProjectile("Short", -1, 20, 4), MakeProjectile("Long", -1, 20, 9)});
  QV::CombatPawn* pawn = Shooter(rig, {MakeGun("A", 1.0f, {Shot("Short")}), MakeGun("B", 1.0f, {Shot("Long")})});
  rig.tw.Step();
  EXPECT_FLOAT_EQ(pawn->FirePower->PriorityRange, 4.0f) << "equal: the first gun";
  EXPECT_TRUE(pawn->FirePower->CanFire);
  pawn->FirePower->Fire(0);
  rig.tw.Step();
  EXPECT_FLOAT_EQ(pawn->FirePower->PriorityRange, 9.0f);
  // At 9.5 neither range reaches, and the answer is no value at all, so callers must test the
  // optional before they use the list. At 3 both ranges reach, but with true the reloading gun 0
  // is left out and index 1 remains.
  EXPECT_FALSE(pawn->FirePower->InRangeGuns(9.5f, false).has_value()) << "none, not an empty list";
  EXPECT_EQ(pawn->FirePower->InRangeGuns(3.0f, true), std::optional<std::vector<int>>(std::vector<int>{1}));
}

}  // namespace
