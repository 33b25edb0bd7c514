/*
 * Spawns an opponent pawn bound to a navigation agent and checks the link in both directions: the
 * pawn follows the agent's walk, while a speed effect or a push on the pawn reaches back into the
 * agent. The nav mesh is built before the agent is created, and the phases share one rig, so each
 * starts from the state the one before it left.
 */
#include <gtest/gtest.h>

#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavScenes.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

using qvtest::CombatRig;

TEST(CombatAgentTest, AnOpponentFollowsItsAgentWhoseSpeedAndPushesFollowThePawn) {
  CombatRig rig;
  ASSERT_TRUE(engine::NavMesh::Build(navtest::WalledArena(), navtest::Settings()));
  engine::GameObject* agentObject = engine::GameObject::Create("Agent");
  agentObject->GetTransform().SetPosition(glm::vec3(-6.0f, 3.0f, 0.0f));
  auto* agent = agentObject->AddComponent<engine::NavMeshAgent>();
  rig.tw.Step();
  auto* controller = engine::GameObject::Create("Controller")->AddComponent<QV::CombatPawnController>();
  QV::PawnSetup setup;
  setup.Player.UID = 1;
  setup.Agent = agentObject;
  rig.MakePool();
  QV::CombatPawn* pawn = QV::CombatPawnFactory::Spawn(setup, *controller);
  ASSERT_TRUE(pawn->MoveComp->bAIControlled);
  EXPECT_FALSE(pawn->AimingLines->ActiveSelf()) << "aim lines are the human's";

  agent->SetDestination(glm::vec3(-6.0f, -3.0f, 0.0f));
  rig.tw.StepFrames(30);
  const glm::vec3 agentAt = agentObject->GetTransform().Position();
  EXPECT_LT(agentAt.y, 3.0f) << "the agent walked";
  // The crowd moves the agent after the pawn has followed it, so the pawn is a frame behind.
  const float oneFrame = 5.0f * qvtest::TestWorld::kStep + 1e-3f;
  EXPECT_NEAR(pawn->GetTransform().Position().x, agentAt.x, oneFrame);
  EXPECT_NEAR(pawn->GetTransform().Position().y, agentAt.y, oneFrame);

  // The effect lasts 1 s and doubles the agent's speed from 5 to 10. Stepping 1.1 s passes its
  // end, so the speed must be back at 5.
  rig.Apply(pawn, qvtest::MakeEffect("FAST", "SPEED_MF", 1.0f, {2.0f}));
  EXPECT_FLOAT_EQ(agent->Speed(), 10.0f);
  rig.tw.AdvanceSeconds(1.1);
  EXPECT_FLOAT_EQ(agent->Speed(), 5.0f);

  // With the path cleared and a few frames to settle, a later move along x comes from the push and
  // not from walking.
  agent->ResetPath();
  rig.tw.StepFrames(5);
  const float before = agentObject->GetTransform().Position().x;
  pawn->MoveComp->Impulse(glm::vec2(1.0f, 0.0f), 6.0f, 0.25f);
  rig.tw.AdvanceSeconds(0.3);
  EXPECT_GT(agentObject->GetTransform().Position().x, before + 1.0f) << "a push warps the agent";
}

}  // namespace
