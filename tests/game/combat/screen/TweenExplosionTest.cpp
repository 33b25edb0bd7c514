/*
 * Scatters pieces from a carrier and follows them in flight, at landing and when stopped early.
 * ScatterRig mounts the pieces and Infos describes one flight per piece, which Explosion turns
 * into tweens that the world's steps advance. Both a landing and a stop must leave a piece hidden,
 * unrotated and at its parent's origin, so the carrier can be used again. Other tests cover the
 * shared random stream and a piece destroyed before launch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "game/combat/screen/TweenExplosion.h"
#include "support/TestWorld.h"

namespace {

using QV::TweenExplosion;

/// Pieces mounted under a carrier at (2, 1, 0), as a mech's parts are.
struct ScatterRig {
  qvtest::TestWorld tw;
  engine::GameObject* Carrier = nullptr;
  TweenExplosion* Scatter = nullptr;
  std::vector<engine::GameObject*> Pieces;

  explicit ScatterRig(int pieces = 3) {
    Carrier = engine::GameObject::Create("Mech");
    Carrier->GetTransform().SetPosition({2.0f, 1.0f, 0.0f});
    Scatter = Carrier->AddComponent<TweenExplosion>();
    for (int i = 0; i < pieces; ++i) {
      engine::GameObject* piece = engine::GameObject::Create("Part" + std::to_string(i), Carrier);
      // Pieces start at local z 0, -0.5 and -1, so the later check for a local position of zero is
      // a real reset and not merely a return to the start.
      piece->GetTransform().SetLocalPosition({0.0f, 0.0f, -0.5f * static_cast<float>(i)});
      Pieces.push_back(piece);
    }
  }

  // Each piece gets a radius of 7, an arc top at depth -7 and a spin of 720 about z; tests vary
  // just the flight time.
  std::vector<TweenExplosion::ExplInfo> Infos(float time) const {
    std::vector<TweenExplosion::ExplInfo> infos;
    for (engine::GameObject* piece : Pieces) infos.push_back({piece, 7.0f, -7.0f, time, {0.0f, 0.0f, 720.0f}});
    return infos;
  }
};

TEST(TweenExplosionTest, PiecesFlyOverTheirArcAndAreHiddenBackAtTheirMountWhenTheyLand) {
  ScatterRig rig;
  // World positions taken before launch, because the carrier stands at (2, 1, 0) and the flight is
  // measured in world space.
  const std::vector<glm::vec3> starts = {rig.Pieces[0]->GetTransform().Position(),
                                         rig.Pieces[1]->GetTransform().Position(),
                                         rig.Pieces[2]->GetTransform().Position()};
  rig.Scatter->Explosion(rig.Infos(0.9f));
  std::vector<float> top(rig.Pieces.size(), 0.0f);
  std::vector<float> reach(rig.Pieces.size(), 0.0f);
  bool turned = false;
  for (int frame = 0; frame < 50; ++frame) {  // just short of 0.9 s
    rig.tw.Step();
    for (size_t i = 0; i < rig.Pieces.size(); ++i) {
      const glm::vec3 at = rig.Pieces[i]->GetTransform().Position();
      // The arc rises toward negative z, so its top is the smallest z seen.
      top[i] = std::min(top[i], at.z);
      reach[i] = std::max(reach[i], glm::length(glm::vec2(at - starts[i])));
      // Below 0.99 means a turn of more than about 16 degrees from identity. The flag is kept once
      // set, since a spinning piece passes its starting angle again.
      if (glm::abs(glm::dot(rig.Pieces[i]->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0))) < 0.99f)
        turned = true;
      ASSERT_TRUE(rig.Pieces[i]->ActiveSelf()) << "still flying at frame " << frame;
    }
  }
  for (size_t i = 0; i < rig.Pieces.size(); ++i) {
    SCOPED_TRACE(i);
    // Frames may miss the exact top at -7, so passing -6 is enough.
    EXPECT_LT(top[i], -6.0f) << "the arc's top lies at the given depth";
    EXPECT_LE(reach[i], 7.0f + 1e-3f) << "lands within its radius";
  }
  EXPECT_TRUE(turned);
  // These extra frames carry the flight beyond 0.9 s, so the landing has been handled.
  rig.tw.StepFrames(6);
  for (engine::GameObject* piece : rig.Pieces) {
    EXPECT_FALSE(piece->ActiveSelf());
    EXPECT_EQ(piece->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(piece->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
  }
}

// Draws taken from the shared stream for mere looks would shift the battle's later random results.
// Comparing the whole state before and after the launch catches even one draw.
TEST(TweenExplosionTest, TheLooksDrawNothingFromTheBattlesRandomStream) {
  ScatterRig rig;
  engine::Random::InitState(77);
  const engine::Random::State before = engine::Random::GetState();
  rig.Scatter->Explosion(rig.Infos(0.5f));
  EXPECT_EQ(engine::Random::GetState(), before);
}

enum class StopBy { Clear, DisableComponent, NewScatter };

struct StopCase {
  const char* Label;
  StopBy How;
};

class TweenExplosionStopTest : public ::testing::TestWithParam<StopCase> {};

// All three ways of stopping must give the same end state within the call, as no frame is stepped
// before the checks.
TEST_P(TweenExplosionStopTest, StoppingMidFlightPutsEveryPieceBackAtOnce) {
  ScatterRig rig;
  rig.Scatter->Explosion(rig.Infos(1.0f));
  rig.tw.StepFrames(20);
  // The first piece is mounted at zero, so any other position proves it is in flight.
  ASSERT_NE(rig.Pieces[0]->GetTransform().LocalPosition(), glm::vec3(0.0f));
  switch (GetParam().How) {
    case StopBy::Clear: rig.Scatter->ClearExplInfos(); break;
    case StopBy::DisableComponent: rig.Scatter->SetEnabled(false); break;
    // An empty list launches nothing but still has to end the flights already running.
    case StopBy::NewScatter: rig.Scatter->Explosion({}); break;
  }
  EXPECT_TRUE(rig.Scatter->ExplInfos.empty());
  for (engine::GameObject* piece : rig.Pieces) {
    EXPECT_FALSE(piece->ActiveSelf());
    EXPECT_EQ(piece->GetTransform().LocalPosition(), glm::vec3(0.0f));
    EXPECT_EQ(piece->GetTransform().LocalRotation(), glm::quat(1, 0, 0, 0));
  }
  // Frame 50 in all is still inside the original flight of one second, so a tween left alive would
  // be moving the piece now.
  rig.tw.StepFrames(30);
  EXPECT_EQ(rig.Pieces[0]->GetTransform().LocalPosition(), glm::vec3(0.0f)) << "no tween moves it any more";
}

INSTANTIATE_TEST_SUITE_P(Stops, TweenExplosionStopTest,
                         ::testing::Values(StopCase{"Clear", StopBy::Clear},
                                           StopCase{"DisableComponent", StopBy::DisableComponent},
                                           StopCase{"NewScatter", StopBy::NewScatter}),
                         [](const auto& p) { return std::string(p.param.Label); });

TEST(TweenExplosionTest, APieceGoneBeforeTheScatterIsSkipped) {
  ScatterRig rig(2);
  // Built before the destruction, so the list still names the piece that is about to go.
  auto infos = rig.Infos(0.5f);
  engine::DestroyImmediate(rig.Pieces[0]);
  rig.Scatter->Explosion(infos);
  rig.tw.AdvanceSeconds(0.7);
  EXPECT_FALSE(rig.Pieces[1]->ActiveSelf());
  // Clearing has to cope with the missing piece as well.
  rig.Scatter->ClearExplInfos();
}

}  // namespace
