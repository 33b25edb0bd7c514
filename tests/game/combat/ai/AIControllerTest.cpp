// Computer-controlled opponents: what they decide, where their agents take them, which active
// skills they use, when they show an emoji and when a death leaves a heal behind.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtx/string_cast.hpp>

#include "engine/nav/NavMeshAgent.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/render/Camera.h"
#include "framework/progress/AProgress.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/ai/AIBehaviourTree.h"
#include "game/combat/ai/AIPerception.h"
#include "game/combat/ai/AIStates.h"
#include "game/combat/arena/ArenaPickupPoint.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/arena/SafeArea.h"
#include "game/core/catalog/LevelUpConfigSO.h"
#include "support/CaseName.h"
#include "tests/game/combat/ai/AITestSupport.h"

namespace {

using QV::AIController;
using EAIState = QV::AIBehaviourTree::EAIState;
using qvtest::AIRig;

// The opponent starts 26 units from the player and 4 from the enemy. Its gun of range 20 gives a
// far limit of 1.25 * 20 = 25, so the player wins by one unit.
TEST(AIControllerTest, FarFromThePlayerItGoesTowardThePlayerEvenWithAnEnemyInSight) {
  AIRig rig;
  // Off the origin: a destination of exactly (0, 0, 0) counts as none.
  QV::CombatPawn* player = rig.Spawn(0, 0, glm::vec3(-10.0f, 2.0f, 0.0f));
  rig.Spawn(2, 2, glm::vec3(20.0f, 2.0f, 0.0f));
  AIController* ai = rig.Opponent(1, glm::vec3(16.0f, 2.0f, 0.0f));
  rig.tw.StepFrames(2);
  ASSERT_NE(ai->GetNearestEnemy(), nullptr) << "the enemy 4 units away is in sight";
  EXPECT_EQ(ai->GetNearestEnemy()->FCPlayer.UID, 2);

  // The rig leaves the controller inactive, so the test decides by hand and no routine replaces
  // that decision during the six seconds below.
  EXPECT_EQ(ai->Decide(), EAIState::MOVE_TO);
  EXPECT_EQ(ai->BlackBoard->TargetObj.Get(), &player->Owner());
  EXPECT_FLOAT_EQ(ai->BlackBoard->StopDistance, 18.75f);
  EXPECT_FLOAT_EQ(ai->BlackBoard->CurrentStatelifetime, 0.0f) << "a fresh state has no time limit";

  // At speed 5 the 26 - 18.75 = 7.25 units to cover take about a second and a half, so after six
  // seconds the pawn has long stopped.
  rig.tw.AdvanceSeconds(6.0);
  const float distance = AIRig::Distance2D(ai->Pawn(), player->GetTransform().Position());
  EXPECT_NEAR(distance, 18.75f, 0.3f) << "it brakes at 0.75 of the 25-unit limit; at "
                                      << glm::to_string(ai->Pawn()->GetTransform().Position());
  EXPECT_NEAR(ai->Pawn()->GetTransform().Position().y, 2.0f, 0.5f) << "straight toward the player";
}

// When Decide repeats the answer that is already running, the state is left alone unless its bDone
// is set; then it starts again with a limited life and a destination read afresh. The pawns stand
// 40 units apart, which keeps the answers here at MOVE_TO.
TEST(AIControllerTest, TheSameAnswerLetsTheStateRunOnAndADoneStateTakesANewDestination) {
  AIRig rig;
  QV::CombatPawn* player = rig.Spawn(0, 0, glm::vec3(-20.0f, 5.0f, 0.0f));
  AIController* ai = rig.Opponent(1, glm::vec3(20.0f, 5.0f, 0.0f));
  rig.tw.StepFrames(2);
  ASSERT_EQ(ai->Decide(), EAIState::MOVE_TO);
  auto* moveTo = dynamic_cast<QV::AIStateMoveTo*>(ai->CurrentState);
  ASSERT_NE(moveTo, nullptr);
  EXPECT_EQ(moveTo->CurrentMoveTo, player->GetTransform().Position());

  // The player is still about 41 units away after the move, so the answer stays the same while the
  // stored destination goes stale.
  player->GetTransform().SetPosition(glm::vec3(-20.0f, -5.0f, 0.0f));
  ASSERT_EQ(ai->Decide(), EAIState::MOVE_TO);
  EXPECT_EQ(ai->CurrentState, moveTo);
  EXPECT_EQ(moveTo->CurrentMoveTo, glm::vec3(-20.0f, 5.0f, 0.0f)) << "not done: it keeps its destination";
  EXPECT_FLOAT_EQ(ai->BlackBoard->CurrentStatelifetime, 0.0f);

  moveTo->bDone = true;
  ASSERT_EQ(ai->Decide(), EAIState::MOVE_TO);
  EXPECT_FLOAT_EQ(ai->BlackBoard->CurrentStatelifetime, 2.0f) << "a done state gets a two-second life";
  EXPECT_FALSE(moveTo->bDone) << "restarted";
  EXPECT_EQ(moveTo->CurrentMoveTo, player->GetTransform().Position());

  // The life runs out tick by tick; far from its point, the state is done only then.
  moveTo->Tick(1.0f);
  EXPECT_FALSE(moveTo->bDone);
  EXPECT_NEAR(ai->BlackBoard->CurrentStatelifetime, 1.0f, 1e-5f);
  moveTo->Tick(1.2f);
  EXPECT_TRUE(moveTo->bDone);
}

// The lambda captures the flag by reference, so the test can start the battle midway. Four seconds
// would be ample for a decision: once the battle runs, 1.6 are enough.
TEST(AIControllerTest, DecisionsWaitWhileTheBattleIsNotRunning) {
  AIRig rig;
  AIController* ai = rig.Opponent(1, glm::vec3(3.0f, 3.0f, 0.0f));
  bool bRunning = false;
  ai->IsBattleRunning = [&] { return bRunning; };
  ai->bActive = true;
  rig.tw.AdvanceSeconds(4.0);
  EXPECT_EQ(ai->CurrentState, nullptr);
  EXPECT_EQ(ai->EState, EAIState::NONE);
  bRunning = true;
  rig.tw.AdvanceSeconds(1.6);
  EXPECT_NE(ai->CurrentState, nullptr);
  EXPECT_EQ(ai->EState, EAIState::MOVE_TO) << "alone: it wanders";
}

// The player is 10 units away, inside the 25-unit limit, so the enemy at 8 settles the answer. The
// point and distance vary from one start to the next, hence forty rounds checked against bounds.
TEST(AIControllerTest, WithinReachOfThePlayerItKeepsItsDistanceBeyondTheEnemy) {
  AIRig rig;
  rig.Spawn(0, 0, glm::vec3(-10.0f, 0.0f, 0.0f));
  QV::CombatPawn* enemy = rig.Spawn(2, 2, glm::vec3(8.0f, 0.0f, 0.0f));
  AIController* ai = rig.Opponent(1, glm::vec3(0.0f));
  rig.tw.StepFrames(2);
  // Index 2 of AIStates must hold the keep-distance state; if the order changes, the cast gives
  // null and the next assertion stops the test.
  auto* keep = dynamic_cast<QV::AIStateKeepDistance*>(ai->AIStates[2].get());
  ASSERT_NE(keep, nullptr);
  const glm::vec2 toEnemy = glm::vec2(enemy->GetTransform().Position() - ai->Pawn()->GetTransform().Position());
  for (int i = 0; i < 40; ++i) {
    SCOPED_TRACE(i);
    // Going to IDLE makes the next KEEP_DISTANCE a fresh start; a state that is still running and
    // not done would keep its old point.
    ai->SwitchState(EAIState::IDLE);
    ASSERT_EQ(ai->Decide(), EAIState::KEEP_DISTANCE);
    ASSERT_EQ(ai->CurrentState, keep);
    const glm::vec2 beyond = glm::vec2(keep->CurrentMoveTo - enemy->GetTransform().Position());
    // With toEnemy = (8, 0), a point at (10, 3) gives beyond = (2, 3) and a dot product of 16,
    // which passes; a point at (5, 0) gives -24 and fails.
    EXPECT_GE(glm::dot(beyond, toEnemy), -1e-3f) << "the point lies on the enemy's far side";
    EXPECT_GE(ai->BlackBoard->KeepDistance, 0.5f * 20.0f - 1e-3f);
    EXPECT_LE(ai->BlackBoard->KeepDistance, 1.25f * 20.0f + 1e-3f);
  }
}

// 70 of 100 health points are taken, and the remaining 30 percent already counts as critical. No
// player is spawned, so the enemy 6 units away is what it reacts to.
TEST(AIControllerTest, AtLowHealthWithAnEnemyItKeepsDistanceOrRunsAwayAboutEvenly) {
  AIRig rig;
  rig.Spawn(2, 2, glm::vec3(6.0f, 0.0f, 0.0f));
  AIController* ai = rig.Opponent(1, glm::vec3(0.0f));
  ai->Pawn()->Health->DeltaHP(-70, -1);
  rig.tw.StepFrames(2);
  int keep = 0;
  int run = 0;
  for (int i = 0; i < 400; ++i) {
    const EAIState state = ai->Decide();
    keep += state == EAIState::KEEP_DISTANCE;
    run += state == EAIState::RUN_AWAY;
  }
  EXPECT_EQ(keep + run, 400) << "no other answer at critical health with an enemy in sight";
  // With an even chance, 200 of each are expected with a standard deviation of 10 (the root of 400
  // * 0.25). A bound of 150 lies five deviations off, so chance alone hardly ever breaks it.
  EXPECT_GT(keep, 150);
  EXPECT_GT(run, 150);
}

// With no pawn or pickup to go for, the opponent picks a point within 15 units. It stands at the
// origin, so the length of the target is also its distance from the opponent.
TEST(AIControllerTest, AloneItWandersToAMeshPointAndIdlesWhenThereIsNone) {
  AIRig rig;
  AIController* ai = rig.Opponent(1, glm::vec3(0.0f));
  rig.tw.StepFrames(2);
  EXPECT_EQ(ai->Decide(), EAIState::MOVE_TO);
  const glm::vec3 target = ai->BlackBoard->TargetPos;
  EXPECT_LE(glm::length(glm::vec2(target)), 15.0f + 1e-3f);
  EXPECT_TRUE(engine::NavMesh::SamplePosition(target, 0.01f, engine::NavMesh::AllAreas).has_value());

  // The mesh is reached through static calls and is not held by the rig. Clearing it does not
  // carry over to later tests on an AIRig, whose constructor builds it again.
  engine::NavMesh::Clear();
  EXPECT_EQ(ai->Decide(), EAIState::IDLE);
}

// A pickup in sight at critical health is worth a detour only from outside the safe area.
struct PickupCase {
  std::string Name;
  // The opponent's start; the pickup is put 3 to the right and 1 up from it, about 3.2 units away.
  glm::vec3 At;
  int HPPercent;
  bool bGoesForPickup;
  float StopDistance;
};

class AIPickupChoice : public testing::TestWithParam<PickupCase> {};

// The safe area is a circle of radius 1 scaled by 10, so it reaches 10 units from the origin. Ten
// decisions are checked, so that one lucky answer does not pass a case.
TEST_P(AIPickupChoice, GoesForAPickupOnlyWhenItShould) {
  const PickupCase& c = GetParam();
  AIRig rig;
  engine::GameObject* arena = engine::GameObject::Create("Arena");
  auto* env = arena->AddComponent<QV::CombatEnvironment>();
  engine::GameObject* areaObject = engine::GameObject::Create("SafeArea", arena);
  auto* collider = areaObject->AddComponent<engine::CircleCollider2D>(1.0f);
  collider->SetIsTrigger(true);
  auto* area = areaObject->AddComponent<QV::SafeArea>();
  area->MyCollider = collider;
  areaObject->GetTransform().SetLocalScale(glm::vec3(10.0f));
  env->SArea = area;
  engine::GameObject* pickup = engine::GameObject::Create("Pickup");
  pickup->SetLayer(QV::CombatLayers::Pickup);
  pickup->AddComponent<engine::CircleCollider2D>(0.5f)->SetIsTrigger(true);
  pickup->GetTransform().SetPosition(c.At + glm::vec3(3.0f, 1.0f, 0.0f));
  AIController* ai = rig.Opponent(1, c.At);
  ai->Pawn()->Health->DeltaHP(c.HPPercent - 100, -1);
  rig.tw.StepFrames(2);
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(ai->Decide(), EAIState::MOVE_TO);
    // Wandering answers MOVE_TO as well, so the target object, not the state, shows whether the
    // pickup was chosen.
    EXPECT_EQ(ai->BlackBoard->TargetObj.Get() == pickup, c.bGoesForPickup);
    if (c.bGoesForPickup) {
      EXPECT_FLOAT_EQ(ai->BlackBoard->StopDistance, c.StopDistance);
    }
  }
}

// (4, 2) lies about 4.5 units from the centre, inside the area; (14, 2) lies about 14.1 units
// away, outside. The stop distance of the first case is not compared, as it goes for no pickup.
INSTANTIATE_TEST_SUITE_P(Health, AIPickupChoice,
                         testing::Values(PickupCase{"CriticalInsideIgnoresIt", {4.0f, 2.0f, 0.0f}, 20, false, 0.0f},
                                         PickupCase{"CriticalOutsideTakesIt", {14.0f, 2.0f, 0.0f}, 20, true, 0.25f},
                                         PickupCase{"HealthyTakesItAnywhere", {4.0f, 2.0f, 0.0f}, 90, true, 0.0f}),
                         [](const testing::TestParamInfo<PickupCase>& param) {
                           return qvtest::CaseName(param.param.Name);
                         });

// ---------------------------------------------------------------- active skills

struct SkillCase {
  std::string Name;
  std::string Skill;
  int HPPercent;
  bool bEnemy;
  bool bUsed;
};

class AISkillRule : public testing::TestWithParam<SkillCase> {};

// Use is read from the cooldown: a skill that is ready before Decide and not ready after it has
// been used. The cooldown is 10 seconds and no frame runs in between, so it cannot recover
// unnoticed.
TEST_P(AISkillRule, UsesASkillOnlyWhenItsRuleHolds) {
  const SkillCase& c = GetParam();
  AIRig rig({qvtest::ActiveSkill(c.Skill)});
  if (c.bEnemy) rig.Spawn(2, 2, glm::vec3(5.0f, 0.0f, 0.0f));
  AIController* ai = rig.Opponent(1, glm::vec3(0.0f));
  ai->ApplySkill(std::string_view(c.Skill));
  ai->Pawn()->Health->DeltaHP(c.HPPercent - 100, -1);
  rig.tw.StepFrames(2);
  ASSERT_TRUE(ai->IsActiveSkillReadyToUse(c.Skill)) << "taken and ready at once";
  ai->Decide();
  EXPECT_EQ(!ai->IsActiveSkillReadyToUse(c.Skill), c.bUsed);
}

// The refusals are set up to isolate a reason. FULL_HEAL at 30 percent has an enemy near, so the
// threshold itself decides; DASH at 29 percent lacks the enemy; ACTIVE_SHIELD has both low health
// and an enemy and is still left alone.
INSTANTIATE_TEST_SUITE_P(Skills, AISkillRule,
                         testing::Values(SkillCase{"FullHealAt29PercentWithoutEnemy", "FULL_HEAL", 29, false, true},
                                         SkillCase{"FullHealNotAt30Percent", "FULL_HEAL", 30, true, false},
                                         SkillCase{"DashNeverWithoutEnemy", "DASH", 29, false, false},
                                         SkillCase{"DashWithEnemy", "DASH", 100, true, true},
                                         SkillCase{"InstantReloadingWithEnemy", "INSTANT_RELOADING", 100, true, true},
                                         SkillCase{"MinesWithEnemy", "MINES", 100, true, true},
                                         SkillCase{"InvisibilityWithoutEnemyNever", "INVISIBILITY", 10, false, false},
                                         SkillCase{"InvulnerabilityWithEnemy", "INVULNERABILITY", 50, true, true},
                                         SkillCase{"AnotherActiveSkillNever", "ACTIVE_SHIELD", 10, true, false}),
                         [](const testing::TestParamInfo<SkillCase>& param) {
                           return qvtest::CaseName(param.param.Name);
                         });

// Both skills must be given to the rig, as the offer holds pointers looked up in Configs by UID.
// Either may be drawn, so the test counts what was taken and does not ask which.
TEST(AIControllerTest, AnOfferedSkillIsTakenAtRandomFromTheOffer) {
  AIRig rig({qvtest::ActiveSkill("DASH"), qvtest::ActiveSkill("MINES")});
  AIController* ai = rig.Opponent(1, glm::vec3(0.0f));
  const std::vector<const QV::FSkill*> offer = {QV::Configs::GetSkill("DASH"), QV::Configs::GetSkill("MINES")};
  ai->UnselectedSkills = 1;
  ai->SkillSelectRoutine(offer);
  EXPECT_EQ(ai->UnselectedSkills, 0);
  EXPECT_EQ(ai->ActiveSkills.size(), 1u);
  ai->SkillSelectRoutine({});
  EXPECT_EQ(ai->ActiveSkills.size(), 1u) << "an empty offer takes nothing";
}

// The scale curve has keys (0, 1) and (4, 2), so level 2 lies halfway at 1.5. The track asks for
// 0, 10, 20, 30 and 40: 25 points pass 10 and 20 but not 30, which gives level 2.
TEST(AIControllerTest, AGrownPawnWidensItsAgent) {
  AIRig rig;
  rig.Registry->LvlUpConfig = std::make_shared<QV::LevelUpConfigSO>();
  rig.Registry->LvlUpConfig->LevelScaleCurve.AddKey(0.0f, 1.0f);
  rig.Registry->LvlUpConfig->LevelScaleCurve.AddKey(4.0f, 2.0f);
  auto track = std::make_shared<HBPlugin::ProgressConfigSO>();
  for (int required : {0, 10, 20, 30, 40}) {
    HBPlugin::AProgress::Level level;
    level.Required = required;
    track->Levels.push_back(level);
  }
  // The track has to be set before Opponent is called, which copies the pointer into the pawn's
  // setup.
  rig.Levels = track;
  AIController* ai = rig.Opponent(1, glm::vec3(0.0f));
  engine::NavMeshAgent* agent = ai->Agent->NMAgent.Get();
  EXPECT_FLOAT_EQ(agent->Radius(), QV::AIAgent::kAgentRadius) << "level 0: scale 1 leaves it";
  ASSERT_EQ(ai->AddXP(25, glm::vec3(0.0f)), 2);
  EXPECT_FLOAT_EQ(agent->Radius(), 1.5f * QV::AIAgent::kAgentRadius);
  // Scaling from a fixed base keeps growth from compounding: a later scale of 2 gives twice the
  // base, not 2 * 1.5 = 3 times it.
  EXPECT_FLOAT_EQ(ai->Agent->BaseRadius, QV::AIAgent::kAgentRadius) << "always from the radius it woke with";
}

// ---------------------------------------------------------------- the heal drop

class HealDraw : public testing::TestWithParam<int> {};

// The draw is passed in, so chance plays no part; 75 and 76 sit on either side of the limit. The
// pickup waits switched off in the environment's table, so finding it active proves the drop.
TEST_P(HealDraw, LeavesAHealPickupOnlyForDrawsUpTo75) {
  AIRig rig;
  engine::GameObject* arena = engine::GameObject::Create("Arena");
  auto* env = arena->AddComponent<QV::CombatEnvironment>();
  engine::GameObject* pickup = engine::GameObject::Create("Heal", arena);
  pickup->SetActive(false);
  env->EffectPickupsTable["HEAL_20"].emplace_back(pickup);
  AIController* ai = rig.Opponent(1, glm::vec3(10.0f, 5.0f, 0.0f));
  ai->Environment = env;
  rig.tw.StepFrames(2);
  const bool bDropped = ai->TryDropHeal(GetParam());
  EXPECT_EQ(bDropped, GetParam() <= 75);
  EXPECT_EQ(pickup->ActiveSelf(), bDropped);
  // The pickup was created at the origin, about 11.2 units from the pawn at (10, 5), so being
  // within 2 units shows that it was moved.
  if (bDropped) {
    EXPECT_LE(AIRig::Distance2D(ai->Pawn(), pickup->GetTransform().Position()), 2.0f + 1e-4f);
  }
}

INSTANTIATE_TEST_SUITE_P(Draws, HealDraw, testing::Values(0, 1, 75, 76, 99),
                         [](const testing::TestParamInfo<int>& param) { return "Draw" + std::to_string(param.param); });

// Here the routine itself decides, so bActive is set and time passes instead of Decide being
// called. The damage of 1000 far exceeds the 100 points of health.
TEST(AIControllerTest, ADeathStopsTheAgentDropsTheStateAndDrawsTheHeal) {
  AIRig rig;
  AIController* ai = rig.Opponent(1, glm::vec3(0.0f));
  ai->bActive = true;
  rig.tw.AdvanceSeconds(2.0);
  ASSERT_NE(ai->CurrentState, nullptr) << "the routine decided";
  ai->Pawn()->Health->DeltaHP(-1000, -1);
  ai->HandlePawnDeath();
  EXPECT_EQ(ai->CurrentState, nullptr);
  EXPECT_FALSE(ai->Agent->NMAgent->Enabled());
  rig.tw.AdvanceSeconds(3.0);
  EXPECT_EQ(ai->CurrentState, nullptr) << "no decision for a dead pawn";

  ai->Revive();
  EXPECT_TRUE(ai->Agent->NMAgent->Enabled());
  rig.tw.AdvanceSeconds(2.0);
  EXPECT_NE(ai->CurrentState, nullptr) << "decisions start again at the revive";
}

// ---------------------------------------------------------------- emoji

TEST(AIControllerTest, NeverTwoEmojiWithinFiveSeconds) {
  AIRig rig;
  AIController* ai = rig.Opponent(1, glm::vec3(0.0f));
  ai->bUseEmoji = true;
  ai->EmojiChance = 101;  // every draw passes: only the cooldown decides
  ai->IsOnScreen = [](const glm::vec3&) { return true; };
  // The clock starts at 0. Calls follow at 5.1 (shown), 5.1 again and 10.0 (both refused) and 10.2
  // (shown), so the gap runs from the last emoji shown: refused calls do not restart it.
  EXPECT_FALSE(ai->TryShowEmoji(1)) << "five seconds of scene time first";
  rig.tw.AdvanceSeconds(5.1);
  EXPECT_TRUE(ai->TryShowEmoji(1));
  EXPECT_FALSE(ai->TryShowEmoji(-1));
  rig.tw.AdvanceSeconds(4.9);
  EXPECT_FALSE(ai->TryShowEmoji(0));
  rig.tw.AdvanceSeconds(0.2);
  EXPECT_TRUE(ai->TryShowEmoji(0));
  EXPECT_EQ(ai->EmojiShown, 2);

  ai->bUseEmoji = false;
  // Six seconds clear the cooldown, which leaves the switch as the reason for the refusal.
  rig.tw.AdvanceSeconds(6.0);
  EXPECT_FALSE(ai->TryShowEmoji(1)) << "the battle's settings may switch them off";
}

// IsOnScreen is not replaced here, so the tagged main camera matters. Both opponents get the same
// settings and wait past the cooldown; their positions alone separate them, x 2 against x 30.
TEST(AIControllerTest, AnOpponentOffTheCameraShowsNoEmoji) {
  AIRig rig;
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag(engine::Camera::kMainCameraTag);
  cameraObject->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -20.0f));
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(8.0f);
  AIController* seen = rig.Opponent(1, glm::vec3(2.0f, 1.0f, 0.0f));
  AIController* unseen = rig.Opponent(2, glm::vec3(30.0f, 0.0f, 0.0f));
  for (AIController* ai : {seen, unseen}) {
    ai->bUseEmoji = true;
    ai->EmojiChance = 101;
  }
  rig.tw.AdvanceSeconds(5.5);
  EXPECT_TRUE(seen->TryShowEmoji(1));
  EXPECT_FALSE(unseen->TryShowEmoji(1));
  EXPECT_EQ(unseen->EmojiShown, 0);
}

// ---------------------------------------------------------------- perception

TEST(AIPerceptionTest, SeesPawnsAndPickupsButNotItsOwnPawn) {
  // Spawn takes the UID, then the team, and Opponent uses its UID as its team, so UID 4 on team 1
  // is a team mate. At 2 units it is closer than UID 2 at 4 and UID 3 at 8, so passing it over
  // shows that the team is checked.
  AIRig rig;
  AIController* ai = rig.Opponent(1, glm::vec3(0.0f));
  QV::CombatPawn* near = rig.Spawn(2, 2, glm::vec3(4.0f, 0.0f, 0.0f));
  rig.Spawn(3, 3, glm::vec3(8.0f, 0.0f, 0.0f));
  rig.Spawn(4, 1, glm::vec3(2.0f, 0.0f, 0.0f));  // a team mate
  engine::GameObject* far = engine::GameObject::Create("FarPickup");
  far->SetLayer(QV::CombatLayers::Pickup);
  far->AddComponent<engine::CircleCollider2D>(0.5f)->SetIsTrigger(true);
  far->GetTransform().SetPosition(glm::vec3(0.0f, 9.0f, 0.0f));
  engine::GameObject* close = engine::GameObject::Create("ClosePickup");
  close->SetLayer(QV::CombatLayers::Pickup);
  close->AddComponent<engine::CircleCollider2D>(0.5f)->SetIsTrigger(true);
  close->GetTransform().SetPosition(glm::vec3(-3.0f, 0.0f, 0.0f));
  rig.tw.StepFrames(2);
  QV::AIPerception* sight = ai->Perception.Get();
  ASSERT_NE(sight, nullptr);
  EXPECT_EQ(ai->GetNearestEnemy(), near) << "not its own pawn, not a team mate";
  EXPECT_EQ(sight->GetNearestPawn(-1, true)->FCPlayer.UID, 4) << "any team";
  EXPECT_EQ(sight->GetNearestPickup(), close);

  near->AddInvisibility(1);
  EXPECT_EQ(ai->GetNearestEnemy()->FCPlayer.UID, 3) << "an invisible pawn is not an enemy in sight";
  close->SetActive(false);
  rig.tw.Step();
  EXPECT_EQ(sight->GetNearestPickup(), far);
}

// The exit is sent by hand, for a collider on a layer from which nothing has come into sight. The
// mismatch has to show in the log and must not pass in silence.
TEST(AIPerceptionTest, LosingSightOfALayerNeverSeenIsAnError) {
  AIRig rig;
  AIController* ai = rig.Opponent(1, glm::vec3(0.0f));
  rig.tw.StepFrames(2);
  engine::GameObject* stranger = engine::GameObject::Create("Stranger");
  stranger->SetLayer(QV::CombatLayers::Pad);
  auto* collider = stranger->AddComponent<engine::CircleCollider2D>(0.5f);
  ai->Perception->SendTriggerExit2D(*collider);
  EXPECT_TRUE(rig.tw.Log().Contains(QV::AIPerception::kLostSight));
}

}  // namespace
