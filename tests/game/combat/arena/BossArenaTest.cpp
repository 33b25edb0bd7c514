// The boss arena's pieces: the wake trigger wakes a listening boss battle once, the skill pad
// tells who stepped on, and the intro camera rides its track and hands back at the end.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "engine/physics2d/LayerMask.h"
#include "engine/render/DollyCart.h"
#include "engine/render/VirtualCamera.h"
#include "game/combat/arena/ArenaBuilder.h"
#include "game/combat/arena/ArenaScenes.h"
#include "game/combat/arena/BossCamCinematicHelper.h"
#include "game/combat/arena/BossTriggerPoint.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/arena/SupplyPointTriggerEnter.h"
#include "support/TestWorld.h"

namespace {

using engine::GameObject;

// Tries out the trigger, the skill pad and the intro camera of a built boss arena without a battle
// behind them. The fixture loads the arena, and the tests subscribe to the events of its pieces
// and write what they hear into heard. Walker and StepOnto play the pawn: an object is parked far
// away and then put onto a place, with a step after each move so that the physics notices it. To
// enter the same place again, the object must first be moved off and stepped.
class BossArenaTest : public testing::Test {
 protected:
  BossArenaTest() {
    engine::AssetRegistry::Of(tw.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
    QV::RegisterArenaScenes(tw.World());
    tw.World().LoadScene("Arena_Boss_01");
    auto* loader = tw.World().FindObjectOfType<QV::ArenaSceneLoader>();
    tw.StepUntil([&] { return loader->IsDone(); }, 60);
    // Stays null if the arena wasn't built. A constructor can't use gtest's ASSERT macros, so the
    // tests check env first.
    env = loader->Environment.Get();
  }

  /// A pawn-like object far from everything, on `layer`.
  GameObject* Walker(const char* layer) {
    GameObject* walker = GameObject::Create("Walker");
    walker->SetLayer(engine::LayerMask::NameToLayer(layer));
    walker->AddComponent<engine::CircleCollider2D>(0.5f);
    // Moved away before the first step, so the walker touches nothing at the origin, and stepped
    // there so that its next move counts as an entry.
    walker->GetTransform().SetPosition(glm::vec3(500.0f, 500.0f, 0.0f));
    tw.Step();
    return walker;
  }
  void StepOnto(GameObject* walker, const GameObject& place) {
    walker->GetTransform().SetPosition(place.GetTransform().Position());
    tw.Step();
  }

  // Declared before tw, so it outlives the world whose event handlers write into it.
  std::vector<std::string> heard;
  qvtest::TestWorld tw;
  QV::CombatEnvironment* env = nullptr;
};

TEST_F(BossArenaTest, TheTriggerWakesAListeningBattleOnce) {
  ASSERT_NE(env, nullptr);
  GameObject* trigger = env->Owner().FindChild("BossTrigger");
  auto* point = trigger->GetComponent<QV::BossTriggerPoint>();
  GameObject* pawn = Walker("Movable");

  // No boss battle listens: nothing happens and the trigger stays.
  StepOnto(pawn, *trigger);
  EXPECT_TRUE(trigger->ActiveSelf());
  // The pawn has to leave and be stepped before it can enter a second time, now with a listener.
  pawn->GetTransform().SetPosition(glm::vec3(500.0f));
  tw.Step();

  point->EventOnBossWake.Add(this, "wake", [this](engine::Collider2D& c) { heard.push_back(c.Owner().Name()); });
  GameObject* pickup = Walker("Pickup");
  StepOnto(pickup, *trigger);
  // Checked before the pawn steps on, because both objects are called Walker and the recorded name
  // couldn't tell them apart.
  EXPECT_TRUE(heard.empty()) << "only a pawn wakes the boss";

  StepOnto(pawn, *trigger);
  EXPECT_EQ(heard, (std::vector<std::string>{"Walker"}));
  EXPECT_FALSE(trigger->ActiveSelf()) << "one wake per battle";
  pawn->GetTransform().SetPosition(glm::vec3(500.0f));
  tw.Step();
  StepOnto(pawn, *trigger);
  // The trigger switched itself off at the first wake, so this further entry adds nothing.
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(BossArenaTest, TheSkillPadTellsItsTypeAndWhoCameIn) {
  ASSERT_NE(env, nullptr);
  GameObject* padObject = env->Owner().FindChild("SkillPad");
  auto* pad = padObject->GetComponent<QV::SupplyPointTriggerEnter>();
  pad->EventOnTriggerEnter.Add(this, "pad", [this](QV::EPointType type, engine::Collider2D& c) {
    // The type is written as its number, so the expected text also fixes SKILL at 1.
    heard.push_back(std::to_string(static_cast<int>(type)) + " " + c.Owner().Name());
  });
  GameObject* pawn = Walker("Movable");
  StepOnto(pawn, *padObject);
  EXPECT_EQ(heard, (std::vector<std::string>{"1 Walker"}));
  EXPECT_TRUE(padObject->ActiveSelf()) << "the battle decides when the pad goes";
}

TEST_F(BossArenaTest, TheIntroRidesItsTrackAndHandsBack) {
  ASSERT_NE(env, nullptr);
  GameObject* intro = env->Owner().FindChild("BossIntro");
  auto* helper = intro->GetComponent<QV::BossCamCinematicHelper>();
  ASSERT_NE(helper, nullptr);
  ASSERT_TRUE(helper->CDC);
  EXPECT_EQ(intro->GetComponent<engine::VirtualCamera>()->Priority(), QV::ArenaBuilder::kIntroCameraPriority);
  helper->EventOnCinematicFinish.Add(this, "done", [this](QV::BossCamCinematicHelper&) { heard.push_back("done"); });

  // Longer than the four seconds of a full ride, so an intro that had started by itself would have
  // finished and been heard.
  tw.AdvanceSeconds(6.0);
  EXPECT_TRUE(heard.empty()) << "the intro waits for the battle to bring it in";
  // Put back to the start of the track, so the timing below begins at zero.
  helper->CDC->SetPosition(0.0f);
  intro->SetActive(true);
  // Three seconds reach 0.75 of the track, so the finish must not have been reported yet.
  tw.AdvanceSeconds(3.0);  // a quarter of the track per second
  EXPECT_TRUE(heard.empty());
  EXPECT_TRUE(intro->ActiveSelf());
  // At 4.5 seconds the ride is past its end at four. The finish is reported once, and the intro
  // switches itself off, which hands the view back.
  tw.AdvanceSeconds(1.5);
  EXPECT_EQ(heard, (std::vector<std::string>{"done"}));
  EXPECT_FALSE(intro->ActiveSelf());
}

}  // namespace
