/*
 * Drives navigation agents through a simulated world and checks where they go, how they stop and
 * what makes them lose or keep a path. The usual course is to build a mesh, spawn an agent, give
 * it a destination and step frames while reading its position, velocity and remaining distance.
 * The fixture starts with a walled arena; tests needing other ground build a new mesh over it or
 * clear it. State changes such as warping or rebuilding are often checked before the next step, so
 * they must take effect at once. A separate run compares two identical simulations bit by bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <glm/geometric.hpp>

#include "NavScenes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshData.h"
#include "engine/nav/NavWorld.h"
#include "support/TestWorld.h"

using engine::GameObject;
using engine::NavMesh;
using engine::NavMeshAgent;
using engine::NavMeshPathStatus;

namespace {

// Navigation happens in x and y, so z is dropped before positions are compared.
glm::vec2 Plane(const glm::vec3& v) { return glm::vec2(v); }

class NavMeshAgentTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on having a mesh.
  void SetUp() override { ASSERT_TRUE(NavMesh::Build(navtest::WalledArena(), navtest::Settings())); }

  // The position is set before the component is added, so the agent starts out at `at`. Several
  // tests query IsOnNavMesh straight after this, without a step.
  static NavMeshAgent* Spawn(glm::vec2 at, float z = 0.0f) {
    GameObject* go = GameObject::Create("Agent");
    go->GetTransform().SetPosition(glm::vec3(at, z));
    return go->AddComponent<NavMeshAgent>();
  }
  static glm::vec2 Where(const NavMeshAgent* agent) { return Plane(agent->GetTransform().Position()); }
  /// Steps until the agent has come to rest (or the time runs out); returns whether it did.
  bool RunUntilAtRest(const NavMeshAgent* agent, float seconds = 30.0f) {
    // Velocity is zero right after a Warp, for instance, so without this step the agent could
    // count as at rest before it had set off.
    tw.Step();
    // The time limit becomes a whole number of frames, with any fraction cut off.
    return tw.StepUntil([&] { return glm::length(agent->Velocity()) < 1e-3f; },
                        static_cast<int>(seconds / qvtest::TestWorld::kStep));
  }

  qvtest::TestWorld tw;
  // Both points lie at y = -3 on opposite sides of the wall, 12 apart in a straight line. A path
  // longer than that shows that the agent went round.
  const glm::vec2 start{-6.0f, -3.0f};
  const glm::vec2 goal{6.0f, -3.0f};
};

// The agent is raised to z = 0.75 while the destination has z = 0, which shows that height neither
// blocks planning nor gets overwritten.
TEST_F(NavMeshAgentTest, GoesRoundTheWallAndStopsWithinItsStoppingDistance) {
  NavMeshAgent* agent = Spawn(start, 0.75f);
  agent->SetStoppingDistance(1.5f);
  ASSERT_TRUE(agent->IsOnNavMesh());
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  EXPECT_TRUE(agent->HasPath());
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Complete);

  float highest = start.y;
  bool touchedWall = false;
  // Same idea as RunUntilAtRest, written out because the condition also records the highest point
  // and any contact with the wall on the way.
  tw.Step();
  ASSERT_TRUE(tw.StepUntil(
      [&] {
        const glm::vec2 p = Where(agent);
        highest = std::max(highest, p.y);
        touchedWall = touchedWall || navtest::InsideWall(p);
        return glm::length(agent->Velocity()) < 1e-3f;
      },
      30 * 60));

  EXPECT_FALSE(touchedWall);
  EXPECT_GT(highest, 4.0f) << "it should have gone through the gap above the wall";
  // Measured from the real position as well as through RemainingDistance, so a wrong figure from
  // the agent cannot hide a wrong stop. The result must lie between 1.0 and 1.55.
  const float left = glm::distance(Where(agent), goal);
  EXPECT_LE(left, 1.5f + 0.05f);
  EXPECT_GT(left, 1.0f) << "it should stop at its stopping distance, not drive on to the point";
  EXPECT_LE(agent->RemainingDistance(), 1.5f + 0.05f);
  EXPECT_TRUE(agent->HasPath()) << "arriving keeps the path";
  EXPECT_FLOAT_EQ(agent->GetTransform().Position().z, 0.75f) << "the agent writes x and y only";
}

TEST_F(NavMeshAgentTest, RemainingDistanceStartsAtThePathLengthAndOnlyFalls) {
  NavMeshAgent* agent = Spawn(start);
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  // An independent path query between the same points gives the expected length.
  const float planned = NavMesh::CalculatePath(glm::vec3(start, 0), glm::vec3(goal, 0), NavMesh::AllAreas).Length();
  EXPECT_NEAR(agent->RemainingDistance(), planned, 0.05f);
  EXPECT_GT(agent->RemainingDistance(), 18.0f) << "the way round, not the 12 straight across";

  std::vector<float> seen{agent->RemainingDistance()};
  // Ten seconds at 60 frames per second is ample for a path a little over 18 long.
  for (int frame = 0; frame < 10 * 60; ++frame) {
    tw.Step();
    seen.push_back(agent->RemainingDistance());
  }
  for (size_t i = 1; i < seen.size(); ++i) {
    // The small allowance is for float rounding; a real detour or replan to a longer path would
    // exceed it.
    ASSERT_LE(seen[i], seen[i - 1] + 1e-3f) << "rose at frame " << i;
  }
  EXPECT_LT(seen.back(), 0.1f);
  // The distance went down at about the agent's speed while it cruised.
  EXPECT_NEAR(seen[60] - seen[120], agent->Speed(), 0.5f);
}

TEST_F(NavMeshAgentTest, WarpMovesAtOnceAndReplansFromThere) {
  NavMeshAgent* agent = Spawn(start);
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  // Gets the agent moving first, so that the zero velocity after the warp means something.
  tw.StepFrames(30);

  ASSERT_TRUE(agent->Warp(glm::vec3(6.0f, 3.0f, 0.0f)));
  EXPECT_EQ(Where(agent), glm::vec2(6.0f, 3.0f));
  EXPECT_EQ(Plane(agent->NextPosition()), glm::vec2(6.0f, 3.0f));
  EXPECT_EQ(agent->Velocity(), glm::vec3(0.0f));
  EXPECT_TRUE(agent->HasPath());
  // From (6, 3) to the goal at (6, -3) is a straight 6, so this value shows that the path was
  // replanned from the new place without waiting for a step.
  EXPECT_NEAR(agent->RemainingDistance(), 6.0f, 0.01f);
  ASSERT_TRUE(RunUntilAtRest(agent));
  EXPECT_LT(glm::distance(Where(agent), goal), 0.1f);

  // Into the wall: the nearest mesh point beside it. Far away: refused, nothing moves.
  ASSERT_TRUE(agent->Warp(glm::vec3(-0.3f, -3.0f, 0.0f)));
  // The expected x of -1.0 is the edge of the mesh, which stays clear of the wall itself.
  EXPECT_NEAR(Where(agent).x, -1.0f, 0.2f);
  const glm::vec2 before = Where(agent);
  EXPECT_FALSE(agent->Warp(glm::vec3(50.0f, 50.0f, 0.0f)));
  EXPECT_EQ(Where(agent), before);
}

TEST_F(NavMeshAgentTest, DisabledAgentLeavesTheCrowdAndItsTransformAlone) {
  NavMeshAgent* agent = Spawn(start);
  // The same reference is used before and after disabling, to watch the agent leave and rejoin the
  // crowd.
  auto& nav = engine::NavWorld::Of(tw.World());
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  tw.StepFrames(20);
  // Proves the agent was really walking, so the zero velocity and held position below are the
  // effect of disabling it.
  ASSERT_GT(glm::length(agent->Velocity()), 0.5f);

  agent->SetEnabled(false);
  EXPECT_EQ(nav.AgentCount(), 0u);
  EXPECT_FALSE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(agent->Velocity(), glm::vec3(0.0f));
  // A disabled agent refuses a destination and says why in the log, instead of storing it for
  // later.
  EXPECT_FALSE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  EXPECT_TRUE(tw.Log().Contains("SetDestination needs an enabled agent"));
  const glm::vec2 held = Where(agent);
  tw.StepFrames(60);
  EXPECT_EQ(Where(agent), held);

  // Moved while off, it starts again from where it was put.
  agent->GetTransform().SetPosition(glm::vec3(6.0f, 3.0f, 0.0f));
  agent->SetEnabled(true);
  EXPECT_EQ(nav.AgentCount(), 1u);
  EXPECT_TRUE(agent->IsOnNavMesh());
  EXPECT_EQ(Plane(agent->NextPosition()), glm::vec2(6.0f, 3.0f));
  // Disabling dropped the path, so the agent is given its destination again. The distance of 6 is
  // counted from the new position, not from where it was switched off.
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  EXPECT_NEAR(agent->RemainingDistance(), 6.0f, 0.01f);
  ASSERT_TRUE(RunUntilAtRest(agent));
  EXPECT_LT(glm::distance(Where(agent), goal), 0.1f);
}

// Deactivating the owner must have the same effect as disabling the component. Destroying the
// object afterwards covers removal of an agent that has already left the crowd: the count must
// stay at 0. The agent pointer is not used after Destroy.
TEST_F(NavMeshAgentTest, DeactivatingTheObjectAlsoTakesItOut) {
  NavMeshAgent* agent = Spawn(start);
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  tw.StepFrames(10);
  agent->Owner().SetActive(false);
  const glm::vec2 held = Where(agent);
  tw.StepFrames(30);
  EXPECT_EQ(Where(agent), held);
  EXPECT_EQ(engine::NavWorld::Of(tw.World()).AgentCount(), 0u);
  engine::Destroy(&agent->Owner());
  tw.Step();
  EXPECT_EQ(engine::NavWorld::Of(tw.World()).AgentCount(), 0u);
}

// Here the transform is written directly, without Warp, and the move has to be noticed by the next
// step. The goal is then 5 away, so a remaining distance under 5.1 shows that the path was planned
// again from the new spot.
TEST_F(NavMeshAgentTest, MovingTheTransformPutsTheAgentThereAndKeepsTheDestination) {
  NavMeshAgent* agent = Spawn(start);
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  tw.StepFrames(10);
  agent->GetTransform().SetPosition(glm::vec3(6.0f, 2.0f, 0.0f));
  tw.Step();
  // One frame of walking may already have moved the agent a little, hence the tolerance.
  EXPECT_LT(glm::distance(Where(agent), glm::vec2(6.0f, 2.0f)), 0.2f);
  EXPECT_LT(agent->RemainingDistance(), 5.1f);
  ASSERT_TRUE(RunUntilAtRest(agent));
  EXPECT_LT(glm::distance(Where(agent), goal), 0.1f);
}

// With position updates off, NextPosition advances while the transform stays exactly where it was.
// Turning them on again copies the simulated position over at once, with no step needed.
TEST_F(NavMeshAgentTest, WithoutUpdatePositionOnlyTheAgentMoves) {
  NavMeshAgent* agent = Spawn(start);
  agent->SetUpdatePosition(false);
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  tw.StepFrames(60);
  EXPECT_EQ(Where(agent), start);
  const glm::vec2 simulated = Plane(agent->NextPosition());
  // At 8 units/s^2 up to 3.5 units/s, one second covers about 2.7 units, so 2.0 leaves some room.
  EXPECT_GT(glm::distance(simulated, start), 2.0f);
  agent->SetUpdatePosition(true);
  EXPECT_EQ(Where(agent), simulated);
}

TEST_F(NavMeshAgentTest, StoppedAgentBrakesAndKeepsItsPath) {
  NavMeshAgent* agent = Spawn(start);
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  tw.StepFrames(60);
  agent->SetIsStopped(true);
  // From 3.5 units/s at 8 units/s^2 it needs under half a second to stop.
  tw.StepFrames(30);
  EXPECT_LT(glm::length(agent->Velocity()), 1e-3f);
  const glm::vec2 held = Where(agent);
  const float remaining = agent->RemainingDistance();
  tw.StepFrames(60);
  EXPECT_LT(glm::distance(Where(agent), held), 1e-3f);
  EXPECT_TRUE(agent->HasPath());
  EXPECT_NEAR(agent->RemainingDistance(), remaining, 1e-3f);

  // The kept path is followed again without another SetDestination.
  agent->SetIsStopped(false);
  ASSERT_TRUE(RunUntilAtRest(agent));
  EXPECT_LT(glm::distance(Where(agent), goal), 0.1f);
}

// The path goes away at once but the speed does not, so the agent brakes within the two seconds
// allowed. After about one second of walking it is still well over 5 from the goal, which rules
// out having simply arrived.
TEST_F(NavMeshAgentTest, ResetPathBrakesToAStop) {
  NavMeshAgent* agent = Spawn(start);
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  tw.StepFrames(60);
  agent->ResetPath();
  EXPECT_FALSE(agent->HasPath());
  EXPECT_EQ(agent->RemainingDistance(), 0.0f);
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Invalid);
  ASSERT_TRUE(RunUntilAtRest(agent, 2.0f));
  EXPECT_GT(glm::distance(Where(agent), goal), 5.0f);
}

// A failed request must leave the previous destination in force, so both the path and the stored
// Destination are checked. Destination reports the point moved onto the mesh, not the one asked
// for.
TEST_F(NavMeshAgentTest, RefusedDestinationsKeepTheOldPath) {
  NavMeshAgent* agent = Spawn(start);
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  EXPECT_FALSE(agent->SetDestination(glm::vec3(40.0f, 0.0f, 0.0f)));  // nowhere near the mesh
  EXPECT_TRUE(agent->HasPath());
  EXPECT_LT(glm::distance(Plane(agent->Destination()), goal), 1e-3f);

  // A point just inside the wall is taken to the mesh beside it.
  ASSERT_TRUE(agent->SetDestination(glm::vec3(-0.3f, -3.0f, 0.0f)));
  EXPECT_NEAR(agent->Destination().x, -1.0f, 0.2f);
}

TEST_F(NavMeshAgentTest, OffTheMeshItCannotPlan) {
  NavMeshAgent* agent = Spawn(glm::vec2(40.0f, 0.0f));
  EXPECT_FALSE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  EXPECT_TRUE(tw.Log().Contains("SetDestination needs an agent placed on a navigation mesh"));
  // Stepping must not drag an unplaced agent towards the mesh.
  tw.StepFrames(10);
  EXPECT_EQ(Where(agent), glm::vec2(40.0f, 0.0f));
  // Put somewhere on the mesh, it joins at once.
  agent->GetTransform().SetPosition(glm::vec3(start, 0.0f));
  // There is no step after the move, so SetDestination itself has to pick up the new position and
  // join the mesh.
  EXPECT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  EXPECT_TRUE(agent->IsOnNavMesh());
}

TEST_F(NavMeshAgentTest, UnreachableDestinationGivesAPartialPathToTheNearestPoint) {
  engine::NavMeshBuildSource split;
  split.SetRectangle(glm::vec2(0.0f), navtest::kArenaSize);
  // This box replaces the wall with a gap by one that cuts the arena in two, leaving the goal out
  // of reach.
  split.AddBox(glm::vec2(0.0f), glm::vec2(1.0f, 14.0f));
  ASSERT_TRUE(NavMesh::Build(split, navtest::Settings()));
  NavMeshAgent* agent = Spawn(start);
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::Partial);
  ASSERT_TRUE(RunUntilAtRest(agent));
  // The nearest reachable point to (6, -3) lies straight across the divider at the same y. The box
  // reaches x = -0.5 and the mesh keeps a further 0.5 away, which gives -1.
  EXPECT_NEAR(Where(agent).x, -1.0f, 0.2f);
  EXPECT_NEAR(Where(agent).y, -3.0f, 0.2f);
}

TEST_F(NavMeshAgentTest, AreaMaskKeepsTheAgentOffOtherGround) {
  engine::NavMeshBuildSource striped;
  striped.SetRectangle(glm::vec2(0.0f), navtest::kArenaSize);
  // The wall's place is filled with ground of area 5 instead of being cut out, so it is walkable
  // unless an agent's mask excludes it.
  striped.AddBox(navtest::kWallCenter, navtest::kWallSize, 0.0f, 5);
  ASSERT_TRUE(NavMesh::Build(striped, navtest::Settings()));

  NavMeshAgent* free = Spawn(start);
  // Starts one unit lower so that the two agents do not begin on top of each other.
  NavMeshAgent* careful = Spawn(glm::vec2(-6.0f, -4.0f));
  careful->SetAreaMask(NavMesh::AreaMask(NavMesh::WalkableArea));
  ASSERT_TRUE(free->SetDestination(glm::vec3(goal, 0.0f)));
  ASSERT_TRUE(careful->SetDestination(glm::vec3(6.0f, -4.0f, 0.0f)));
  // The unrestricted agent may go straight over the strip, about 12 units. The one limited to the
  // walkable area has to go round, more than 18.
  EXPECT_LT(free->RemainingDistance(), 12.1f);
  EXPECT_GT(careful->RemainingDistance(), 18.0f);
  bool entered = false;
  for (int frame = 0; frame < 12 * 60; ++frame) {
    tw.Step();
    // Checked on each frame, because avoiding the strip when planning is not enough if steering or
    // crowding pushes the agent in.
    entered = entered || navtest::InsideWall(Where(careful));
  }
  EXPECT_FALSE(entered);
  EXPECT_LT(glm::distance(Where(careful), glm::vec2(6.0f, -4.0f)), 0.1f);
}

// Replacing the mesh replans to the stored destination at once, while Clear leaves nothing to plan
// on and drops the path. After that the agent stays where it stands.
TEST_F(NavMeshAgentTest, NewMeshKeepsDestinationsAndNoMeshDropsThem) {
  NavMeshAgent* agent = Spawn(start);
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  tw.StepFrames(30);

  // The wall is gone in the new mesh: the way is now straight.
  engine::NavMeshBuildSource open;
  open.SetRectangle(glm::vec2(0.0f), navtest::kArenaSize);
  ASSERT_TRUE(NavMesh::Build(open, navtest::Settings()));
  EXPECT_TRUE(agent->IsOnNavMesh());
  ASSERT_TRUE(agent->HasPath());
  EXPECT_NEAR(agent->RemainingDistance(), glm::distance(Where(agent), goal), 0.01f);

  NavMesh::Clear();
  EXPECT_FALSE(agent->IsOnNavMesh());
  EXPECT_FALSE(agent->HasPath());
  const glm::vec2 held = Where(agent);
  tw.StepFrames(10);
  EXPECT_EQ(Where(agent), held);
}

TEST_F(NavMeshAgentTest, AgentsMadeBeforeTheMeshJoinWhenItComes) {
  // Removes the mesh from SetUp so that the agent is created with nothing to stand on. Building
  // one afterwards must place it without a step or a call on the agent.
  NavMesh::Clear();
  NavMeshAgent* agent = Spawn(start);
  EXPECT_FALSE(agent->IsOnNavMesh());
  ASSERT_TRUE(NavMesh::Build(navtest::WalledArena(), navtest::Settings()));
  EXPECT_TRUE(agent->IsOnNavMesh());
  EXPECT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
}

// Frames still run with a time scale of 0, so the exact match with start shows that movement
// follows scaled time, not the number of frames. Restoring the scale lets the same path continue.
TEST_F(NavMeshAgentTest, NothingMovesWhileTimeIsFrozen) {
  NavMeshAgent* agent = Spawn(start);
  ASSERT_TRUE(agent->SetDestination(glm::vec3(goal, 0.0f)));
  engine::Time::SetTimeScale(0.0f);
  tw.StepFrames(30);
  EXPECT_EQ(Where(agent), start);
  engine::Time::SetTimeScale(1.0f);
  tw.StepFrames(30);
  EXPECT_GT(glm::distance(Where(agent), start), 0.5f);
}

TEST_F(NavMeshAgentTest, ManyAgentsAllFitAndKeepApart) {
  engine::NavMeshBuildSource open;
  open.SetRectangle(glm::vec2(0.0f), navtest::kArenaSize);
  ASSERT_TRUE(NavMesh::Build(open, navtest::Settings()));
  // More than the crowd's first capacity, so it has to grow while agents are walking; each heads
  // for the point opposite its start, so they all cross in the middle.
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 40; ++i) {
    // Lays out 8 columns and 5 rows, 1.5 apart: agent 0 starts at (-8, -5) and agent 39 at (2.5,
    // 1).
    const glm::vec2 from(-8.0f + static_cast<float>(i % 8) * 1.5f, -5.0f + static_cast<float>(i / 8) * 1.5f);
    NavMeshAgent* agent = Spawn(from);
    ASSERT_TRUE(agent->IsOnNavMesh()) << "agent " << i;
    ASSERT_TRUE(agent->SetDestination(glm::vec3(-from, 0.0f))) << "agent " << i;
    agents.push_back(agent);
    // At this point 21 agents exist and start walking, so the remaining 19 join a crowd already in
    // motion.
    if (i == 20) tw.StepFrames(10);
  }
  EXPECT_EQ(engine::NavWorld::Of(tw.World()).AgentCount(), 40u);
  float closest = 1e9f;
  for (int frame = 0; frame < 10 * 60; ++frame) {
    tw.Step();
    // Comparing 40 agents means 780 pairs, so distances are sampled on every tenth frame.
    if (frame % 10 != 0) continue;
    for (size_t i = 0; i < agents.size(); ++i) {
      for (size_t j = i + 1; j < agents.size(); ++j) {
        closest = std::min(closest, glm::distance(Where(agents[i]), Where(agents[j])));
      }
    }
  }
  // Bodies of radius 0.5 may be squeezed a little in the crush, never pass through each other.
  // (Whether all of them get through is another matter: a crowd this tight can jam for good.)
  EXPECT_GT(closest, 0.5f);
  // Arrival is not required, but being pushed about must not cost an agent its place on the mesh
  // or its path.
  for (size_t i = 0; i < agents.size(); ++i) {
    EXPECT_TRUE(agents[i]->IsOnNavMesh() && agents[i]->HasPath()) << "agent " << i;
  }
}

// Both agents start on the line y = 0 and head for each other's start, so neither can arrive
// without one giving way. With radius 0.5 each they touch at a distance of 1.0, and 0.95 allows a
// slight overlap.
TEST_F(NavMeshAgentTest, TwoAgentsMeetingHeadOnPassEachOther) {
  engine::NavMeshBuildSource open;
  open.SetRectangle(glm::vec2(0.0f), navtest::kArenaSize);
  ASSERT_TRUE(NavMesh::Build(open, navtest::Settings()));
  NavMeshAgent* east = Spawn(glm::vec2(-6.0f, 0.0f));
  NavMeshAgent* west = Spawn(glm::vec2(6.0f, 0.0f));
  ASSERT_TRUE(east->SetDestination(glm::vec3(6.0f, 0.0f, 0.0f)));
  ASSERT_TRUE(west->SetDestination(glm::vec3(-6.0f, 0.0f, 0.0f)));
  float closest = 1e9f;
  for (int frame = 0; frame < 8 * 60; ++frame) {
    tw.Step();
    closest = std::min(closest, glm::distance(Where(east), Where(west)));
  }
  EXPECT_GT(closest, 0.95f);
  EXPECT_LT(glm::distance(Where(east), glm::vec2(6.0f, 0.0f)), 0.1f);
  EXPECT_LT(glm::distance(Where(west), glm::vec2(-6.0f, 0.0f)), 0.1f);
}

// The same frames give the same positions, to the bit.
std::vector<glm::vec2> CrossingRun() {
  // A world of its own for each run, so nothing carries over from the first to the second. This is
  // also why the test does not use the fixture, whose world would exist alongside.
  qvtest::TestWorld tw;
  // EXPECT instead of ASSERT, because the ASSERT macros need a function that returns void.
  EXPECT_TRUE(NavMesh::Build(navtest::WalledArena(), navtest::Settings()));
  std::vector<NavMeshAgent*> agents;
  const glm::vec2 from[] = {{-6, -3}, {6, -3}, {-6, 3}, {6, 3}};
  // The agents swap places in two pairs, so they meet around the wall and the trace includes
  // avoidance as well as plain path following.
  const glm::vec2 to[] = {{6, -3}, {-6, -3}, {6, 3}, {-6, 3}};
  for (int i = 0; i < 4; ++i) {
    GameObject* go = GameObject::Create("Agent");
    go->GetTransform().SetPosition(glm::vec3(from[i], 0.0f));
    agents.push_back(go->AddComponent<NavMeshAgent>());
    agents.back()->SetDestination(glm::vec3(to[i], 0.0f));
  }
  std::vector<glm::vec2> trace;
  for (int frame = 0; frame < 8 * 60; ++frame) {
    tw.Step();
    // Sampling twice a second gives 16 samples of 4 agents, 64 positions in all. Motion builds on
    // earlier motion, so a small early difference is likely to show in later samples.
    if (frame % 30 == 0) {
      for (NavMeshAgent* a : agents) trace.push_back(glm::vec2(a->GetTransform().Position()));
    }
  }
  return trace;
}

TEST(NavMeshAgentDeterminism, SameFramesSamePositions) {
  const auto first = CrossingRun();
  const auto second = CrossingRun();
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) {
    // Plain equality is intended: a tolerance would hide the small differences this test is meant
    // to find.
    ASSERT_EQ(first[i].x, second[i].x) << "sample " << i;
    ASSERT_EQ(first[i].y, second[i].y) << "sample " << i;
  }
}

}  // namespace
