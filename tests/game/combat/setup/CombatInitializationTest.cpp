// Battle set-up over the asset registry: the minimum hint time, the spawn points in turn, the
// skin cache, participants whose templates fail, an arena without spawn points, the guns'
// damage multiplier, and the camera that follows the player's pawn.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Texture.h"
#include "engine/render/VirtualCamera.h"
#include "game/combat/ai/AIAgent.h"
#include "game/combat/ai/AIController.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/hud/HeadlessPlayerControls.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/pawns/PlayerController.h"
#include "game/combat/setup/CombatInitialization.h"
#include "game/combat/setup/GameModeSelector.h"
#include "game/core/config/Configs.h"
#include "game/core/mech/FMech.h"
#include "game/core/templates/MechPartTemplates.h"
#include "game/core/templates/MechVisualTemplate.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace {

using QV::CombatInitialization;
using QV::CombatPawnController;

// Gives each test a world with the configs loaded and helpers to build an arena, start set-up and
// wait for its outcome. A test adjusts the asset registry first, then calls Start and RunToEnd,
// and reads completed or failed.
class CombatInitializationTest : public testing::Test {
 protected:
  CombatInitializationTest() {
    engine::AssetRegistry& assets = Assets();
    // The root and the template types must be known before Load() below, which reads through them.
    assets.SetRoot(QV_SOURCE_ASSETS_DIR);
    QV::Configs::RegisterTemplate(assets);
    QV::RegisterMechVisualTemplate(assets);
    QV::RegisterMechPartTemplates(assets);
    QV::RegisterBattleTemplates(assets);
    registry = engine::GameObject::Create("Configs")->AddComponent<QV::Configs>();
    registry->Load();
    // EXPECT is used because the fatal ASSERT macros cannot be used in a constructor. Loading
    // spans frames, so the world has to be stepped until it is done.
    EXPECT_TRUE(tw.StepUntil([&] { return !registry->IsLoading(); }, 600));
    EXPECT_TRUE(registry->IsContentLoaded());
  }

  // The registry belongs to this test's world, so latencies and forced failures set on it do not
  // carry over to the next test.
  engine::AssetRegistry& Assets() { return engine::AssetRegistry::Of(tw.World()); }

  /// An arena with `points` spawn points at x = 10, 20, 30 ...; the start routine picks `first`.
  QV::CombatEnvironment* MakeArena(int points) {
    engine::GameObject* root = engine::GameObject::Create("Arena");
    auto* env = root->AddComponent<QV::CombatEnvironment>();
    engine::GameObject* parent = engine::GameObject::Create("SpawnPoints");
    parent->SetParent(root, false);
    for (int i = 0; i < points; ++i) {
      engine::GameObject* point = engine::GameObject::Create("Spawn" + std::to_string(i));
      point->SetParent(parent, false);
      // The point at index i stands at x = 10 * (i + 1), so a pawn's x tells which point it was
      // given.
      point->GetTransform().SetPosition(glm::vec3(10.0f * static_cast<float>(i + 1), 0.0f, 0.0f));
    }
    // Set even for zero points: the arena then has a parent without children, not a missing
    // parent.
    env->SpawnPosParent = parent;
    return env;
  }

  // Team and UID are the same number, so no two participants share a team. UID 0 is the human
  // player.
  static QV::FCombatPlayer Participant(int uid, const std::string& skin) {
    QV::FCombatPlayer p;
    p.UID = uid;
    p.TeamID = uid;
    p.HeroName = "P" + std::to_string(uid);
    p.MechData = std::make_shared<Davud::FMech>(Davud::FMech::Random(""));
    p.MechData->ActiveSkin = skin;
    return p;
  }

  /// Starts set-up of `count` participants (skins by index) on `env`; the completion list and
  /// the time it came are recorded.
  CombatInitialization* Start(QV::CombatEnvironment* env, int count, std::vector<std::string> skins = {},
                              float hint = 0.0f, std::optional<uint32_t> seed = std::nullopt) {
    // Kept in the fixture so tests can inspect the set-up object after it has finished.
    init = engine::GameObject::Create("Setup")->AddComponent<CombatInitialization>();
    init->Environment = env;
    init->MinHintTime = hint;
    // Both handlers are attached before InitializePlease, so an outcome reported during that call
    // is recorded too.
    init->EventOnInitComplete.Add(init, "test", [this](const std::vector<CombatPawnController*>& list) {
      completed = list;
      completedAt = engine::Time::RealtimeSinceStartup() - startedAt;
    });
    init->EventOnInitFailed.Add(init, "test", [this](const std::string& why) { failed = why; });
    QV::CombatStartData data;
    data.ActiveMaxPlayers = {count, count};
    for (int i = 0; i < count; ++i) {
      // A given skin list must hold at least count entries, as the index is not checked. An empty
      // list gives everyone the same skin.
      data.Players.push_back(Participant(i, skins.empty() ? "T_Davud_Chrome" : skins[static_cast<size_t>(i)]));
    }
    // Seeding comes after the participants are built, so nothing drawn for their random mechs can
    // shift the stream. The first draw that set-up makes is then the one the test predicted.
    if (seed) engine::Random::InitState(*seed);
    // Taken right before the start so that completedAt measures set-up alone, without the config
    // loading.
    startedAt = engine::Time::RealtimeSinceStartup();
    init->InitializePlease(data);
    return init;
  }

  // True for either outcome, so callers still have to check which of completed and failed was set.
  // False means neither came within the frame limit.
  bool RunToEnd(int frames = 1500) {
    return tw.StepUntil([&] { return completed.has_value() || failed.has_value(); }, frames);
  }

  qvtest::TestWorld tw;
  QV::Configs* registry = nullptr;
  CombatInitialization* init = nullptr;
  // Optional, because completing with an empty list is a valid result and differs from not
  // completing at all.
  std::optional<std::vector<CombatPawnController*>> completed;
  std::optional<std::string> failed;
  double startedAt = 0.0;
  double completedAt = -1.0;
};

// ---- the minimum hint time

struct HintCase {
  // CompletesAt is the larger of the set-up time and the hint time.
  const char* Label;
  float SetUpSeconds;
  float HintSeconds;
  double CompletesAt;
  /// The frames set-up itself needs after the slow load (templates, mech construction).
  double Slack;
};

// WithParamInterface adds the parameter without a second testing::Test base, which TestWithParam
// would bring in beside the fixture.
class HintTime : public CombatInitializationTest, public testing::WithParamInterface<HintCase> {};

TEST_P(HintTime, SetUpNeverCompletesBeforeTheHintTime) {
  const HintCase& c = GetParam();
  // The player's controller template stands for a slow set-up.
  Assets().SetLatency(CombatInitialization::kPlayerControllerAddress, {0, c.SetUpSeconds});
  // A single participant is enough, since the delayed template is the player's own.
  Start(MakeArena(3), 1, {}, c.HintSeconds);
  ASSERT_TRUE(RunToEnd());
  ASSERT_TRUE(completed.has_value());
  // The small margin absorbs rounding in the clock difference.
  EXPECT_GE(completedAt, c.CompletesAt - 1e-6);
  EXPECT_LT(completedAt, c.CompletesAt + c.Slack);
}

// Under the 5 s hint a 2 s load leaves 3 s of waiting, which also hides the remaining work, so
// 0.05 s of slack will do. A 6 s load has outlasted the hint, so templates and mechs still to be
// built show after it, hence 0.75 s.
INSTANTIATE_TEST_SUITE_P(
    Loading, HintTime,
    testing::Values(HintCase{"two_seconds_under_a_five_second_hint_wait_three_more", 2.0f, 5.0f, 5.0, 0.05},
                    HintCase{"six_seconds_under_a_five_second_hint_complete_at_once", 6.0f, 5.0f, 6.0, 0.75}),
    [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// ---- where the participants stand

TEST_F(CombatInitializationTest, FiveParticipantsOnThreeSpawnPointsFromIndexTwoStandOnZeroOneTwoZeroOne) {
  // A seed whose first draw of the start index over three points is 2.
  uint32_t seed = 1;
  // Searches for a seed instead of fixing one, so the test does not depend on the generator's
  // exact sequence. It makes the same draw that set-up is expected to make first.
  for (;; ++seed) {
    engine::Random::InitState(seed);
    if (engine::Random::Range(0, 3) == 2) break;
  }
  QV::CombatEnvironment* env = MakeArena(3);
  Start(env, 5, {}, 0.0f, seed);
  ASSERT_TRUE(RunToEnd());
  ASSERT_TRUE(completed.has_value());
  ASSERT_EQ(completed->size(), 5u);
  // The index moves on before each placement: from 2 it wraps to 0, then gives 1, 2, 0 and 1,
  // which are x 10, 20, 30, 10 and 20.
  const float expectedX[] = {10.0f, 20.0f, 30.0f, 10.0f, 20.0f};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(testing::Message() << "participant " << i);
    const QV::CombatPawn* pawn = (*completed)[i]->Pawn();
    // Asserted because the lines below dereference the pawn.
    ASSERT_NE(pawn, nullptr);
    EXPECT_EQ(pawn->FCPlayer.UID, static_cast<int>(i)) << "the human player first, then start-data order";
    EXPECT_FLOAT_EQ(pawn->GetTransform().Position().x, expectedX[i]);
    EXPECT_TRUE(pawn->Live());
    EXPECT_NE(pawn->MyMech.Get(), nullptr);
  }
  // The higher priority makes the battle camera the live one, so these two values show that set-up
  // has handed over from the start view.
  EXPECT_EQ(init->StartVCam->Priority(), 0);
  EXPECT_EQ(init->MainVCam->Priority(), 100);
  EXPECT_EQ(init->MainVCam->Follow.Get(), &(*completed)[0]->Pawn()->Owner());
}

// ---- the battle camera

TEST_F(CombatInitializationTest, TheCameraBlendsFromTheWideStartViewToTheBattleViewCentredOnThePlayersPawn) {
  // The arena's overview camera, as a battle scene makes it.
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag(engine::Camera::kMainCameraTag);
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  // Begins orthographic on purpose, so the later check shows that set-up switched it to
  // perspective.
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(30.0f);
  QV::CombatEnvironment* env = MakeArena(3);
  Start(env, 3);
  ASSERT_TRUE(RunToEnd());
  ASSERT_TRUE(completed.has_value());
  const QV::CombatPawn* hero = (*completed)[0]->Pawn();
  ASSERT_NE(hero, nullptr);

  EXPECT_FALSE(camera->Orthographic()) << "the views' field of view needs a perspective camera";
  // The test adds no brain itself, so finding one means set-up put it on the main camera.
  auto* brain = cameraObject->GetComponent<engine::CameraBrain>();
  ASSERT_NE(brain, nullptr) << "the views drive the camera through a brain";
  struct View {
    const char* Label;
    engine::VirtualCamera* Cam;
    float Distance;
  };
  // Both views aim at the same pawn with the same lens and differ in distance alone: the start
  // view is the battle distance times kStartViewFactor.
  for (const View& view : {View{"start", init->StartVCam.Get(), CombatInitialization::kBattleViewDistance *
                                                                   CombatInitialization::kStartViewFactor},
                           View{"battle", init->MainVCam.Get(), CombatInitialization::kBattleViewDistance}}) {
    SCOPED_TRACE(view.Label);
    EXPECT_EQ(view.Cam->Follow.Get(), &hero->Owner());
    EXPECT_EQ(view.Cam->LookAt.Get(), &hero->Owner());
    // The length of the offset is the camera's distance from the pawn, since the offset is
    // relative to the followed object.
    EXPECT_NEAR(glm::length(view.Cam->FollowOffset), view.Distance, 1e-3f);
    EXPECT_LT(view.Cam->FollowOffset.z, 0.0f) << "in front of the field, which the camera looks at along +z";
    EXPECT_LT(view.Cam->FollowOffset.y, 0.0f) << "tilted back over the field's near side";
    EXPECT_FLOAT_EQ(view.Cam->Lens.FieldOfView, 20.0f);
    EXPECT_GT(view.Cam->Lens.FarClipPlane, view.Distance) << "the field is not clipped away";
  }

  // Once the blend is over the camera stands at the battle view, the pawn at the screen's centre,
  // and about 30 units of ground show from top to bottom.
  tw.AdvanceSeconds(static_cast<double>(brain->DefaultBlendTime()) + 0.5);
  // Read after the wait, so the pawn's current place is used and not the one it had when set-up
  // completed.
  const glm::vec3 at = hero->GetTransform().Position();
  // Viewport coordinates run from 0 to 1, which puts the centre of the screen at 0.5.
  const glm::vec3 seen = camera->WorldToViewportPoint(at);
  EXPECT_NEAR(seen.x, 0.5f, 0.01f);
  EXPECT_NEAR(seen.y, 0.5f, 0.01f);
  EXPECT_NEAR(glm::distance(cameraObject->GetTransform().Position(), at), CombatInitialization::kBattleViewDistance,
              0.05f);
  EXPECT_FLOAT_EQ(camera->FieldOfView(), 20.0f);
  // With about 30 units visible, 13 units from the centre lies near 0.5 + 13 / 30 = 0.93, and 13
  // units the other way near 0.07. The tilt shifts both a little, so ranges are checked.
  const glm::vec3 top = camera->WorldToViewportPoint(at + glm::vec3(0.0f, 13.0f, 0.0f));
  const glm::vec3 bottom = camera->WorldToViewportPoint(at - glm::vec3(0.0f, 13.0f, 0.0f));
  EXPECT_GT(top.y, 0.85f) << "13 units up the field is near the top";
  EXPECT_LT(top.y, 1.0f) << "but still on screen";
  EXPECT_LT(bottom.y, 0.15f);
  EXPECT_GT(bottom.y, 0.0f);
  // Half the visible height is about 15 units, so 20 units sideways fit once the aspect is above
  // roughly 1.33.
  EXPECT_TRUE(camera->WorldToViewportPoint(at + glm::vec3(20.0f, 0.0f, 0.0f)).x < 1.0f)
      << "20 units to the side is on a wide screen";
}

// ---- the skin cache

TEST_F(CombatInitializationTest, TheSameSkinTwiceIsLoadedOnce) {
  // Three participants ask for two different skins, so two loads and two cached textures are
  // expected.
  Start(MakeArena(3), 3, {"T_Davud_Chrome", "T_Davud_Ember", "T_Davud_Ember"});
  ASSERT_TRUE(RunToEnd());
  EXPECT_EQ(init->SkinLoads(), 2);
  ASSERT_EQ(init->MechTextures.size(), 2u);
  EXPECT_NE(init->GetLoadedSkinByUID("T_Davud_Ember"), nullptr);
  // The cache is keyed by the skin name the participant carries, while the texture found under it
  // has a name of its own.
  EXPECT_EQ(init->GetLoadedSkinByUID("T_Davud_Ember")->Name, "T_Davud_Ember_Low");
  // A skin nobody asked for gives null and is not loaded on demand.
  EXPECT_EQ(init->GetLoadedSkinByUID("T_Davud_Frost"), nullptr);
}

// ---- templates that fail

struct FailureCase {
  // Expected lists the UIDs still present after the failure, in completion order.
  const char* Label;
  const char* Address;
  std::vector<int> Expected;
};

class FailedTemplate : public CombatInitializationTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailedTemplate, LeavesThoseParticipantsOut) {
  const FailureCase& c = GetParam();
  // Has to be in place before Start, which begins the loading.
  Assets().ForceFailure(c.Address, "test");
  Start(MakeArena(4), 3);
  ASSERT_TRUE(RunToEnd());
  // A failed template still leads to completion, with fewer participants, and not to the failure
  // event.
  ASSERT_TRUE(completed.has_value());
  std::vector<int> uids;
  for (CombatPawnController* controller : *completed) uids.push_back(controller->Pawn()->FCPlayer.UID);
  EXPECT_EQ(uids, c.Expected);
}

// Losing a controller template removes those who need it: the opponents 1 and 2, or the player 0.
// Without the pawn nobody is left and the list is empty. The navigation agent is optional, so its
// loss removes no one.
INSTANTIATE_TEST_SUITE_P(
    SetUp, FailedTemplate,
    testing::Values(FailureCase{"opponent_controller", CombatInitialization::kAIControllerAddress, {0}},
                    FailureCase{"player_controller", CombatInitialization::kPlayerControllerAddress, {1, 2}},
                    FailureCase{"pawn", CombatInitialization::kPawnAddress, {}},
                    FailureCase{"navigation_agent_only", CombatInitialization::kAIAgentAddress, {0, 1, 2}}),
    [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// ---- the real controllers

TEST_F(CombatInitializationTest, ThePlayerGetsThePlayersControllerAndTheOpponentsFollowTheirAgents) {
  // Holds what was true at the moment of the callback. Whether a pawn was bound has to be noted
  // then, because by completion every controller in the list has one.
  struct Made {
    CombatPawnController* Controller;
    bool bHuman;
    bool bHadPawn;
  };
  std::vector<Made> made;
  Start(MakeArena(3), 3);
  // Attached after Start has returned, which works because the controllers are made in later
  // frames, once their templates have loaded.
  init->OnControllerMade = [&made](CombatPawnController& c, bool bHuman) {
    made.push_back({&c, bHuman, c.Pawn() != nullptr});
  };
  ASSERT_TRUE(RunToEnd());
  ASSERT_TRUE(completed.has_value());
  ASSERT_EQ(completed->size(), 3u);
  ASSERT_EQ(made.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(testing::Message() << "participant " << i);
    CombatPawnController* controller = (*completed)[i];
    // Controllers are made in the same order as they appear in the completion list, the human
    // first.
    EXPECT_EQ(made[i].Controller, controller);
    EXPECT_EQ(made[i].bHuman, i == 0);
    EXPECT_FALSE(made[i].bHadPawn) << "the battle ties the controller before its pawn is bound";
    if (i == 0) {
      auto* player = dynamic_cast<QV::PlayerController*>(controller);
      ASSERT_NE(player, nullptr);
      EXPECT_TRUE(player->JInput) << "a headless battle gets the stand-in controls before the controller";
      continue;
    }
    auto* ai = dynamic_cast<QV::AIController*>(controller);
    ASSERT_NE(ai, nullptr);
    // Asserted before use, since the checks below read the agent's owner.
    ASSERT_TRUE(ai->Agent);
    EXPECT_TRUE(ai->BTree);
    EXPECT_TRUE(ai->Perception);
    EXPECT_EQ(ai->Pawn()->AIAgent.Get(), &ai->Agent->Owner()) << "the pawn follows its agent";
    // The agent has to start where its pawn stands, or the pawn would set off toward it at once.
    EXPECT_FLOAT_EQ(ai->Agent->Owner().GetTransform().Position().x, ai->Pawn()->GetTransform().Position().x);
  }
  // The controls must exist before the player's controller looks for them, otherwise it logs this
  // error.
  EXPECT_EQ(tw.Log().Count("Unable to find Joystick!", engine::LogLevel::Error), 0);
}

TEST_F(CombatInitializationTest, ControlsAlreadyOnTheSceneAreThePlayersAndNoStandInIsAdded) {
  // Created before Start, so set-up meets existing controls and has to use them.
  const QV::HeadlessPlayerControls hud = QV::HeadlessPlayerControls::Create();
  Start(MakeArena(2), 2);
  ASSERT_TRUE(RunToEnd());
  ASSERT_TRUE(completed.has_value());
  auto* player = dynamic_cast<QV::PlayerController*>((*completed)[0]);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->JInput.Get(), hud.Joystick);
  // Counting the whole world shows that no second joystick was added beside the one the player
  // uses.
  EXPECT_EQ(tw.World().FindObjectsOfType<QV::HeadlessJoystick>(true).size(), 1u);
}

// The arena has a spawn parent with no children. Set-up must report the reason through the failure
// event, not complete, and leave no pawn behind in the world.
TEST_F(CombatInitializationTest, AnArenaWithoutSpawnPointsRefusesSetUp) {
  Start(MakeArena(0), 3);
  ASSERT_TRUE(RunToEnd());
  EXPECT_FALSE(completed.has_value());
  ASSERT_TRUE(failed.has_value());
  EXPECT_EQ(*failed, CombatInitialization::kNoSpawnPoints);
  EXPECT_TRUE(tw.World().FindObjectsOfType<QV::CombatPawn>(true).empty());
}

// ---- the guns' damage multiplier

struct DamageCase {
  // bWarns marks the cases where the fallback to 1 must also be logged.
  const char* Label;
  float Damage;
  float Base;
  float Expected;
  bool bWarns;
};

// DamageMF is static, so the plain parameter fixture is enough and no configs are loaded.
class GunDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(GunDamage, IsTheRatioOrOneForAnUnknownProjectile) {
  const DamageCase& c = GetParam();
  // Needed for its log, where the warning is looked up.
  qvtest::TestWorld tw;
  EXPECT_FLOAT_EQ(CombatInitialization::DamageMF(c.Damage, c.Base, "gun"), c.Expected);
  EXPECT_EQ(tw.Log().Count("damage", engine::LogLevel::Warning) > 0, c.bWarns);
}

// Damage is negative on both sides, so the signs cancel: -15 / -12 = 1.25. A zero or NaN base, or
// infinite damage, has no usable ratio, so the multiplier becomes 1 and leaves the damage
// unscaled.
INSTANTIATE_TEST_SUITE_P(
    Guns, GunDamage,
    testing::Values(DamageCase{"levelled_part", -15.0f, -12.0f, 1.25f, false},
                    DamageCase{"base_damage_zero", -15.0f, 0.0f, 1.0f, true},
                    DamageCase{"base_damage_nan", -15.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, true},
                    DamageCase{"damage_infinite", -std::numeric_limits<float>::infinity(), -12.0f, 1.0f, true}),
    [](const auto& p) { return qvtest::CaseName(p.param.Label); });

}  // namespace
