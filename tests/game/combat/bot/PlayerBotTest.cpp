#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeeder.h"
#include "engine/math/Random.h"
#include "engine/physics2d/CircleCollider2D.h"
#include "game/combat/arena/SafeArea.h"
#include "game/combat/bot/PlayerBot.h"
#include "game/combat/health/PickupItem.h"
#include "game/combat/hud/HeadlessPlayerControls.h"
#include "game/combat/lab/CombatLabScene.h"
#include "game/combat/pawns/PlayerController.h"
#include "support/CaseName.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

using qvtest::CombatRig;
using qvtest::MakeEffect;
using Mode = QV::PlayerBotPolicy::EMode;

/// The frame loop's input phase as the runners have it: the feeder, then the frame's input.
void FeedEachFrame(engine::World& world) {
  world.AddSystem(engine::FramePhase::Input, [&world] {
    engine::InputFeeder::Of(world).FeedFrame(world.Clock().UnscaledTime);
    engine::Input::BeginFrame();
  });
}

/// The human's pawn (UID 0, team 0) on headless controls, with the bot attached.
class BotRig {
 public:
  CombatRig rig;
  QV::HeadlessPlayerControls controls;
  QV::PlayerController* player = nullptr;
  QV::CombatPawn* pawn = nullptr;
  std::shared_ptr<QV::PlayerBotPolicy> bot;

  explicit BotRig(std::vector<QV::FSkill> skills = {}) : rig({}, {}, std::move(skills)) {
    FeedEachFrame(rig.tw.World());
    controls = QV::HeadlessPlayerControls::Create();
    player = engine::GameObject::Create("PlayerController")->AddComponent<QV::PlayerController>();
    pawn = rig.Spawn(0, 0, glm::vec3(0.0f), {}, 100, player);
    player->bActive = true;
    bot = QV::PlayerBot::AttachToHuman(rig.tw.World()).Policy;
  }
};

struct SteerCase {
  const char* Label;
  glm::vec3 Enemy;
  int HP;  // of 100
  bool bPickup;
  Mode Expected;
  glm::vec2 Direction;
};

class PlayerBotSteerTest : public testing::TestWithParam<SteerCase> {};

TEST_P(PlayerBotSteerTest, TheBotSteersByWhatItSees) {
  const SteerCase& c = GetParam();
  BotRig b;
  b.rig.Spawn(1, 1, c.Enemy);
  if (c.bPickup) {
    engine::GameObject* item = engine::GameObject::Create("Pickup");
    item->GetTransform().SetPosition(glm::vec3(0.0f, -3.0f, 0.0f));
    item->AddComponent<QV::EffectPickup>();
  }
  if (c.HP < 100) b.pawn->Health->DeltaHP(c.HP - 100, -1);
  b.rig.tw.Step();
  EXPECT_EQ(b.bot->Controller(), b.player);
  EXPECT_STREQ(QV::PlayerBotPolicy::ModeName(b.bot->Mode()), QV::PlayerBotPolicy::ModeName(c.Expected));
  EXPECT_NEAR(b.bot->LastDirection().x, c.Direction.x, 1e-4f);
  EXPECT_NEAR(b.bot->LastDirection().y, c.Direction.y, 1e-4f);
  // Through the joystick the controller reads, the pawn goes that way.
  EXPECT_NEAR(b.pawn->MoveComp->CurrentMoveDir.x, c.Direction.x, 1e-4f);
  EXPECT_NEAR(b.pawn->MoveComp->CurrentMoveDir.y, c.Direction.y, 1e-4f);
}

// The bot keeps 5 units, give or take 1; it circles anticlockwise at that range.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerBotSteerTest,
    testing::Values(SteerCase{"FarEnemyIsChased", {10.0f, 0.0f, 0.0f}, 100, false, Mode::Chase, {1.0f, 0.0f}},
                    SteerCase{"CloseEnemyIsLeft", {0.0f, 2.0f, 0.0f}, 100, false, Mode::Retreat, {0.0f, -1.0f}},
                    SteerCase{"InRangeItCircles", {5.0f, 0.0f, 0.0f}, 100, false, Mode::Circle, {0.0f, 1.0f}},
                    SteerCase{"BeyondSightItWaits", {70.0f, 0.0f, 0.0f}, 100, false, Mode::Idle, {0.0f, 0.0f}},
                    SteerCase{"HurtItGoesForThePickup", {10.0f, 0.0f, 0.0f}, 40, true, Mode::Pickup, {0.0f, -1.0f}},
                    SteerCase{"HurtWithoutPickupItFights", {10.0f, 0.0f, 0.0f}, 40, false, Mode::Chase, {1.0f, 0.0f}},
                    SteerCase{"NotHurtEnoughItFights", {10.0f, 0.0f, 0.0f}, 60, true, Mode::Chase, {1.0f, 0.0f}}),
    [](const testing::TestParamInfo<SteerCase>& param) { return qvtest::CaseName(param.param.Label); });

TEST(PlayerBotTest, NearTheSafeAreasEdgeItHeadsBackInBeforeAnythingElse) {
  BotRig b;
  b.rig.Spawn(1, 1, {10.0f, 0.0f, 0.0f});
  engine::GameObject* object = engine::GameObject::Create("SafeArea");
  object->GetTransform().SetPosition(glm::vec3(0.0f, 10.0f, 0.0f));
  auto* collider = object->AddComponent<engine::CircleCollider2D>(1.0f);
  collider->SetIsTrigger(true);
  auto* area = object->AddComponent<QV::SafeArea>();
  area->MyCollider = engine::Ref<engine::CircleCollider2D>(collider);
  area->InitialScale = glm::vec3(11.0f);
  object->GetTransform().SetLocalScale(glm::vec3(11.0f));
  ASSERT_NEAR(area->Distance(b.pawn->GetTransform().Position()), 1.0f, 1e-4f) << "the pawn is 1 unit inside";
  b.rig.tw.Step();
  EXPECT_EQ(b.bot->Mode(), Mode::SafeArea);
  EXPECT_NEAR(b.bot->LastDirection().y, 1.0f, 1e-4f);
  object->GetTransform().SetLocalScale(glm::vec3(20.0f));
  b.rig.tw.Step();
  EXPECT_EQ(b.bot->Mode(), Mode::Chase) << "well inside, it fights again";
}

TEST(PlayerBotTest, ItTapsReadySkillsWhenAnEnemyIsCloseThroughTheirButtons) {
  QV::FSkill skill;
  skill.UID = "BURST";
  skill.bActive = true;
  skill.Cooldown = 3.0f;
  skill.Effects = {MakeEffect("BURST_FX", "SPEED_MF", 1.0f, {1.5f})};
  BotRig b({skill});
  b.player->ApplySkill(std::string_view("BURST"));
  QV::CombatPawn* enemy = b.rig.Spawn(1, 1, {20.0f, 0.0f, 0.0f});
  b.rig.tw.StepFrames(3);
  EXPECT_EQ(b.bot->SkillTaps(), 0) << "no enemy close";
  enemy->GetTransform().SetPosition(glm::vec3(4.0f, 0.0f, 0.0f));
  b.rig.tw.StepFrames(3);
  EXPECT_EQ(b.bot->SkillTaps(), 1) << "once, then the skill cools down";
  EXPECT_FALSE(b.player->IsActiveSkillReadyToUse("BURST"));
  EXPECT_NE(std::find(b.controls.ActiveSkills->Calls.begin(), b.controls.ActiveSkills->Calls.end(), "Tap BURST"),
            b.controls.ActiveSkills->Calls.end());
  b.controls.ActiveSkills->ToggleActiveSkills(false);
  b.rig.tw.AdvanceSeconds(3.5);
  EXPECT_EQ(b.bot->SkillTaps(), 1) << "a greyed-out bar takes no tap";
}

TEST(PlayerBotTest, ItDrawsNothingFromTheSharedRandomSource) {
  BotRig b;
  b.rig.Spawn(1, 1, {5.0f, 0.0f, 0.0f});
  b.rig.tw.Step();
  const engine::Random::State before = engine::Random::GetState();
  b.bot->FeedFrame(0.0);
  b.bot->FeedFrame(0.1);
  EXPECT_EQ(engine::Random::GetState(), before);
}

TEST(PlayerBotTest, WithoutAPawnItLetsGoOfTheJoystick) {
  CombatRig rig;
  FeedEachFrame(rig.tw.World());
  auto attached = QV::PlayerBot::AttachToHuman(rig.tw.World());
  EXPECT_NE(attached.FeederId, 0);
  engine::Input::SetJoystick({1.0f, 0.0f});
  rig.tw.Step();
  EXPECT_EQ(attached.Policy->Mode(), Mode::NoPawn);
  EXPECT_EQ(engine::Input::JoystickAxis(), glm::vec2(0.0f));
}

// ---- the bot in the lab's battle

struct LabRun {
  std::vector<glm::vec2> Path;
  int HeroShots = 0;
  std::string Summary;
};

LabRun RunLab(double seconds) {
  qvtest::TestWorld tw;
  engine::AssetRegistry::Of(tw.World()).SetRoot(std::filesystem::path(QV_SOURCE_ASSETS_DIR));
  FeedEachFrame(tw.World());
  QV::RegisterCombatLabScene(tw.World());
  EXPECT_TRUE(tw.World().LoadScene(QV::kCombatLabScene));
  QV::PlayerBot::AttachToHuman(tw.World());
  LabRun run;
  QV::PlayerController* player = nullptr;
  EXPECT_TRUE(tw.StepUntil(
      [&] {
        player = tw.World().FindObjectOfType<QV::PlayerController>();
        return player != nullptr && player->Pawn() != nullptr;
      },
      600));
  if (player == nullptr || player->Pawn() == nullptr) return run;
  for (const auto& gun : player->Pawn()->FirePower->Guns) {
    if (gun) gun->EventOnFire.Add(gun.Get(), "probe", [&run](int) { ++run.HeroShots; });
  }
  for (int i = 0; i < static_cast<int>(seconds * 2.0); ++i) {
    tw.AdvanceSeconds(0.5);
    const glm::vec3 at = player->Pawn()->GetTransform().Position();
    run.Path.emplace_back(at.x, at.y);
  }
  if (auto* director = tw.World().FindObjectOfType<QV::CombatLabDirector>()) run.Summary = director->Summary;
  return run;
}

TEST(PlayerBotLabTest, TheBotMovesAndShootsAndTheSameSeedGivesTheSamePath) {
  const LabRun first = RunLab(12.0);
  ASSERT_FALSE(first.Path.empty());
  float travelled = 0.0f;
  for (size_t i = 1; i < first.Path.size(); ++i) travelled += glm::distance(first.Path[i - 1], first.Path[i]);
  EXPECT_GT(travelled, 5.0f) << "the hero moved";
  EXPECT_GT(first.HeroShots, 0) << "the hero shot";

  const LabRun second = RunLab(12.0);
  ASSERT_EQ(second.Path.size(), first.Path.size());
  for (size_t i = 0; i < first.Path.size(); ++i) {
    SCOPED_TRACE("sample " + std::to_string(i));
    EXPECT_EQ(second.Path[i], first.Path[i]);
  }
  EXPECT_EQ(second.HeroShots, first.HeroShots);
}

}  // namespace
