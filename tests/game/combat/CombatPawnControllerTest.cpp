/*
 * Exercises the pawn controller: experience and levels, skills and their cooldowns, automatic
 * fire, the choice of an aim target and the refusal of effects after death. Small helpers build
 * skills and a level track, and ProbeController replaces the enemy search and the skill choice, so
 * a test can dictate the one and count the other. The lab controller is used where choices have to
 * be answered. Waits of 0.6 s let the pawn's scale animation settle before its scale is compared.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "framework/progress/ProgressConfigSO.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

using qvtest::CombatRig;
using qvtest::MakeEffect;
using qvtest::MakeGun;
using qvtest::MakeProjectile;
using qvtest::Shot;

// Weight and MaxAmount are the same for each skill made here, so the tests' skills differ in UID,
// effects, activity and cooldown alone.
QV::FSkill MakeSkill(std::string uid, std::vector<QV::FEffect> effects, bool active = false, float cooldown = 0.0f) {
  QV::FSkill s;
  s.UID = std::move(uid);
  s.Effects = std::move(effects);
  s.bActive = active;
  s.Cooldown = cooldown;
  s.Weight = 1;
  s.MaxAmount = 5;
  return s;
}

// Makes one level per number, in the order given and starting with level 0. The numbers are
// running totals of experience, not the cost of a single level.
std::shared_ptr<HBPlugin::ProgressConfigSO> LevelTrack(std::vector<int> required) {
  auto track = std::make_shared<HBPlugin::ProgressConfigSO>();
  for (int r : required) {
    HBPlugin::AProgress::Level level;
    level.Required = r;
    track->Levels.push_back(level);
  }
  return track;
}

/// A controller that tells how often it was asked for an enemy and what it was offered.
class ProbeController : public QV::CombatPawnController {
 public:
  int EnemyQuestions = 0;
  std::vector<size_t> Offers;
  // The answer given to each search. Null stands for no enemy found.
  QV::CombatPawn* Enemy = nullptr;
  QV::CombatPawn* GetNearestEnemy() override {
    ++EnemyQuestions;
    return Enemy;
  }
  // Notes how many skills were offered and gives no answer, so the choices stay owed in
  // UnselectedSkills.
  void SkillSelectRoutine(const std::vector<const QV::FSkill*>& Skills) override { Offers.push_back(Skills.size()); }
};

QV::CombatPawn* SpawnWithLevels(CombatRig& rig, QV::CombatPawnController* controller) {
  rig.MakePool();
  QV::PawnSetup setup;
  setup.Player.UID = 1;
  setup.Player.TeamID = 1;
  // Experience of 10 reaches level 1, and 25 passes 10 and 20 but not 30, which is level 2.
  setup.Levels = LevelTrack({0, 10, 20, 30, 40});
  return QV::CombatPawnFactory::Spawn(setup, *controller);
}

TEST(CombatPawnControllerTest, TwoLevelsFromOneReportScaleOnceApplyTheLevelUpSkillsTwiceAndOweTwoChoices) {
  CombatRig rig({}, {},
                {MakeSkill("GROW", {MakeEffect("GROW_HP", "MAXHP_MF", 0, {0, 10})}),
                 MakeSkill("PICK_ME", {MakeEffect("FAST", "SPEED_MF", 0, {1.1f})})});
  rig.Registry->LvlUpConfig = std::make_shared<QV::LevelUpConfigSO>();
  // The scale grows from 1 at level 0 to 2 at level 4. Level 2 lies between the keys, so the
  // expected value is taken from GetScale and does not assume the curve's shape.
  rig.Registry->LvlUpConfig->LevelScaleCurve.AddKey(0.0f, 1.0f);
  rig.Registry->LvlUpConfig->LevelScaleCurve.AddKey(4.0f, 2.0f);
  rig.Registry->LvlUpConfig->LvlUpSkills = {"GROW"};
  auto* controller = engine::GameObject::Create("Controller")->AddComponent<ProbeController>();
  QV::CombatPawn* pawn = SpawnWithLevels(rig, controller);
  rig.tw.AdvanceSeconds(0.6);  // the start's punch settles

  // One report crosses two thresholds at once. Two choices are owed, but a single offer goes out,
  // as the next one waits for an answer that the probe never gives.
  EXPECT_EQ(controller->AddXP(25, glm::vec3(0.0f)), 2);
  EXPECT_EQ(pawn->Level(), 2);
  EXPECT_EQ(controller->SkillsTable["GROW"], 2) << "the level-up skills once per level gained";
  EXPECT_EQ(controller->UnselectedSkills, 2);
  EXPECT_EQ(controller->Offers.size(), 1u) << "one offer for the two choices owed";
  rig.tw.AdvanceSeconds(0.6);
  const float expect = rig.Registry->LvlUpConfig->GetScale(2);
  EXPECT_NEAR(pawn->GetTransform().LocalScale().x, expect, 1e-4f);
  // GROW was applied once per level gained: 100 + 10 + 10. Had it been applied once per report,
  // 110 would stand here.
  EXPECT_EQ(pawn->Health->MaxHP, 120) << "two grants of +10";
}

// The registry has no level-up data in this test, so the scale stays at 1 while the level and the
// owed choice still count.
TEST(CombatPawnControllerTest, ALevelUpWithoutLevelUpDataStillOwesChoices) {
  CombatRig rig;
  auto* controller = engine::GameObject::Create("Controller")->AddComponent<ProbeController>();
  QV::CombatPawn* pawn = SpawnWithLevels(rig, controller);
  EXPECT_EQ(controller->AddXP(10, glm::vec3(0.0f)), 1);
  EXPECT_EQ(controller->UnselectedSkills, 1);
  rig.tw.AdvanceSeconds(0.6);
  EXPECT_NEAR(pawn->GetTransform().LocalScale().x, 1.0f, 1e-5f);
}

TEST(CombatPawnControllerTest, AnActiveSkillIsReadyAtOnceAndAgainExactlyItsCooldownAfterUse) {
  const QV::FSkill dash = MakeSkill("DASH", {MakeEffect("DASH_FX", "SPEED_MF", 1.0f, {2.0f})}, true, 2.0f);
  CombatRig rig({}, {}, {dash});
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  QV::CombatPawnController& c = *pawn->Controller;
  rig.tw.AdvanceSeconds(0.5);
  c.ApplySkill(std::string_view("DASH"));
  EXPECT_TRUE(c.IsActiveSkillReadyToUse("DASH"));
  // The clock is a double and the cooldown table holds floats. Casting here and in the loop below
  // keeps both sides in one precision, so readiness is compared on the very frame it is due.
  const float usedAt = static_cast<float>(engine::Time::TimeSinceLevelLoad());
  EXPECT_TRUE(c.UseActiveSkill("DASH"));
  // The table stores the moment the skill becomes ready, in level time, and not the seconds
  // remaining. Used at 0.5 s with a cooldown of 2 s, it holds 2.5.
  EXPECT_FLOAT_EQ(c.ActiveSkillsCooldowns["DASH"], usedAt + 2.0f);
  EXPECT_FALSE(c.IsActiveSkillReadyToUse("DASH"));
  EXPECT_FALSE(c.UseActiveSkill("DASH")) << "cooling down";
  rig.tw.Step();
  EXPECT_FLOAT_EQ(pawn->MoveComp->Speed, 10.0f);
  while (static_cast<float>(engine::Time::TimeSinceLevelLoad()) < usedAt + 2.0f) {
    EXPECT_FALSE(c.IsActiveSkillReadyToUse("DASH"));
    rig.tw.Step();
  }
  EXPECT_TRUE(c.IsActiveSkillReadyToUse("DASH"));
  // A skill that was never taken counts as not ready.
  EXPECT_FALSE(c.IsActiveSkillReadyToUse("NEVER_TAKEN"));
}

// The refusal must come before the cooldown is touched. Both ways of naming the skill, by UID and
// by index, return false and leave the stored time as it was, so the skill can be used straight
// after the revival.
TEST(CombatPawnControllerTest, ADeadPawnCannotUseAnActiveSkillAndItsCooldownIsLeftAlone) {
  const QV::FSkill dash = MakeSkill("DASH", {MakeEffect("DASH_FX", "SPEED_MF", 1.0f, {2.0f})}, true, 2.0f);
  CombatRig rig({}, {}, {dash});
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  QV::CombatPawnController& c = *pawn->Controller;
  c.ApplySkill(std::string_view("DASH"));
  const float readyAt = c.ActiveSkillsCooldowns["DASH"];
  pawn->Health->DeltaHP(-100, 2);
  EXPECT_FALSE(c.UseActiveSkill("DASH"));
  EXPECT_FALSE(c.UseActiveSkill(0));
  EXPECT_FLOAT_EQ(c.ActiveSkillsCooldowns["DASH"], readyAt);
  c.Revive();
  EXPECT_TRUE(c.UseActiveSkill(0)) << "ready still, once alive again";
}

// The second take is logged and gets no second place in ActiveSkills, yet SkillsTable counts it.
// The skill has no effects, which leaves the bookkeeping alone under test. An unknown UID is
// logged as well.
TEST(CombatPawnControllerTest, TakingAnActiveSkillTwiceLogsTheDuplicateButCountsIt) {
  CombatRig rig({}, {}, {MakeSkill("DASH", {}, true, 2.0f)});
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  pawn->Controller->ApplySkill(std::string_view("DASH"));
  pawn->Controller->ApplySkill(std::string_view("DASH"));
  EXPECT_EQ(pawn->Controller->ActiveSkills.size(), 1u);
  EXPECT_EQ(pawn->Controller->SkillsTable["DASH"], 2);
  EXPECT_EQ(rig.tw.Log().Count("Duplicated active skill! DASH"), 1);
  pawn->Controller->ApplySkill(std::string_view("NO_SUCH_SKILL"));
  EXPECT_EQ(rig.tw.Log().Count("ApplySkill(..) -> Bad parameters!"), 1);
}

// Distance runs from centre to centre, but the gun need only reach the circle's edge: 10.5 - 0.5 =
// 10 is still in range, while 10.5625 - 0.5 = 10.0625 is not. These values are exact in binary
// floating point, so rounding cannot blur the boundary.
struct RangeCase {
  const char* Label;
  float Distance;
  bool bFires;
};

// Gun range 10; the target's circle has radius 0.5.
const RangeCase kRanges[] = {
    {"ExactlyRangeMinusRadiusIsFiredAt", 10.5f, true},
    {"CloserIsFiredAt", 4.0f, true},
    {"JustBeyondIsNot", 10.5625f, false},
};

class AutoFireTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(AutoFireTest, FiresTheReadyGunsWhoseRangeCoversTheTarget) {
  CombatRig rig({MakeProjectile("B", -5, 40, 10)});
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f), {MakeGun("G", 1.0f, {Shot("B")})});
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->AddComponent<engine::CircleCollider2D>(0.5f);
  target->GetTransform().SetPosition(glm::vec3(GetParam().Distance, 0.0f, 0.0f));
  // A running aim routine could replace the target set on the next line.
  pawn->Controller->StopAllRoutines();
  pawn->MoveComp->TrackMe = target;
  int starts = 0;
  pawn->FirePower->GetGunByIndex(0)->EventOnStartFire.Add(pawn, "probe", [&](int) { ++starts; });
  // Switched on last, so that the target and the probe are in place on the first active frame.
  // Three frames are far shorter than the 1 s reload, so a target in range draws exactly one
  // start.
  pawn->Controller->bActive = true;
  rig.tw.StepFrames(3);
  EXPECT_EQ(starts, GetParam().bFires ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, AutoFireTest, ::testing::ValuesIn(kRanges),
                         [](const ::testing::TestParamInfo<RangeCase>& p) { return std::string(p.param.Label); });

// The target is 3 away, well inside the range of 10, but bActive is not set. A shot would have
// begun a 1 s reload, so a gun still ready after three frames has not fired.
TEST(CombatPawnControllerTest, AnInactiveControllerDoesNotFire) {
  CombatRig rig({MakeProjectile("B", -5, 40, 10)});
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f), {MakeGun("G", 1.0f, {Shot("B")})});
  engine::GameObject* target = engine::GameObject::Create("Target");
  target->GetTransform().SetPosition(glm::vec3(3.0f, 0.0f, 0.0f));
  pawn->Controller->StopAllRoutines();
  pawn->MoveComp->TrackMe = target;
  rig.tw.StepFrames(3);
  EXPECT_TRUE(pawn->FirePower->GetGunByIndex(0)->CanFire);
}

TEST(CombatPawnControllerTest, TheAimTargetIsChosenEveryHalfSecondAndDroppedWhenNoneIsFound) {
  CombatRig rig;
  auto* controller = engine::GameObject::Create("Controller")->AddComponent<ProbeController>();
  QV::CombatPawn* enemy = rig.Spawn(2, 2, glm::vec3(5.0f, 0.0f, 0.0f));
  controller->Enemy = enemy;
  QV::PawnSetup setup;
  setup.Player.UID = 1;
  QV::CombatPawn* pawn = QV::CombatPawnFactory::Spawn(setup, *controller);
  EXPECT_EQ(controller->EnemyQuestions, 1) << "at once on revive";
  EXPECT_EQ(pawn->MoveComp->TrackMe.Get(), &enemy->Owner());
  rig.tw.AdvanceSeconds(1.2);
  EXPECT_EQ(controller->EnemyQuestions, 3);
  controller->Enemy = nullptr;
  rig.tw.AdvanceSeconds(0.5);
  EXPECT_FALSE(pawn->MoveComp->HasTrackTarget());
}

// FAST is a known effect, so the refusal is due to the pawn's death and not to the UID.
TEST(CombatPawnControllerTest, EffectsForADeadPawnAreRefusedByUID) {
  CombatRig rig({}, {MakeEffect("FAST", "SPEED_MF", 5.0f, {2.0f})});
  QV::CombatPawn* pawn = rig.Spawn(1, 1, glm::vec3(0.0f));
  pawn->Health->DeltaHP(-100, 2);
  pawn->Controller->ApplyEffect(std::string_view("FAST"));
  EXPECT_EQ(rig.tw.Log().Count("Unable to add effect FAST. Invalid Pawn state"), 1);
}

}  // namespace

#include "game/combat/lab/CombatLabScene.h"

namespace {

// The lab controller answers offers by itself. No frame is stepped before the checks, so both
// choices must be settled inside AddNewSkill, each answer leading to the next offer until none is
// owed.
TEST(CombatPawnControllerTest, EachAnsweredChoiceTakesTheSkillAndAsksAgainWhileChoicesAreOwed) {
  CombatRig rig({}, {},
                {MakeSkill("SPEED", {MakeEffect("FAST", "SPEED_MF", 0, {1.5f})}),
                 MakeSkill("RAGE", {MakeEffect("RAGE_FX", "DMG_MF", 0, {1.5f})})});
  auto* controller = engine::GameObject::Create("Controller")->AddComponent<QV::CombatLabController>();
  QV::CombatPawn* pawn = SpawnWithLevels(rig, controller);
  controller->AddNewSkill(2);
  EXPECT_EQ(controller->UnselectedSkills, 0);
  int taken = 0;
  // Which skill is picked is left open, so the takes are added up over both: two of one or one of
  // each pass alike.
  for (const auto& [uid, count] : controller->SkillsTable) taken += count;
  EXPECT_EQ(taken, 2);
  rig.tw.Step();
  // One skill raises the speed and the other the damage factor, so their product exceeds the
  // starting 5 whichever were taken.
  EXPECT_GT(pawn->MoveComp->Speed * pawn->FirePower->DMGMF, 5.0f) << "the skills' effects applied";
}

// Unlike AddXP, setting the level adds no experience and brings no skill choice. The pawn's scale
// must still follow the new level, as it does after a normal level-up.
TEST(CombatPawnControllerTest, SetLevelMovesTheTrackWithoutExperience) {
  CombatRig rig;
  rig.Registry->LvlUpConfig = std::make_shared<QV::LevelUpConfigSO>();
  rig.Registry->LvlUpConfig->LevelScaleCurve.AddKey(0.0f, 1.0f);
  rig.Registry->LvlUpConfig->LevelScaleCurve.AddKey(4.0f, 2.0f);
  auto* controller = engine::GameObject::Create("Controller")->AddComponent<ProbeController>();
  QV::CombatPawn* pawn = SpawnWithLevels(rig, controller);
  controller->SetLevel(2, 2);
  EXPECT_EQ(pawn->Level(), 2);
  EXPECT_EQ(pawn->Levels->CurrentAmount, 0);
  EXPECT_EQ(controller->UnselectedSkills, 0) << "a set level owes no choice";
  rig.tw.AdvanceSeconds(0.6);
  EXPECT_NEAR(pawn->GetTransform().LocalScale().x, rig.Registry->LvlUpConfig->GetScale(2), 1e-4f);
}

}  // namespace
