/*
 * Drives the human player's controller through headless controls and checks what reaches the pawn.
 * Input is set or a control is pressed, the world steps, and the tests read the move direction,
 * shots, target, skills, sounds or log lines. PlayerRig builds the shared setup in a fixed order,
 * with the controls in place before the controller that looks them up and subscribes to their
 * events. Button presses act at once, while a skill choice is answered in a later frame, so the
 * number of steps matters. The final tests cover controls that are absent or inactive and the
 * release of the subscriptions.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "framework/audio/Audio.h"
#include "framework/audio/SceneAudio.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/combat/hud/HeadlessPlayerControls.h"
#include "game/combat/pawns/PlayerController.h"
#include "game/combat/state/CombatState.h"
#include "support/CaseName.h"
#include "tests/game/combat/CombatTestSupport.h"

namespace {

using engine::Input;
using engine::KeyCode;
using qvtest::CombatRig;
using qvtest::MakeEffect;
using qvtest::MakeGun;
using qvtest::MakeProjectile;
using qvtest::Shot;

// Builds a skill with a single speed effect. The effect's name comes from s.UID, not from the
// parameter, which has been moved from by then: DASH gives DASH_FX. MaxAmount is above the two
// picks of the same skill made further down.
QV::FSkill MakeSkill(std::string uid, bool active = false, float cooldown = 0.0f) {
  QV::FSkill s;
  s.UID = std::move(uid);
  s.Effects = {MakeEffect(s.UID + "_FX", "SPEED_MF", 1.0f, {1.1f})};
  s.bActive = active;
  s.Cooldown = cooldown;
  s.Weight = 1;
  s.MaxAmount = 5;
  return s;
}

/// A battle with the player's controls built first, a sound player that records what it plays,
/// and the input read each frame as the frame loop does.
class PlayerRig {
 public:
  // Declared first, so it is destroyed last and the world outlives the other members.
  CombatRig rig;
  QV::HeadlessPlayerControls controls;
  QV::PlayerController* player = nullptr;

  explicit PlayerRig(std::vector<QV::FSkill> skills = {}, QV::HeadlessControlsSet set = {})
      : rig({MakeProjectile("B", -5, 20, 10)}, {}, std::move(skills)) {
    // Input has to be refreshed in the Input phase of every frame, or the keys pressed by a test
    // would not pass through the same path as in the game loop.
    rig.tw.World().AddSystem(engine::FramePhase::Input, [] { Input::BeginFrame(); });
    MakeAudio();
    controls = QV::HeadlessPlayerControls::Create(set);
    // Comes last because the controller looks for its controls as soon as it is added. Were the
    // controls made later, it would log them as not found and bind nothing.
    player = engine::GameObject::Create("PlayerController")->AddComponent<QV::PlayerController>();
  }

  /// The player's pawn (UID 0) with the guns given; its aim routine is stopped so a case aims itself.
  QV::CombatPawn* SpawnPlayer(std::vector<QV::FGun> guns = {}, glm::vec3 at = glm::vec3(0.0f)) {
    QV::CombatPawn* pawn = rig.Spawn(0, 0, at, std::move(guns), 100, player);
    player->StopAllRoutines();
    // An inactive controller ignores movement input, so tests that want that state must clear the
    // flag after this call.
    player->bActive = true;
    rig.tw.Step();  // a new gun is ready after its first frame
    return pawn;
  }

  // Counts the plays of a clip since the rig was built, so repeated checks see a running total.
  // The name is given without its prefix: DryShot looks up S_DryShot. The const_cast lets this
  // stay a const method although the world is reached through a non-const rig.
  int Played(const std::string& sound) const {
    return engine::AudioDevice::Of(const_cast<CombatRig&>(rig).tw.World()).CountPlays("S_" + sound);
  }

 private:
  // Builds a sound player with separate effect and music sources and gives it a table of three
  // clips. Init runs before the table is filled. A sound that a new test wants to count needs its
  // clip added to the list here.
  void MakeAudio() {
    auto* app = engine::GameObject::Create("App");
    auto* sfx = engine::GameObject::Create("SFX", app)->AddComponent<engine::AudioSource>();
    auto* music = engine::GameObject::Create("Music", app)->AddComponent<engine::AudioSource>();
    auto* audio = app->AddComponent<HBPlugin::Audio>();
    audio->SFXSource = engine::Ref<engine::AudioSource>(sfx);
    audio->MusicSource = engine::Ref<engine::AudioSource>(music);
    audio->GlobalSoundDelayValue = 0.001f;
    audio->Init();
    auto* sceneObject = engine::GameObject::Create("SceneAudio");
    // The scene object stays inactive, so its component does not start by itself; the table is
    // handed over explicitly below.
    sceneObject->SetActive(false);
    auto* scene = sceneObject->AddComponent<HBPlugin::SceneAudio>();
    for (const char* name : {"S_DryShot", "S_AddXP", "S_ChooseSkill"}) {
      scene->AllClips.push_back(engine::AudioClip::Make(name, 0.0001f));
    }
    // Background music is kept off so that the recorded plays come from the tests.
    scene->bSetBGMusicAtStart = false;
    audio->InitSoundTableForScene(scene);
  }
};

// ---- movement

struct MoveCase {
  const char* Label;
  std::vector<KeyCode> Keys;
  glm::vec2 Joystick;
  // The direction expected after one frame. It is zero or of unit length, so the strength of the
  // joystick is lost: (-0.3, -0.4) has length 0.5 and becomes (-0.6, -0.8).
  glm::vec2 Expected;
};

class PlayerMoveTest : public testing::TestWithParam<MoveCase> {};

// Keys are pressed before the joystick is set and both are read in the same step, so a row with
// both shows which one wins.
TEST_P(PlayerMoveTest, TheInputGivesTheMoveDirection) {
  const MoveCase& c = GetParam();
  PlayerRig p;
  QV::CombatPawn* pawn = p.SpawnPlayer();
  for (KeyCode key : c.Keys) Input::PressKey(key);
  Input::SetJoystick(c.Joystick);
  p.rig.tw.Step();
  EXPECT_NEAR(pawn->MoveComp->CurrentMoveDir.x, c.Expected.x, 1e-5f);
  EXPECT_NEAR(pawn->MoveComp->CurrentMoveDir.y, c.Expected.y, 1e-5f);
}

// About 0.7071, the share of each axis when two keys are held, so that a diagonal is no faster
// than a straight move.
const float kDiag = 1.0f / std::sqrt(2.0f);
// Opposite keys do not cancel out: W wins over S and A wins over D, whichever was pressed first.
// The rows press the losing key first or last without effect on the rule only for the pairs
// listed, so a change to the precedence shows up here.
INSTANTIATE_TEST_SUITE_P(
    Keys, PlayerMoveTest,
    testing::Values(MoveCase{"Nothing", {}, {0, 0}, {0, 0}}, MoveCase{"W", {KeyCode::W}, {0, 0}, {0, 1}},
                    MoveCase{"S", {KeyCode::S}, {0, 0}, {0, -1}}, MoveCase{"D", {KeyCode::D}, {0, 0}, {1, 0}},
                    MoveCase{"WAndSMoveUp", {KeyCode::S, KeyCode::W}, {0, 0}, {0, 1}},
                    MoveCase{"AAndDMoveLeft", {KeyCode::D, KeyCode::A}, {0, 0}, {-1, 0}},
                    MoveCase{"WAndAIsNormalised", {KeyCode::W, KeyCode::A}, {0, 0}, {-kDiag, kDiag}},
                    MoveCase{"SAndDIsNormalised", {KeyCode::S, KeyCode::D}, {0, 0}, {kDiag, -kDiag}},
                    MoveCase{"ArrowsAreNotMovementKeys", {KeyCode::UpArrow}, {0, 0}, {0, 0}},
                    MoveCase{"JoystickBeatsTheKeys", {KeyCode::W}, {0.5f, 0.0f}, {1, 0}},
                    MoveCase{"JoystickAlone", {}, {-0.3f, -0.4f}, {-0.6f, -0.8f}}),
    [](const testing::TestParamInfo<MoveCase>& param) { return qvtest::CaseName(param.param.Label); });

TEST(PlayerControllerTest, ACentredJoystickHandsOverToTheKeysInTheSameFrame) {
  PlayerRig p;
  QV::CombatPawn* pawn = p.SpawnPlayer();
  // D stays down for the whole test, so the second step can only turn right if the keys are read
  // in the very frame in which the joystick reads zero.
  Input::PressKey(KeyCode::D);
  Input::SetJoystick({0.0f, 1.0f});
  p.rig.tw.Step();
  EXPECT_FLOAT_EQ(pawn->MoveComp->CurrentMoveDir.y, 1.0f) << "the joystick while it is held";
  Input::SetJoystick({0.0f, 0.0f});
  p.rig.tw.Step();
  EXPECT_FLOAT_EQ(pawn->MoveComp->CurrentMoveDir.x, 1.0f) << "the keys in the frame the joystick centres";
  EXPECT_FLOAT_EQ(pawn->MoveComp->CurrentMoveDir.y, 0.0f);
}

TEST(PlayerControllerTest, WithoutAJoystickTheKeysDoNotMoveThePawn) {
  QV::HeadlessControlsSet set;
  set.bJoystick = false;
  // The key is a valid one and the controller is active; the absent joystick alone keeps the pawn
  // at its start for all ten frames.
  PlayerRig p({}, set);
  QV::CombatPawn* pawn = p.SpawnPlayer();
  Input::PressKey(KeyCode::D);
  p.rig.tw.StepFrames(10);
  EXPECT_FLOAT_EQ(pawn->GetTransform().Position().x, 0.0f);
}

TEST(PlayerControllerTest, HoldingDMovesThePawnRightAtItsSpeed) {
  PlayerRig p;
  QV::CombatPawn* pawn = p.SpawnPlayer();
  // Speed is in units per second, so one second of holding D covers 3 units. The tolerance of 0.2
  // absorbs the granularity of the frames.
  pawn->MoveComp->Speed = 3.0f;
  Input::PressKey(KeyCode::D);
  p.rig.tw.AdvanceSeconds(1.0);
  EXPECT_NEAR(pawn->GetTransform().Position().x, 3.0f, 0.2f);
  EXPECT_NEAR(pawn->GetTransform().Position().y, 0.0f, 1e-4f);
}

TEST(PlayerControllerTest, AnInactiveControllerDoesNotMoveThePawn) {
  PlayerRig p;
  QV::CombatPawn* pawn = p.SpawnPlayer();
  // Has to follow SpawnPlayer, which switches the controller on.
  p.player->bActive = false;
  Input::PressKey(KeyCode::D);
  p.rig.tw.StepFrames(10);
  EXPECT_FLOAT_EQ(pawn->GetTransform().Position().x, 0.0f);
}

// ---- fire buttons

TEST(PlayerControllerTest, BeginPlayBindsTheButtonsOfExistingGunsAndTheLevelBar) {
  PlayerRig p;
  p.SpawnPlayer({MakeGun("G0", 1.0f, {Shot("B")}), MakeGun("G1", 1.0f, {Shot("B")})});
  // The indexing below needs three buttons, so a wrong count ends the test here.
  ASSERT_EQ(p.controls.FireButtons.size(), 3u);
  EXPECT_EQ(p.controls.FireButtons[0]->Calls, std::vector<std::string>{"Init gun"});
  EXPECT_EQ(p.controls.FireButtons[1]->Calls, std::vector<std::string>{"Init gun"});
  EXPECT_TRUE(p.controls.FireButtons[2]->Calls.empty()) << "no gun in slot 2: the button is left alone";
  EXPECT_EQ(p.controls.LevelBar->Calls, std::vector<std::string>{"Init Pawn0"});
}

TEST(PlayerControllerTest, AFireButtonWithoutAGunFiresNothingAndPlaysNothing) {
  PlayerRig p;
  QV::CombatPawn* pawn = p.SpawnPlayer({MakeGun("G0", 1.0f, {Shot("B")})});
  int shots = 0;
  // The probe counts shots of the only gun, so a press of the empty slot that fell back to gun 0
  // would be noticed.
  pawn->FirePower->GetGunByIndex(0)->EventOnFire.Add(pawn, "probe", [&](int) { ++shots; });
  p.controls.FireButtons[2]->Press();
  p.rig.tw.Step();
  EXPECT_EQ(shots, 0);
  EXPECT_EQ(pawn->FirePower->DryShots, 0);
  EXPECT_EQ(p.Played("DryShot"), 0);
  // No step follows this press, so the shot has to be fired inside the call.
  p.controls.FireButtons[0]->Press();
  EXPECT_EQ(shots, 1) << "the button of slot 0 fires gun 0";
}

TEST(PlayerControllerTest, PressingTheButtonOfAReloadingGunPlaysDryShot) {
  PlayerRig p;
  QV::CombatPawn* pawn = p.SpawnPlayer({MakeGun("G0", 1.0f, {Shot("B")})});
  p.controls.FireButtons[0]->Press();
  EXPECT_EQ(p.Played("DryShot"), 0) << "a ready gun fires";
  // The first press fired and began a reload of 1 second. No time has passed since, so this one
  // finds the gun reloading and counts as a dry shot.
  p.controls.FireButtons[0]->Press();
  EXPECT_EQ(pawn->FirePower->DryShots, 1);
  EXPECT_EQ(p.Played("DryShot"), 1);
  p.controls.FireButtons[0]->Release();
  EXPECT_EQ(pawn->FirePower->DryShots, 1) << "a release does nothing";
}

TEST(PlayerControllerTest, ADeadPawnFiresNothing) {
  PlayerRig p;
  QV::CombatPawn* pawn = p.SpawnPlayer({MakeGun("G0", 1.0f, {Shot("B")})});
  pawn->Health->DeltaHP(-1000, -1);
  p.controls.FireButtons[0]->Press();
  // The second press matters: had the first one fired, this one would meet a reloading gun and
  // count a dry shot. The count of 0 therefore covers both.
  p.controls.FireButtons[0]->Press();
  EXPECT_EQ(pawn->FirePower->DryShots, 0);
}

TEST(PlayerControllerTest, TheAutoFireToggleIsRecordedOnly) {
  PlayerRig p;
  p.SpawnPlayer();
  // The first click gives false, so the toggle starts in the on state.
  p.controls.AutoFire->Click();
  EXPECT_FALSE(p.player->bAutoFire);
  p.controls.AutoFire->Click();
  EXPECT_TRUE(p.player->bAutoFire);
}

// ---- aim target

struct AimCase {
  const char* Label;
  // Half the height the camera shows, in world units. A value of 40 shows about 71 units to each
  // side, so an enemy 61 away is on screen and only the distance limit rules it out.
  float CameraHalfHeight;
  // With a half height of 12, the side limit is 21.33 + 2.13 = 23.46 units, so 22.5 is accepted
  // and 24 is not. The top limit is 12 + 2.4 = 14.4, between 13.5 and 15. Distance counts depth as
  // well: (0, 36, 48) is exactly 60 away and still in reach.
  glm::vec3 Enemy;
  bool bVisible;
  bool bTargeted;
};

class PlayerAimTest : public testing::TestWithParam<AimCase> {};

TEST_P(PlayerAimTest, TheNearestVisibleEnemyOnScreenWithinSixtyUnits) {
  const AimCase& c = GetParam();
  PlayerRig p;
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  // The target search finds its camera by this tag; without one nothing counts as on screen.
  cameraObject->SetTag(engine::Camera::kMainCameraTag);
  cameraObject->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -20.0f));
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(c.CameraHalfHeight);
  p.SpawnPlayer();
  // The enemy is on team 0 like the player, so these rows would fail if the search compared teams.
  QV::CombatPawn* enemy = p.rig.Spawn(1, 0, c.Enemy);
  enemy->bVisible = c.bVisible;
  EXPECT_EQ(p.player->GetNearestEnemy(), c.bTargeted ? enemy : nullptr);
}

// The camera shows 12 units up and 21.33 across each way (16:9); the margins widen that by 2.13
// units across (5 % of 1920 px) and 2.4 units up (10 % of 1080 px).
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerAimTest,
    testing::Values(AimCase{"OnScreenNearby", 12.0f, {10.0f, 5.0f, 0.0f}, true, true},
                    AimCase{"InvisibleAndClose", 12.0f, {1.0f, 0.0f, 0.0f}, false, false},
                    AimCase{"InvisibleOnAWideScreen", 100.0f, {1.0f, 0.0f, 0.0f}, false, false},
                    AimCase{"FiftyNineUnitsOffScreen", 12.0f, {59.0f, 0.0f, 0.0f}, true, false},
                    AimCase{"FiftyNineUnitsOnAWideScreen", 40.0f, {59.0f, 0.0f, 0.0f}, true, true},
                    AimCase{"SixtyUnitsIsInReach", 40.0f, {0.0f, 36.0f, 48.0f}, true, true},
                    AimCase{"SixtyOneUnitsIsTooFar", 40.0f, {61.0f, 0.0f, 0.0f}, true, false},
                    AimCase{"JustPastTheEdgeInsideTheSideMargin", 12.0f, {22.5f, 0.0f, 0.0f}, true, true},
                    AimCase{"PastTheSideMargin", 12.0f, {24.0f, 0.0f, 0.0f}, true, false},
                    AimCase{"InsideTheTopMargin", 12.0f, {0.0f, 13.5f, 0.0f}, true, true},
                    AimCase{"PastTheTopMargin", 12.0f, {0.0f, 15.0f, 0.0f}, true, false}),
    [](const testing::TestParamInfo<AimCase>& param) { return qvtest::CaseName(param.param.Label); });

TEST(PlayerControllerTest, AimTakesTheNearestOfAnyTeamAndSkipsTheDead) {
  PlayerRig p;
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag(engine::Camera::kMainCameraTag);
  cameraObject->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -20.0f));
  cameraObject->AddComponent<engine::Camera>()->SetOrthographic(true);
  p.SpawnPlayer();
  QV::CombatPawn* far = p.rig.Spawn(1, 1, {8.0f, 0.0f, 0.0f});
  QV::CombatPawn* mate = p.rig.Spawn(2, 0, {3.0f, 0.0f, 0.0f});
  // Stands 3 units away like the mate but is spawned later, so it is found only once the mate is
  // dead.
  QV::CombatPawn* tie = p.rig.Spawn(3, 1, {-3.0f, 0.0f, 0.0f});
  EXPECT_EQ(p.player->GetNearestEnemy(), mate) << "teams are not consulted; an equal distance keeps the earlier";
  // A blow of 1000 is far more than the pawn's health, so each kill removes the current best
  // target and the next nearest must come up.
  mate->Health->DeltaHP(-1000, -1);
  EXPECT_EQ(p.player->GetNearestEnemy(), tie);
  tie->Health->DeltaHP(-1000, -1);
  EXPECT_EQ(p.player->GetNearestEnemy(), far);
}

TEST(PlayerControllerTest, NoTargetWhileTheBattleIsNotRunningOrWithoutACamera) {
  PlayerRig p;
  p.SpawnPlayer();
  QV::CombatPawn* enemy = p.rig.Spawn(1, 1, {2.0f, 0.0f, 0.0f});
  // The enemy is only 2 units away and alive, so the missing camera alone explains the null
  // result.
  EXPECT_EQ(p.player->GetNearestEnemy(), nullptr) << "no camera: nothing is on screen";
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag(engine::Camera::kMainCameraTag);
  cameraObject->GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -20.0f));
  cameraObject->AddComponent<engine::Camera>()->SetOrthographic(true);
  QV::CombatState battle;
  p.player->Battle = &battle;
  EXPECT_EQ(p.player->GetNearestEnemy(), nullptr) << "the battle has not started";
  // Camera and enemy are unchanged since the last check, so this flag alone turns the null result
  // into a target.
  battle.bRunning = true;
  EXPECT_EQ(p.player->GetNearestEnemy(), enemy);
  // The search also accepts a null pawn and answers null, even with a camera and a living enemy
  // present.
  EXPECT_EQ(QV::PlayerController::GetNearesCombatHero(nullptr, 3600.0f, false, 0, 0, true), nullptr);
}

// ---- skills and the skill choice

TEST(PlayerControllerTest, TheSkillChoiceAnswersAFrameLaterAndTheChoiceIsTaken) {
  PlayerRig p({MakeSkill("ONLY")});
  p.SpawnPlayer();
  // The skill list holds a single skill, so the offer is certain to be ONLY. The offer is shown
  // within this call, while the answer waits for the next step.
  p.player->AddNewSkill(1);
  ASSERT_EQ(p.controls.SkillChoice->Calls, std::vector<std::string>{"Show 1: ONLY"});
  EXPECT_EQ(p.player->UnselectedSkills, 1) << "never answered inside Show";
  // Looks the key up with count, because operator[] would insert it and change the table under
  // test.
  EXPECT_EQ(p.player->SkillsTable.count("ONLY"), 0u);
  p.rig.tw.Step();
  EXPECT_EQ(p.player->UnselectedSkills, 0);
  EXPECT_EQ(p.player->SkillsTable["ONLY"], 1);
  EXPECT_EQ(p.Played("ChooseSkill"), 1);
  EXPECT_EQ(p.controls.SkillChoice->Calls.back(), "Chose ONLY");
}

TEST(PlayerControllerTest, TwoChoicesOwedAreAnsweredOneAfterTheOther) {
  PlayerRig p({MakeSkill("ONLY")});
  p.SpawnPlayer();
  p.player->AddNewSkill(2);
  // The first answer lowers the debt from 2 to 1, and the controller shows the next offer while
  // that answer is still being handled. The new offer must wait for another frame, so one step
  // settles exactly one choice.
  p.rig.tw.Step();
  EXPECT_EQ(p.player->UnselectedSkills, 1);
  EXPECT_TRUE(p.controls.SkillChoice->HasPendingOffer()) << "the next offer came during the choice";
  p.rig.tw.Step();
  EXPECT_EQ(p.player->UnselectedSkills, 0);
  EXPECT_EQ(p.player->SkillsTable["ONLY"], 2);
  EXPECT_EQ(p.controls.SkillChoice->Calls,
            (std::vector<std::string>{"Show 2: ONLY", "Chose ONLY", "Show 1: ONLY", "Chose ONLY"}));
}

TEST(PlayerControllerTest, TheStandInPicksByItsPriorityList) {
  QV::HeadlessSkillChoice choice;
  const QV::FSkill a = MakeSkill("A"), b = MakeSkill("B"), c = MakeSkill("C");
  struct Case {
    const char* Label;
    std::vector<std::string> Priority;
    std::vector<const QV::FSkill*> Offer;
    // An index into Offer, or -1 for an empty offer. With the list Z, C, B and the offer A, B, C,
    // Z is not offered and C is next, so the answer is 2; the order of the list outranks the order
    // of the offer.
    int Expected;
  };
  const Case cases[] = {
      {"no list: the first", {}, {&a, &b, &c}, 0},
      {"the first listed that is offered", {"Z", "C", "B"}, {&a, &b, &c}, 2},
      {"nothing listed offered: the first", {"Z"}, {&b, &c}, 0},
      {"empty offer", {"A"}, {}, -1},
  };
  for (const Case& k : cases) {
    // Adds the row's label to a failure message, which would otherwise not tell which case broke.
    SCOPED_TRACE(k.Label);
    choice.Priority = k.Priority;
    EXPECT_EQ(choice.Pick(k.Offer), k.Expected);
  }
}

TEST(PlayerControllerTest, TheStandInChoiceComesAFrameLaterTheLatestOfferWinsAndNoRandomIsDrawn) {
  // No controller exists in this test, so nothing but the probe reacts to the choice and no
  // further offers are made.
  qvtest::TestWorld tw;
  QV::HeadlessPlayerControls controls = QV::HeadlessPlayerControls::Create();
  const QV::FSkill a = MakeSkill("A"), b = MakeSkill("B"), c = MakeSkill("C");
  std::vector<std::string> chosen;
  controls.SkillChoice->EventSkillSelected.Add(controls.SkillChoice, "probe",
                                               [&](const QV::FSkill& skill) { chosen.push_back(skill.UID); });
  controls.SkillChoice->Priority = {"C"};
  tw.Step();
  controls.SkillChoice->Show({&a, &b}, 2);
  // Replaces the first offer before it is answered. C is only in this second one, and the first
  // would have fallen back to A, so the answer tells which offer was used.
  controls.SkillChoice->Show({&b, &c}, 3);
  EXPECT_TRUE(chosen.empty()) << "never from inside Show";
  EXPECT_EQ(controls.SkillChoice->UnselectedSkillsAmount, 3);
  // The generator's state is taken right before the answering frame. Equal states afterwards show
  // that a choice leaves the random sequence of a battle untouched.
  const engine::Random::State before = engine::Random::GetState();
  tw.Step();
  EXPECT_EQ(chosen, std::vector<std::string>{"C"}) << "the latest offer, by the priority list";
  EXPECT_EQ(engine::Random::GetState(), before);
  tw.StepFrames(3);
  EXPECT_EQ(chosen.size(), 1u) << "one answer per offer";
  EXPECT_EQ(controls.SkillChoice->Calls, (std::vector<std::string>{"Show 2: A B", "Show 3: B C", "Chose C"}));
}

TEST(PlayerControllerTest, AnActiveSkillGetsAButtonAndATapUsesIt) {
  PlayerRig p({MakeSkill("DASH", true, 2.0f)});
  p.SpawnPlayer();
  p.player->ApplySkill(std::string_view("DASH"));
  EXPECT_EQ(p.controls.ActiveSkills->Buttons, std::vector<std::string>{"DASH"});
  // The skill is already held, so it is refused, and the button list must not grow either.
  p.player->AddNewActiveSkill(p.player->ActiveSkills.front());
  EXPECT_EQ(p.controls.ActiveSkills->Buttons.size(), 1u) << "a refused duplicate gets no second button";
  EXPECT_TRUE(p.controls.ActiveSkills->Tap("DASH"));
  EXPECT_FALSE(p.player->IsActiveSkillReadyToUse("DASH")) << "the tap used the skill";
  // Just past the cooldown of 2 seconds that the tap started.
  p.rig.tw.AdvanceSeconds(2.05);
  EXPECT_TRUE(p.player->IsActiveSkillReadyToUse("DASH"));
}

TEST(PlayerControllerTest, EnteringTheSupplyPointMovesThePawnAndGreysTheSkills) {
  PlayerRig p({MakeSkill("DASH", true, 2.0f)});
  QV::CombatPawn* pawn = p.SpawnPlayer();
  p.player->ApplySkill(std::string_view("DASH"));
  // A burn that takes 5 hit points at every one-second tick.
  p.rig.Apply(pawn, MakeEffect("BURN", "DELTA_HP", 20.0f, {-5.0f}, false, true));
  p.rig.tw.AdvanceSeconds(1.05);
  const int burnt = pawn->Health->HP;
  // Health starts at 100 and one tick leaves 95, so the strict comparison asks for more than one
  // tick within the 1.05 seconds. It guards the later check, which would mean nothing if the burn
  // never worked.
  ASSERT_LT(burnt, 95) << "the burn ticks";
  p.player->OnSupplyPointEnterRoutine({4.0f, -3.0f, 0.0f});
  // The burn lasts 20 seconds and has not run out, so about three more ticks would fall in this
  // time if the routine were still alive.
  p.rig.tw.AdvanceSeconds(3.0);
  EXPECT_EQ(pawn->Health->HP, burnt) << "the one-second effect tick stopped";
  EXPECT_FALSE(p.rig.tw.Log().Contains("Unable to stop"));
  EXPECT_EQ(pawn->GetTransform().Position(), glm::vec3(4.0f, -3.0f, 0.0f));
  EXPECT_EQ(p.controls.ActiveSkills->Calls.back(), "ToggleActiveSkills false");
  // The refused tap must also leave the cooldown alone, which is why the skill still reads as
  // ready afterwards.
  EXPECT_FALSE(p.controls.ActiveSkills->Tap("DASH"));
  EXPECT_TRUE(p.player->IsActiveSkillReadyToUse("DASH"));
}

TEST(PlayerControllerTest, ALevelUpPlaysTheLevelUpEffectAtThePawnAndEveryReportPlaysAddXP) {
  PlayerRig p({MakeSkill("ONLY")});
  // PlayerRig makes no pool, and the level-up effect is taken from one.
  p.rig.MakePool();
  auto track = std::make_shared<HBPlugin::ProgressConfigSO>();
  for (int required : {0, 10, 20}) {
    HBPlugin::AProgress::Level level;
    level.Required = required;
    track->Levels.push_back(level);
  }
  // The pawn is spawned through the factory here because SpawnPlayer has no way to pass a level
  // track.
  QV::PawnSetup setup;
  setup.Player.UID = 0;
  setup.Position = glm::vec3(3.0f, -2.0f, 0.0f);
  setup.Levels = track;
  QV::CombatPawn* pawn = QV::CombatPawnFactory::Spawn(setup, *p.player);
  ASSERT_NE(pawn, nullptr);
  // Reads the pool afresh at every call and returns the positions of the effects in use, skipping
  // entries whose object is gone.
  auto effectsOut = [&] {
    std::vector<glm::vec3> out;
    for (const auto& used : p.rig.Pool->FindPool(QV::PlayerController::kLevelUpVfx)->ObjectsInUse) {
      if (used) out.push_back(used->GetTransform().Position());
    }
    return out;
  };
  EXPECT_EQ(p.player->AddXP(5, glm::vec3(0.0f)), 0);
  EXPECT_TRUE(effectsOut().empty()) << "no level, no effect";
  EXPECT_EQ(p.Played("AddXP"), 1);
  p.rig.tw.AdvanceSeconds(0.1);
  // The points add up to 15, past the 10 of the second level and short of the 20 of the third, so
  // one level is gained. The position passed in is the origin, but the effect must appear at the
  // pawn.
  EXPECT_EQ(p.player->AddXP(10, glm::vec3(0.0f)), 1);
  EXPECT_EQ(effectsOut(), std::vector<glm::vec3>{glm::vec3(3.0f, -2.0f, 0.0f)});
  EXPECT_EQ(p.Played("AddXP"), 2);
  pawn->GetTransform().SetPosition(glm::vec3(5.0f, 5.0f, 0.0f));
  // The effect takes over the pawn's new position during a frame, so a step is needed before the
  // check.
  p.rig.tw.Step();
  EXPECT_EQ(effectsOut(), std::vector<glm::vec3>{glm::vec3(5.0f, 5.0f, 0.0f)}) << "it follows the pawn";
  p.rig.tw.AdvanceSeconds(1.5);
  EXPECT_TRUE(effectsOut().empty()) << "and goes back to its pool when it has played";
}

TEST(PlayerControllerTest, ExperienceWithoutALevelStillPlaysAddXP) {
  PlayerRig p;
  p.SpawnPlayer();
  // This pawn was spawned without a level track, so the sound cannot depend on a level being
  // gained.
  p.player->AddXP(1, glm::vec3(0.0f));
  EXPECT_EQ(p.Played("AddXP"), 1);
}

// ---- controls missing from the HUD

struct MissingCase {
  const char* Label;
  QV::HeadlessControlsSet Set;
  const char* Error;
};

// Takes a pointer to one of the set's flags, so one helper serves every row: passing bJoystick
// gives a default set with only that flag cleared.
QV::HeadlessControlsSet Without(bool QV::HeadlessControlsSet::*piece) {
  QV::HeadlessControlsSet set;
  set.*piece = false;
  return set;
}

class PlayerMissingControlTest : public testing::TestWithParam<MissingCase> {};

TEST_P(PlayerMissingControlTest, AMissingControlIsReportedByItsOwnLine) {
  const MissingCase& c = GetParam();
  PlayerRig p({}, c.Set);
  // Checked before the spawn, so the report has to come from the controller's own setup, and
  // exactly once.
  EXPECT_EQ(p.rig.tw.Log().Count(c.Error, engine::LogLevel::Error), 1);
  p.SpawnPlayer({MakeGun("G0", 1.0f, {Shot("B")})});
  // Spawning and a few frames use the remaining controls, so a later lookup that fails or a wrong
  // message would be in the log by now.
  p.rig.tw.StepFrames(3);
  const char* all[] = {"Unable to find Joystick!", "Unable to find UIAutoFireToggle!",
                       "Unable to find Skill Select UI!", "Unable to find UIActiveSkills on the scene!",
                       "Unable to find the object with the UILvlvProgress component!"};
  for (const char* line : all) {
    // Compares the text through std::string, since == on two char pointers would compare
    // addresses.
    if (std::string(line) != c.Error) {
      EXPECT_EQ(p.rig.tw.Log().Count(line), 0) << line;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, PlayerMissingControlTest,
    testing::Values(
        MissingCase{"Joystick", Without(&QV::HeadlessControlsSet::bJoystick), "Unable to find Joystick!"},
        MissingCase{"AutoFire", Without(&QV::HeadlessControlsSet::bAutoFire), "Unable to find UIAutoFireToggle!"},
        MissingCase{"SkillChoice", Without(&QV::HeadlessControlsSet::bSkillChoice), "Unable to find Skill Select UI!"},
        MissingCase{"ActiveSkills", Without(&QV::HeadlessControlsSet::bActiveSkills),
                    "Unable to find UIActiveSkills on the scene!"},
        MissingCase{"LevelBar", Without(&QV::HeadlessControlsSet::bLevelBar),
                    "Unable to find the object with the UILvlvProgress component!"}),
    [](const testing::TestParamInfo<MissingCase>& param) { return qvtest::CaseName(param.param.Label); });

TEST(PlayerControllerTest, WithoutASkillChoiceTheChoiceStaysOwed) {
  QV::HeadlessControlsSet set;
  set.bSkillChoice = false;
  PlayerRig p({MakeSkill("ONLY")}, set);
  p.SpawnPlayer();
  p.player->AddNewSkill(1);
  // The debt must survive several frames, because nothing is there to answer it and it must not be
  // dropped silently.
  p.rig.tw.StepFrames(3);
  EXPECT_EQ(p.player->UnselectedSkills, 1);
}

TEST(PlayerControllerTest, ControlsFoundOnInactiveObjectsAndLetGoWhenTheControllerGoes) {
  QV::HeadlessControlsSet set;
  CombatRig rig;
  QV::HeadlessPlayerControls controls = QV::HeadlessPlayerControls::Create(set);
  // PlayerRig would create the controller too early for this, so the parts are built by hand and
  // the controls go inactive first.
  controls.Root->SetActive(false);
  auto* player = engine::GameObject::Create("PlayerController")->AddComponent<QV::PlayerController>();
  EXPECT_FALSE(rig.tw.Log().Contains("Unable to find"));
  EXPECT_EQ(controls.FireButtons[0]->EventPointerDown.Count(), 1u);
  EXPECT_EQ(controls.SkillChoice->EventSkillSelected.Count(), 1u);
  // Destroys the object within the call, so the counts can be read without a step. The controls
  // live on, and a subscription left behind would call into a controller that is gone; the player
  // pointer is not to be used after this line.
  engine::DestroyImmediate(&player->Owner());
  EXPECT_EQ(controls.FireButtons[0]->EventPointerDown.Count(), 0u);
  EXPECT_EQ(controls.FireButtons[0]->EventPointerUp.Count(), 0u);
  EXPECT_EQ(controls.AutoFire->EventAutoFireToggle.Count(), 0u);
  EXPECT_EQ(controls.ActiveSkills->EventOnActiveSkillClick.Count(), 0u);
  EXPECT_EQ(controls.SkillChoice->EventSkillSelected.Count(), 0u);
}

}  // namespace
