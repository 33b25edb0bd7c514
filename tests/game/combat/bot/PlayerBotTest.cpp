/*
 * Runs the bot that plays the human's pawn through simulated frames and checks what it decides and
 * what reaches the pawn. In each frame's input phase the feeder lets the bot set the joystick or
 * tap a skill button, and the controller then moves the pawn by that input. Most tests place
 * enemies, pickups and damage first, step the world, then read the bot's mode, direction or tap
 * count. The last part plays the lab's battle twice and demands the same path both times, which is
 * why the bot must leave the shared random source alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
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
#include "game/combat/CombatTemplates.h"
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
  // The feeder has to run before BeginFrame, so that what the bot sets belongs to the frame about
  // to be played. The callback keeps a reference to the world whose system it is, and it passes
  // unscaled time.
  world.AddSystem(engine::FramePhase::Input, [&world] {
    engine::InputFeeder::Of(world).FeedFrame(world.Clock().UnscaledTime);
    engine::Input::BeginFrame();
  });
}

/// The human's pawn (UID 0, team 0) on headless controls, with the bot attached.
class BotRig {
 public:
  // Declared first, so the world exists before the members that use it and is destroyed after
  // them.
  CombatRig rig;
  QV::HeadlessPlayerControls controls;
  QV::PlayerController* player = nullptr;
  QV::CombatPawn* pawn = nullptr;
  std::shared_ptr<QV::PlayerBotPolicy> bot;

  // Takes the skill catalogue and the bot's settings. Without settings the bot keeps the fixed
  // range, so that expected directions can be worked out from positions alone.
  explicit BotRig(std::vector<QV::FSkill> skills = {}, QV::PlayerBotSettings settings = FixedRange())
      : rig({}, {}, std::move(skills)) {
    FeedEachFrame(rig.tw.World());
    controls = QV::HeadlessPlayerControls::Create();
    player = engine::GameObject::Create("PlayerController")->AddComponent<QV::PlayerController>();
    // Passing the controller makes this pawn the player's; enemies in the tests are spawned
    // without one, under UID 1 and team 1.
    pawn = rig.Spawn(0, 0, glm::vec3(0.0f), {}, 100, player);
    player->bActive = true;
    // Only the policy is kept from the attachment; the tests read the bot's decisions from it.
    bot = QV::PlayerBot::AttachToHuman(rig.tw.World(), settings).Policy;
  }

  /// The bot fights every ordinary enemy at 5 units, give or take 1, whatever its guns.
  static QV::PlayerBotSettings FixedRange() {
    QV::PlayerBotSettings s;
    // A fraction of zero takes the guns' reach out of the sum, which leaves MinKeepDistance as the
    // range.
    s.RangeFraction = 0.0f;
    s.MinKeepDistance = 5.0f;
    return s;
  }

  /// A pickup at `at` giving `effect` (the experience pickup's, or a heal's).
  static void Pickup(glm::vec3 at, const char* effect) {
    engine::GameObject* item = engine::GameObject::Create("Pickup");
    item->GetTransform().SetPosition(at);
    item->AddComponent<QV::EffectPickup>()->EffectToAdd = effect;
  }
};

constexpr const char* kXP = QV::CombatTemplates::kExperienceEffect;
constexpr const char* kHeal = "HEAL_20";

struct SteerCase {
  const char* Label;
  glm::vec3 Enemy;
  int HP;               // of 100
  const char* Pickup;   // the effect of a pickup 3 units below the pawn; null for none
  Mode Expected;
  glm::vec2 Direction;
};

class PlayerBotSteerTest : public testing::TestWithParam<SteerCase> {};

// Everything the bot may react to is in place before the single step, so one frame must be enough
// for it to see, decide and steer. The pawn stands at the origin, so an enemy's position is also
// its offset from the pawn.
TEST_P(PlayerBotSteerTest, TheBotSteersByWhatItSees) {
  const SteerCase& c = GetParam();
  BotRig b;
  b.rig.Spawn(1, 1, c.Enemy);
  if (c.Pickup != nullptr) BotRig::Pickup(glm::vec3(0.0f, -3.0f, 0.0f), c.Pickup);
  // The pawn spawns with 100 health, so the change is the difference: a case with 40 applies −60.
  if (c.HP < 100) b.pawn->Health->DeltaHP(c.HP - 100, -1);
  b.rig.tw.Step();
  EXPECT_EQ(b.bot->Controller(), b.player);
  // Compares names instead of enum values, so a failure prints readable modes.
  EXPECT_STREQ(QV::PlayerBotPolicy::ModeName(b.bot->Mode()), QV::PlayerBotPolicy::ModeName(c.Expected));
  EXPECT_NEAR(b.bot->LastDirection().x, c.Direction.x, 1e-4f);
  EXPECT_NEAR(b.bot->LastDirection().y, c.Direction.y, 1e-4f);
  // Through the joystick the controller reads, the pawn goes that way.
  EXPECT_NEAR(b.pawn->MoveComp->CurrentMoveDir.x, c.Direction.x, 1e-4f);
  EXPECT_NEAR(b.pawn->MoveComp->CurrentMoveDir.y, c.Direction.y, 1e-4f);
}

// The bot keeps 5 units, give or take 1; it strafes anticlockwise at that range and backs off
// sideways. Hurt (below half) it goes for a heal, but not past the enemy; with nothing near
// enough to fight (15 units and more) it takes experience, and a heal only when some health is gone.
const glm::vec2 kBackOffSideways = glm::normalize(glm::vec2(-0.5f, -1.0f));
// Strafing turns the direction to the enemy a quarter anticlockwise: an enemy at (5, 0) gives (0,
// 1), and one at (0, −5) gives (1, 0). Backing off adds half of that sideways part to the
// direction away: for (0, 2) it is (0, −1) + (−0.5, 0), about (−0.447, −0.894) once normalised. At
// a range of 5 ± 1, distance 10 is chased, 2 is too close and 5 is circled.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerBotSteerTest,
    testing::Values(SteerCase{"FarEnemyIsChased", {10.0f, 0.0f, 0.0f}, 100, nullptr, Mode::Chase, {1.0f, 0.0f}},
                    SteerCase{"CloseEnemyIsLeftSideways", {0.0f, 2.0f, 0.0f}, 100, nullptr, Mode::Retreat,
                              kBackOffSideways},
                    SteerCase{"InRangeItCircles", {5.0f, 0.0f, 0.0f}, 100, nullptr, Mode::Circle, {0.0f, 1.0f}},
                    SteerCase{"BeyondSightItWaits", {70.0f, 0.0f, 0.0f}, 100, nullptr, Mode::Idle, {0.0f, 0.0f}},
                    SteerCase{"HurtItGoesForTheHeal", {10.0f, 0.0f, 0.0f}, 40, kHeal, Mode::Pickup, {0.0f, -1.0f}},
                    SteerCase{"HurtItLeavesExperience", {10.0f, 0.0f, 0.0f}, 40, kXP, Mode::Chase, {1.0f, 0.0f}},
                    SteerCase{"HurtWithoutPickupItFights", {10.0f, 0.0f, 0.0f}, 40, nullptr, Mode::Chase,
                              {1.0f, 0.0f}},
                    SteerCase{"HurtItRunsNotPastTheEnemyForAHeal", {0.0f, -5.0f, 0.0f}, 40, kHeal, Mode::Circle,
                              {1.0f, 0.0f}},
                    SteerCase{"NotHurtEnoughItFights", {10.0f, 0.0f, 0.0f}, 60, kHeal, Mode::Chase, {1.0f, 0.0f}},
                    SteerCase{"NothingNearItTakesExperience", {30.0f, 0.0f, 0.0f}, 100, kXP, Mode::Forage,
                              {0.0f, -1.0f}},
                    SteerCase{"NothingNearItKeepsAHealForLater", {30.0f, 0.0f, 0.0f}, 100, kHeal, Mode::Chase,
                              {1.0f, 0.0f}},
                    SteerCase{"NothingNearItTopsUpWhenScratched", {30.0f, 0.0f, 0.0f}, 80, kHeal, Mode::Forage,
                              {0.0f, -1.0f}}),
    [](const testing::TestParamInfo<SteerCase>& param) { return qvtest::CaseName(param.param.Label); });

// Ordinary enemies are fought from its guns' reach past their body; a far bigger one (a boss)
// from just off its body, where its guns turn too slowly to follow.
struct RangeCase {
  const char* Label;
  float EnemyScale;
  // Picks which of the two range formulas the test expects, the one for a far bigger enemy or the
  // ordinary one.
  bool bClose;
};

class PlayerBotRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(PlayerBotRangeTest, TheRangeFollowsTheEnemysSize) {
  const RangeCase& c = GetParam();
  QV::PlayerBotSettings s;
  // The full reach of the guns counts here, unlike in the rig's default settings.
  s.RangeFraction = 1.0f;
  s.MinKeepDistance = 4.0f;  // the reach of a pawn without guns
  BotRig b({}, s);
  // At 30 units the enemy is well outside the expected range for these sizes, so the mode must be
  // Chase whichever formula applies.
  QV::CombatPawn* enemy = b.rig.Spawn(1, 1, {30.0f, 0.0f, 0.0f});
  enemy->GetTransform().SetLocalScale(glm::vec3(c.EnemyScale));
  b.rig.tw.Step();
  const auto* body = enemy->Owner().GetComponent<engine::CircleCollider2D>();
  // The radius is read through this pointer next, so a missing collider has to end the test here.
  ASSERT_NE(body, nullptr);
  // The collider's radius is in local units; the transform's scale turns it into the size of the
  // body in the world.
  const float radius = body->Radius() * c.EnemyScale;
  // The ordinary range adds the whole body to the reach, so at scale 1.1 it is 4 + 1.1 times the
  // collider's radius. A far bigger enemy is fought at CloseDistance from its body, but never
  // nearer than the minimum of 4.
  const float expected = c.bClose ? std::max(4.0f, radius + s.CloseDistance) : 4.0f + radius;
  EXPECT_NEAR(b.bot->KeepDistance(), expected, 1e-4f);
  EXPECT_EQ(b.bot->Mode(), Mode::Chase);
}

// A body a tenth bigger still counts as ordinary and one two and a half times as big does not, so
// the switch has to lie between 1.1 and 2.5.
INSTANTIATE_TEST_SUITE_P(Sizes, PlayerBotRangeTest,
                         testing::Values(RangeCase{"SameSize", 1.0f, false}, RangeCase{"SlightlyBigger", 1.1f, false},
                                         RangeCase{"Boss", 2.5f, true}),
                         [](const testing::TestParamInfo<RangeCase>& param) {
                           return qvtest::CaseName(param.param.Label);
                         });

// The enemy at 10 units would be chased on its own, so the mode shows that the edge takes
// precedence.
TEST(PlayerBotTest, NearTheSafeAreasEdgeItHeadsBackInBeforeAnythingElse) {
  BotRig b;
  b.rig.Spawn(1, 1, {10.0f, 0.0f, 0.0f});
  engine::GameObject* object = engine::GameObject::Create("SafeArea");
  object->GetTransform().SetPosition(glm::vec3(0.0f, 10.0f, 0.0f));
  // With a radius of 1, the object's scale is the area's radius in the world.
  auto* collider = object->AddComponent<engine::CircleCollider2D>(1.0f);
  collider->SetIsTrigger(true);
  auto* area = object->AddComponent<QV::SafeArea>();
  area->MyCollider = engine::Ref<engine::CircleCollider2D>(collider);
  area->InitialScale = glm::vec3(11.0f);
  // The centre is 10 units above the pawn and the radius is 11, so the pawn is 1 unit inside the
  // edge, and straight up is the way back in.
  object->GetTransform().SetLocalScale(glm::vec3(11.0f));
  ASSERT_NEAR(area->Distance(b.pawn->GetTransform().Position()), 1.0f, 1e-4f) << "the pawn is 1 unit inside";
  b.rig.tw.Step();
  EXPECT_EQ(b.bot->Mode(), Mode::SafeArea);
  EXPECT_NEAR(b.bot->LastDirection().y, 1.0f, 1e-4f);
  // A radius of 20 puts the edge about 10 units away from the pawn, far enough that the enemy
  // decides the mode again.
  object->GetTransform().SetLocalScale(glm::vec3(20.0f));
  b.rig.tw.Step();
  EXPECT_EQ(b.bot->Mode(), Mode::Chase) << "well inside, it fights again";
}

TEST(PlayerBotTest, ItTapsReadySkillsWhenAnEnemyIsCloseThroughTheirButtons) {
  QV::FSkill skill;
  skill.UID = "BURST";
  skill.bActive = true;
  skill.Cooldown = 3.0f;
  skill.Effects = {MakeEffect("BURST_FX", "RELOAD_MF", 1.0f, {1.5f})};
  BotRig b({skill});
  // The rig's catalogue only makes the skill known; the player has to be given it before the bot
  // can tap it.
  b.player->ApplySkill(std::string_view("BURST"));
  QV::CombatPawn* enemy = b.rig.Spawn(1, 1, {20.0f, 0.0f, 0.0f});
  b.rig.tw.StepFrames(3);
  EXPECT_EQ(b.bot->SkillTaps(), 0) << "no enemy close";
  enemy->GetTransform().SetPosition(glm::vec3(4.0f, 0.0f, 0.0f));
  // Three frames instead of one: the first tap starts the 3 second cooldown, so further frames
  // would show a repeated tap if the bot ignored it.
  b.rig.tw.StepFrames(3);
  EXPECT_EQ(b.bot->SkillTaps(), 1) << "once, then the skill cools down";
  EXPECT_FALSE(b.player->IsActiveSkillReadyToUse("BURST"));
  // The headless skill bar records its calls, so this entry proves the tap went through the button
  // and not straight to the controller.
  EXPECT_NE(std::find(b.controls.ActiveSkills->Calls.begin(), b.controls.ActiveSkills->Calls.end(), "Tap BURST"),
            b.controls.ActiveSkills->Calls.end());
  b.controls.ActiveSkills->ToggleActiveSkills(false);
  // Longer than the 3 second cooldown, so that the skill's own wait no longer explains the missing
  // second tap; only the switched-off bar does.
  b.rig.tw.AdvanceSeconds(3.5);
  EXPECT_EQ(b.bot->SkillTaps(), 1) << "a greyed-out bar takes no tap";
}

// Each active skill is tapped when it helps: heals when hurt, armour and cloaks under fire, a dash
// to close a long way or to get clear, guns' boosts with an enemy in reach.
struct TapCase {
  const char* Label;
  // The kind of the skill's single effect. It stands for the purpose of the skill, by which the
  // bot judges whether tapping helps.
  const char* Kind;
  std::vector<float> Values;
  float EnemyDistance;
  int HP;  // of 100
  bool bTapped;
};

class PlayerBotTapTest : public testing::TestWithParam<TapCase> {};

// The skill is ready and the scene is set before the one step, so a tap can only be missing
// because the bot declined it.
TEST_P(PlayerBotTapTest, EachSkillIsTappedWhenItHelps) {
  const TapCase& c = GetParam();
  QV::FSkill skill;
  skill.UID = "SKILL";
  skill.bActive = true;
  skill.Cooldown = 30.0f;
  skill.Effects = {MakeEffect("SKILL_FX", c.Kind, 1.0f, c.Values)};
  BotRig b({skill});
  b.player->ApplySkill(std::string_view("SKILL"));
  if (c.HP < 100) b.pawn->Health->DeltaHP(c.HP - 100, -1);
  b.rig.Spawn(1, 1, {c.EnemyDistance, 0.0f, 0.0f});
  b.rig.tw.Step();
  EXPECT_EQ(b.bot->SkillTaps(), c.bTapped ? 1 : 0) << "in mode " << QV::PlayerBotPolicy::ModeName(b.bot->Mode());
  // Checks the outcome from the player's side: a counted tap must really have used the skill, and
  // a declined one must leave it ready.
  EXPECT_EQ(b.player->IsActiveSkillReadyToUse("SKILL"), !c.bTapped);
}

// The rows mostly vary one condition at a time. Armour needs both an enemy near and some health
// lost: 70 at 4 units is tapped, 100 at 4 and 70 at 20 are not. A dash is tapped at 20 units and
// at 3, where the bot retreats, but not at 7.5, although that is still outside the range of 5 ± 1.
INSTANTIATE_TEST_SUITE_P(
    Skills, PlayerBotTapTest,
    testing::Values(TapCase{"HealWhenHurt", "DELTA_HP", {0.3f}, 20.0f, 50, true},
                    TapCase{"NoHealWhenHealthy", "DELTA_HP", {0.3f}, 4.0f, 90, false},
                    TapCase{"ArmourUnderFireWhenScratched", "ARMOR_MF", {0.5f}, 4.0f, 70, true},
                    TapCase{"NoArmourUnhurt", "ARMOR_MF", {0.5f}, 4.0f, 100, false},
                    TapCase{"NoArmourOutOfReach", "ARMOR_MF", {0.5f}, 20.0f, 70, false},
                    TapCase{"CloakWhenLosing", "INVISIBILITY", {}, 4.0f, 30, true},
                    TapCase{"NoCloakWhenWinning", "INVISIBILITY", {}, 4.0f, 70, false},
                    TapCase{"DashToCloseALongWay", "SPEED_MF", {2.5f}, 20.0f, 100, true},
                    TapCase{"NoDashForAShortWay", "SPEED_MF", {2.5f}, 7.5f, 100, false},
                    TapCase{"DashToGetClear", "SPEED_MF", {2.5f}, 3.0f, 100, true},
                    TapCase{"BoostInReach", "RELOAD_MF", {2.0f}, 4.0f, 100, true},
                    TapCase{"NoBoostOutOfReach", "RELOAD_MF", {2.0f}, 20.0f, 100, false}),
    [](const testing::TestParamInfo<TapCase>& param) { return qvtest::CaseName(param.param.Label); });

// Offers are answered damage first, then health and armour; a skill it knows no good of comes last.
TEST(PlayerBotTest, ItPrefersDamageThenHealthInSkillOffers) {
  // Builds a skill with one effect, whose name comes from the UID so that effects of different
  // skills do not collide.
  auto skill = [](const char* uid, const char* kind, std::vector<float> values, bool bActive = false) {
    QV::FSkill s;
    s.UID = uid;
    s.bActive = bActive;
    s.Effects = {MakeEffect(std::string(uid) + "_FX", kind, 0.0f, std::move(values))};
    return s;
  };
  // Listed out of order on purpose, so a preference that merely kept the catalogue's order would
  // fail. The last entry has the biggest damage factor but no UID, and it must be missing from the
  // answer.
  const std::vector<QV::FSkill> catalogue = {
      skill("FASTER", "SPEED_MF", {1.08f}),    skill("ODD", "SOMETHING_ELSE", {1.0f}),
      skill("TOUGHER", "MAXHP_MF", {1, 1.15f}), skill("HARDER", "DMG_MF", {1.1f}),
      skill("PATCH", "DELTA_HP", {0.4f}),       skill("PLATING", "ARMOR_MF", {0.9f}),
      skill("", "DMG_MF", {2.0f})};
  EXPECT_EQ(QV::PlayerBotPolicy::SkillPreference(catalogue),
            (std::vector<std::string>{"HARDER", "TOUGHER", "PLATING", "PATCH", "FASTER", "ODD"}));
  // The kind alone does not give a skill worth: a damage factor of 0.9 lowers damage and counts 0,
  // while PLATING's armour factor of 0.9 above still ranks as a gain.
  EXPECT_EQ(QV::PlayerBotPolicy::SkillWorth(skill("WEAKER", "DMG_MF", {0.9f})), 0) << "a damage cut is no good";
}

TEST(PlayerBotTest, ItDrawsNothingFromTheSharedRandomSource) {
  BotRig b;
  b.rig.Spawn(1, 1, {5.0f, 0.0f, 0.0f});
  // Lets the world start and the bot find its pawn before the random state is recorded.
  b.rig.tw.Step();
  const engine::Random::State before = engine::Random::GetState();
  // The policy is fed directly, without stepping the world, so no other system can draw numbers
  // between the two states. An enemy at fighting range gives it something to decide.
  b.bot->FeedFrame(0.0);
  b.bot->FeedFrame(0.1);
  EXPECT_EQ(engine::Random::GetState(), before);
}

// Uses the plain rig, which has no player's pawn, so the bot has nobody to steer.
TEST(PlayerBotTest, WithoutAPawnItLetsGoOfTheJoystick) {
  CombatRig rig;
  FeedEachFrame(rig.tw.World());
  auto attached = QV::PlayerBot::AttachToHuman(rig.tw.World());
  EXPECT_NE(attached.FeederId, 0);
  // Pushed over beforehand, so a zero axis afterwards must come from the bot letting go and not
  // from a joystick nobody touched.
  engine::Input::SetJoystick({1.0f, 0.0f});
  rig.tw.Step();
  EXPECT_EQ(attached.Policy->Mode(), Mode::NoPawn);
  EXPECT_EQ(engine::Input::JoystickAxis(), glm::vec2(0.0f));
}

// ---- the bot in the lab's battle

struct LabRun {
  // The hero's position every half second of game time, in x and y.
  std::vector<glm::vec2> Path;
  int HeroShots = 0;
  std::string Summary;
};

// Plays the battle in a world of its own, so two calls can be compared. A hero that never appears
// gives an empty Path.
LabRun RunLab(double seconds) {
  qvtest::TestWorld tw;
  // Set before the scene is loaded, so that its assets are looked up in the source tree.
  engine::AssetRegistry::Of(tw.World()).SetRoot(std::filesystem::path(QV_SOURCE_ASSETS_DIR));
  FeedEachFrame(tw.World());
  QV::RegisterCombatLabScene(tw.World());
  EXPECT_TRUE(tw.World().LoadScene(QV::kCombatLabScene));
  QV::PlayerBot::AttachToHuman(tw.World());
  LabRun run;
  QV::PlayerController* player = nullptr;
  // The hero is not there as soon as the scene loads; the lambda keeps the controller it finds and
  // waits until that has a pawn.
  EXPECT_TRUE(tw.StepUntil(
      [&] {
        player = tw.World().FindObjectOfType<QV::PlayerController>();
        return player != nullptr && player->Pawn() != nullptr;
      },
      600));
  // An EXPECT does not leave the function, so this return keeps the null pointers from being used
  // below. The caller then fails on the empty path.
  if (player == nullptr || player->Pawn() == nullptr) return run;
  for (const auto& gun : player->Pawn()->FirePower->Guns) {
    // Adds a counter to each gun the hero holds at this moment, skipping empty slots; guns gained
    // later would not be counted.
    if (gun) gun->EventOnFire.Add(gun.Get(), "probe", [&run](int) { ++run.HeroShots; });
  }
  // Two samples per second: 12 seconds give 24 positions.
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
  // Catches the early return of RunLab before the path is used.
  ASSERT_FALSE(first.Path.empty());
  float travelled = 0.0f;
  for (size_t i = 1; i < first.Path.size(); ++i) travelled += glm::distance(first.Path[i - 1], first.Path[i]);
  EXPECT_GT(travelled, 5.0f) << "the hero moved";
  EXPECT_GT(first.HeroShots, 0) << "the hero shot";

  const LabRun second = RunLab(12.0);
  // The sizes must agree before the loop indexes both paths.
  ASSERT_EQ(second.Path.size(), first.Path.size());
  for (size_t i = 0; i < first.Path.size(); ++i) {
    SCOPED_TRACE("sample " + std::to_string(i));
    // Exact equality, not nearness: the same seed must repeat the battle to the last bit, and a
    // tolerance would hide a small drift.
    EXPECT_EQ(second.Path[i], first.Path[i]);
  }
  EXPECT_EQ(second.HeroShots, first.HeroShots);
}

}  // namespace
