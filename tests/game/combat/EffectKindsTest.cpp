/*
 * Runs effect records on live pawns and checks what each kind changes. Lasting kinds go through a
 * table that reads one value before, during and after the effect; kinds that act once are applied
 * in turn to a single pawn, whose state builds up from step to step. Zones are tested by moving
 * pawns into a trigger that looks its effects up by UID in the rig's registry. The last cases
 * switch the controller's tick on and off by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics2d/CircleCollider2D.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/combat/health/ApplyEffectTrigger.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

using qvtest::CombatRig;
using qvtest::MakeEffect;

// What a lasting kind does while it runs and that it is undone when it ends.
struct LastingCase {
  // Before is checked twice, ahead of the effect and after it has ended, so Read must return a
  // value that nothing else in the test changes.
  const char* Label;
  QV::FEffect Record;
  std::function<float(QV::CombatPawn&)> Read;
  float Before;
  float During;
};

// The records last 1 s, which the test outlasts with its 1.1 s wait. RELOAD_MF divides, so 2 turns
// the coefficient 1 into 0.5. MAXHP_MF takes its mode from the first value: 0 adds the second, 100
// + 50 = 150.
const LastingCase kLasting[] = {
    {"SpeedMultiplies", MakeEffect("E", "SPEED_MF", 1.0f, {1.5f}), [](QV::CombatPawn& p) { return p.MoveComp->Speed; },
     5.0f, 7.5f},
    {"RangeMultipliesEveryGun", MakeEffect("E", "RANGE_MF", 1.0f, {1.5f}),
     [](QV::CombatPawn& p) { return p.FirePower->GetGunByIndex(0)->Range; }, 10.0f, 15.0f},
    {"DamageMultiplies", MakeEffect("E", "DMG_MF", 1.0f, {1.5f}), [](QV::CombatPawn& p) { return p.FirePower->DMGMF; },
     1.0f, 1.5f},
    {"ReloadDividesTheCoefficient", MakeEffect("E", "RELOAD_MF", 1.0f, {2.0f}),
     [](QV::CombatPawn& p) { return p.FirePower->ReloadSpeedCoef; }, 1.0f, 0.5f},
    {"ArmourMultipliesHits", MakeEffect("E", "ARMOR_MF", 1.0f, {0.5f}),
     [](QV::CombatPawn& p) { return p.Health->ArmorMF; }, 1.0f, 0.5f},
    {"AbsoluteMaximumAdds", MakeEffect("E", "MAXHP_MF", 1.0f, {0.0f, 50.0f}),
     [](QV::CombatPawn& p) { return static_cast<float>(p.Health->MaxHP); }, 100.0f, 150.0f},
};

class LastingKindTest : public ::testing::TestWithParam<LastingCase> {};

TEST_P(LastingKindTest, ActsWhileItRunsAndIsUndoneAfter) {
  const LastingCase& c = GetParam();
  // The gun record carries no range of its own. The 10 read by the range row is the range of
  // projectile B, which the shot names by UID, so B has to be in the registry.
  CombatRig rig({qvtest::MakeProjectile("B", -5, 20, 10)});
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f), {qvtest::MakeGun("G", 1.0f, {qvtest::Shot("B")})});
  EXPECT_FLOAT_EQ(c.Read(*pawn), c.Before);
  rig.Apply(pawn, c.Record);
  EXPECT_FLOAT_EQ(c.Read(*pawn), c.During);
  rig.tw.AdvanceSeconds(1.1);
  EXPECT_FLOAT_EQ(c.Read(*pawn), c.Before);
}

INSTANTIATE_TEST_SUITE_P(Kinds, LastingKindTest, ::testing::ValuesIn(kLasting),
                         [](const ::testing::TestParamInfo<LastingCase>& p) { return std::string(p.param.Label); });

TEST(OnceKindTest, LivesSkillsExperienceAnimationAndReloadActOnce) {
  CombatRig rig({qvtest::MakeProjectile("B", -5, 20, 10)});
  auto* controller = engine::GameObject::Create("Controller")->AddComponent<QV::CombatPawnController>();
  QV::PawnSetup setup;
  setup.Player.UID = 1;
  setup.Guns = {qvtest::MakeGun("G", 5.0f, {qvtest::Shot("B")})};
  auto track = std::make_shared<HBPlugin::ProgressConfigSO>();
  // The level thresholds are 0, 10 and 20, so 10 points of experience are just enough for level 1.
  for (int r : {0, 10, 20}) track->Levels.push_back({r, std::nullopt});
  setup.Levels = track;
  // The pawn is built through the factory because the rig's Spawn cannot pass a level track. Spawn
  // would also have made the pool, so that is done by hand first.
  rig.MakePool();
  QV::CombatPawn* pawn = QV::CombatPawnFactory::Spawn(setup, *controller);
  std::vector<std::string> anims;
  pawn->EventOnAnimTrigger.Add(pawn, "probe", [&](const std::string& uid) { anims.push_back(uid); });

  rig.Apply(pawn, MakeEffect("LIFE", "ADD_LIFE", 0, {2.7f}));
  EXPECT_EQ(pawn->Revives, 2) << "truncated";
  rig.Apply(pawn, MakeEffect("SKILLS", "ADD_SKILL", 0, {2.0f}));
  EXPECT_EQ(controller->UnselectedSkills, 2);
  // Had 10.5 been rounded up, the amount would be 11. The level gained adds one choice to the two
  // given above, which makes 3.
  rig.Apply(pawn, MakeEffect("XP", "ADD_XP", 0, {10.5f}));
  EXPECT_EQ(pawn->Levels->CurrentAmount, 10) << "10.5 rounds to even";
  EXPECT_EQ(pawn->Level(), 1);
  EXPECT_EQ(controller->UnselectedSkills, 3) << "the level gained owes one more choice";
  QV::FEffect anim = MakeEffect("TAUNT", "ANIM_TRIGGER", 0, {});
  anim.SVals = {"Taunt"};
  rig.Apply(pawn, anim);
  EXPECT_EQ(anims, std::vector<std::string>{"Taunt"});

  QV::CombatGun* gun = pawn->FirePower->GetGunByIndex(0);
  // The cooldown is 5 s and only a few frames pass below, so the gun can only become ready through
  // the reload effect.
  pawn->FirePower->Fire(0);
  rig.tw.Step();
  EXPECT_FALSE(gun->CanFire);
  rig.Apply(pawn, MakeEffect("RELOAD", "INSTANT_RELOADING", 0, {}));
  rig.tw.Step();
  EXPECT_TRUE(gun->CanFire) << "ready on the frame after";
  EXPECT_TRUE(pawn->Effects->AllEffects.empty());
}

TEST(EffectZoneTest, AZoneGivesItsEffectsToEveryoneButItsPlacer) {
  CombatRig rig({}, {MakeEffect("FAST", "SPEED_MF", 5.0f, {2.0f})});
  QV::CombatPawn* placer = rig.Spawn(1, 1, glm::vec3(20.0f, 0.0f, 0.0f));
  QV::CombatPawn* other = rig.Spawn(2, 2, glm::vec3(-20.0f, 0.0f, 0.0f));
  engine::GameObject* zone = engine::GameObject::Create("Zone");
  zone->SetLayer(QV::CombatLayers::Zone);
  zone->AddComponent<engine::CircleCollider2D>(1.0f)->SetIsTrigger(true);
  auto* trigger = zone->AddComponent<QV::ApplyEffectTrigger>();
  trigger->EffectUIDs = {"FAST"};
  // This matches the placer's UID, which is what exempts it from the zone. Both pawns start 20
  // units away, outside the radius of 1, and are moved in one after the other.
  trigger->InstigatorID = 1;
  rig.tw.Step();
  placer->GetTransform().SetPosition(glm::vec3(0.0f));
  rig.tw.StepFrames(2);
  EXPECT_FLOAT_EQ(placer->MoveComp->Speed, 5.0f);
  other->GetTransform().SetPosition(glm::vec3(0.5f, 0.0f, 0.0f));
  rig.tw.StepFrames(2);
  EXPECT_FLOAT_EQ(other->MoveComp->Speed, 10.0f);
}

TEST(EffectZoneTest, AZoneNobodyPlacedGivesNothing) {
  CombatRig rig({}, {MakeEffect("FAST", "SPEED_MF", 5.0f, {2.0f})});
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  engine::GameObject* zone = engine::GameObject::Create("Zone");
  zone->SetLayer(QV::CombatLayers::Zone);
  zone->AddComponent<engine::CircleCollider2D>(1.0f)->SetIsTrigger(true);
  // InstigatorID keeps its default here, and the pawn stands in the zone from the start yet gets
  // nothing.
  zone->AddComponent<QV::ApplyEffectTrigger>()->EffectUIDs = {"FAST"};
  rig.tw.StepFrames(3);
  EXPECT_FLOAT_EQ(pawn->MoveComp->Speed, 5.0f);
}

TEST(EffectTickTest, StartingTheTickTwiceOrStoppingItWhenNotRunningIsLogged) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  // The tick of a spawned pawn is already running, so even this first call is refused. The bare
  // controller below has never been started, which gives the opposite error.
  pawn->Effects->SetTick(true);
  EXPECT_EQ(rig.tw.Log().Count("Unable to Run! Tick Coroutine is already running!"), 1);
  engine::GameObject* idle = engine::GameObject::Create("Idle");
  idle->AddComponent<QV::EffectsController>()->SetTick(false);
  EXPECT_EQ(rig.tw.Log().Count("Unable to stop! Coroutine is not running!"), 1);
}

TEST(EffectTickTest, AStoppedTickNoLongerTicks) {
  CombatRig rig;
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f), {}, 200);
  // A value of -10 takes 10 points, 200 - 10 = 190, and the effect acts on activation without
  // waiting for a tick. It would last 10 s, so the unchanged health after 3 s is due to the
  // stopped tick.
  rig.Apply(pawn, MakeEffect("BURN", "DELTA_HP", 10.0f, {-10.0f}, false, true));
  EXPECT_EQ(pawn->Health->HP, 190);
  pawn->Effects->SetTick(false);
  rig.tw.AdvanceSeconds(3.0);
  EXPECT_EQ(pawn->Health->HP, 190);
}

}  // namespace
