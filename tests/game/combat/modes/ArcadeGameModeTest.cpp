// An arcade stage with the application instance: the win moves the arcade position on and keeps
// the best run, builds the supply point behind the end screen and turns home into the way there;
// the chapter's last stage and a loss go home to the lobby; the settings exit; the state carried
// into the next stage (health share, skills in order, pending choices) and out of it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "framework/pool/TheObjectPool.h"
#include "framework/progress/AProgress.h"
#include "framework/progress/ProgressConfigSO.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/CombatPawnFactory.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/health/Health.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/modes/ArcadeGameMode.h"
#include "game/combat/modes/ArcadeRules.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/supply/StageUnlockedPanel.h"
#include "game/combat/supply/SupplyPoint.h"
#include "game/combat/supply/SupplyPointTemplate.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/catalog/AllSkillsSO.h"
#include "game/core/catalog/EffectsConfigSO.h"
#include "game/core/config/ArcadeCombatSettingsSO.h"
#include "game/core/config/ArcadeConfigSO.h"
#include "game/core/config/Configs.h"
#include "game/combat/CombatTestSupport.h"
#include "game/core/profile/ProfileTestSupport.h"
#include "game/core/profile/User.h"
#include "support/CaseName.h"

namespace {

using QV::ArcadeGameMode;
using QV::CombatPawnController;
using QV::CombatResult;
using EResult = QV::CombatResult::EResult;

/// Notes the order in which active skills reach the player.
class RecordingController : public CombatPawnController {
 public:
  // Kept in order of arrival, repeats included, which the controller's table of counts cannot
  // show.
  std::vector<std::string> Added;
  // Notes the skill and then passes it on, so the controller behaves as it would without the
  // recording.
  void AddNewActiveSkill(const QV::FSkill& Skill) override {
    Added.push_back(Skill.UID);
    CombatPawnController::AddNewActiveSkill(Skill);
  }
};

/// The end screen stays until the test leaves it.
class StillHud : public QV::HeadlessCombatHud {
 public:
  int Walks = 0;
  // Leaves out the base's timed trip home, so that a test can look at the world behind the end
  // screen before it calls OnHomeClick.
  void OnCombatEnd(const CombatResult&, QV::ECombatMode) override { ++EndScreens; }
  void ShowSupplyPointWalk() override { ++Walks; }
};

QV::FSkill ActiveSkill(std::string uid) {
  QV::FSkill skill;
  skill.UID = std::move(uid);
  skill.bActive = true;
  // Above 1, because the tests take "X" twice.
  skill.MaxAmount = 5;
  skill.Weight = 1;
  return skill;
}

// One chapter of five plain stages, built in memory. StartStage puts the player and one opponent
// into a running battle at a chosen position, and Win or Lose plays it to its end; carried state,
// stage data and the best run have to be set before StartStage.
class ArcadeStage : public qvtest::GameFixture {
 protected:
  ArcadeStage() {
    QV::ICombatHud::Install(&hud);
    instance = MakeInstance();
    instance->Usr->BeginPlay();
    instance->SelectedMode = QV::ECombatMode::ARCADE;
    Usr().ArcadeProgress = QV::ArcadeProgress{};
    engine::Prefs::SetInt(ArcadeGameMode::kBestPref, 0);
    QV::CombatLayers::Setup();
    registry = engine::GameObject::Create("Configs")->AddComponent<QV::Configs>();
    registry->AllEffects = std::make_shared<QV::EffectsConfigSO>();
    registry->AllEffects->Data = {qvtest::MakeEffect("FullHeal", "DELTA_HP", 0.0f, {1.0f})};
    registry->AllEffects->OnEnable();
    registry->AllSkills = std::make_shared<QV::AllSkillsSO>();
    registry->AllSkills->Skills = {ActiveSkill("X"), ActiveSkill("Y"), ActiveSkill("Z")};
    registry->AllSkills->OnEnable();
    settings = std::make_shared<QV::ArcadeCombatSettingsSO>();
    settings->ActiveMaxPlayers = {2, 2};
    settings->MinHintTime = 0.0f;
    registry->Arcade = std::make_shared<QV::ArcadeConfigSO>();
    QV::Arcade difficulty;
    QV::ArcadeChapter chapter;
    for (int i = 0; i < kStages; ++i) {
      QV::ArcadeCombat stage;
      stage.Players = {2, 2};
      // The five stages share one settings object, so a change to it reaches each of them, while
      // the stage records themselves are separate copies.
      stage.CombatSettingsSO = QV::AssetRef<QV::CombatSettingsSO>(std::shared_ptr<QV::CombatSettingsSO>(settings));
      chapter.Combats.push_back(stage);
    }
    difficulty.Chapters.push_back(chapter);
    registry->Arcade->AllDifficulties.push_back(difficulty);
    engine::GameObject* poolObject = engine::GameObject::Create("ObjectPool");
    poolObject->SetActive(false);
    QV::CombatTemplates::DescribePools(*poolObject->AddComponent<HBPlugin::TheObjectPool>(), nullptr, 2);
    poolObject->SetActive(true);
    QV::RegisterSupplyPointTemplate(engine::AssetRegistry::Of(tw_.World()));
  }
  // Clears the static display pointer while the member it points to is still alive.
  ~ArcadeStage() override { QV::ICombatHud::Install(nullptr); }

  static constexpr int kStages = 5;

  // Ten levels at steps of 10 experience, counted from 0. An amount of 35 lies between 30 and 40,
  // so it belongs to level 3, and level 6 is still within the track.
  static std::shared_ptr<HBPlugin::ProgressConfigSO> LevelTrack() {
    auto levels = std::make_shared<HBPlugin::ProgressConfigSO>();
    for (int r : {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}) {
      HBPlugin::AProgress::Level level;
      level.Required = r;
      levels->Levels.push_back(level);
    }
    return levels;
  }
  // Both pawns are set up from this one track.
  std::shared_ptr<HBPlugin::ProgressConfigSO> track = LevelTrack();

  // The UID doubles as the team, which makes the two pawns enemies. EXPECT is used here because
  // ASSERT cannot appear in a function that returns a value.
  CombatPawnController* Spawn(int uid, int maxHP, CombatPawnController* controller) {
    QV::PawnSetup setup;
    setup.Player.UID = uid;
    setup.Player.TeamID = uid;
    setup.Position = glm::vec3(5.0f * static_cast<float>(uid), 0.0f, 0.0f);
    setup.DisableAfterDeathDelay = 0.5f;
    setup.MaxHP = maxHP;
    setup.Levels = track;
    EXPECT_NE(QV::CombatPawnFactory::Spawn(setup, *controller), nullptr);
    return controller;
  }

  /// A stage at `stage` with the player (of `playerHP`) and one opponent, running.
  void StartStage(int stage, int playerHP = 1000) {
    // Set before the mode is created, since the position decides which stage it plays.
    Usr().ArcadeProgress->CombatIndex = stage;
    gm = engine::GameObject::Create("GameMode")->AddComponent<ArcadeGameMode>();
    gm->CSettings = settings.get();
    ASSERT_TRUE(tw_.StepUntil([&] { return gm->HasBegun(); }, 10));
    // A recording controller takes the player's place before initialisation, because the carried
    // skills are handed out by the time StartStage returns.
    player = engine::GameObject::Create("Player")->AddComponent<RecordingController>();
    Spawn(0, playerHP, player);
    auto* opponent = engine::GameObject::Create("Opponent")->AddComponent<CombatPawnController>();
    Spawn(1, 100, opponent);
    // The player comes first and the opponent second, with UIDs 0 and 1 as Win and Lose expect.
    gm->OnCombatInitialize({player, opponent});
    ASSERT_TRUE(gm->CState.bRunning);
  }

  void Win() {
    // The hit exceeds the opponent's 100 hit points many times over and is credited to the player.
    gm->GetController(1)->Pawn()->Health->DeltaHP(-100000, 0);
    // Leaves more than the half second a dead pawn stays, so the mode has reached its end by the
    // check.
    tw_.AdvanceSeconds(2.0);
    ASSERT_TRUE(gm->HasEnded());
  }
  void Lose() {
    // The two seconds also cover the revive offer, which has to be declined before the loss
    // stands.
    gm->GetController(0)->Pawn()->Health->DeltaHP(-100000, 1);
    tw_.AdvanceSeconds(2.0);
    ASSERT_TRUE(gm->HasEnded());
  }

  StillHud hud;
  /// Leaves the end screen only when told, and walks the supply point when back from it.
  class WalkingHud : public QV::HeadlessCombatHud {
   public:
    // Only the end screen is held back. ShowSupplyPointWalk stays the base's, so this display can
    // really walk the player, unlike StillHud, which merely counts the request.
    void OnCombatEnd(const CombatResult&, QV::ECombatMode) override { ++EndScreens; }
  };
  QV::QVGameInstance* instance = nullptr;
  QV::Configs* registry = nullptr;
  std::shared_ptr<QV::ArcadeCombatSettingsSO> settings;
  ArcadeGameMode* gm = nullptr;
  // The same object as controller 0, kept under its own type so that tests can read Added.
  RecordingController* player = nullptr;
};

// Follows a win through its two halves: what happens while the end screen is still up, and what
// OnHomeClick changes afterwards.
TEST_F(ArcadeStage, WinningTheFirstOfFiveMovesOnKeepsTheBestAndBuildsTheSupplyPointBehindTheEndScreen) {
  StartStage(0);
  EXPECT_EQ(gm->StartData().Players.size(), 2u) << "the player and one opponent from the stage";
  Win();
  EXPECT_EQ(Usr().ArcadeProgress->CombatIndex, 1);
  EXPECT_EQ(engine::Prefs::GetInt(ArcadeGameMode::kBestPref, -1), 1);
  // The supply point is not there as soon as the battle ends, so the test steps until it appears.
  ASSERT_TRUE(tw_.StepUntil([&] { return gm->SPComp.Get() != nullptr; }, 20));
  EXPECT_EQ(hud.EndScreens, 1);
  // The pawn already stands at the supply point's spawn position although nobody has left the end
  // screen yet.
  const glm::vec3 at = gm->GetController(0)->Pawn()->GetTransform().Position();
  EXPECT_NEAR(at.x, gm->SPComp->SpawnPosition().x, 1e-3f);
  EXPECT_NEAR(at.y, gm->SPComp->SpawnPosition().y, 1e-3f);
  // Reads the record back from storage, so progress changed in memory but not saved would fail.
  const auto stored = qvtest::ReadStoredRecord(QV::ArcadeProgress::SaveFileKey);
  ASSERT_FALSE(stored.is_null());
  EXPECT_EQ(stored["CombatIndex"].get<int>(), 1) << "the won stage is saved";

  // Remembered so that a request for another scene after the click would show.
  const std::string sceneBefore = instance->LastRequestedScene();
  gm->OnHomeClick();
  EXPECT_EQ(hud.Walks, 1);
  EXPECT_TRUE(gm->GetController(0)->bActive) << "the player walks the supply point";
  EXPECT_EQ(instance->LastRequestedScene(), sceneBefore) << "no lobby";
  ASSERT_NE(gm->SPComp->StagePanel.Get(), nullptr);
  EXPECT_TRUE(gm->SPComp->StagePanel->Owner().ActiveInHierarchy()) << "the stage panel shows";
  // One view for each of the chapter's five stages.
  EXPECT_EQ(gm->SPComp->StagePanel->Views().size(), static_cast<size_t>(kStages));
}

TEST_F(ArcadeStage, WinningTheLastStageClearsTheBestAndHomeGoesToTheLobby) {
  // A best run of 4 makes the clearing visible; from 0 the check would prove nothing.
  engine::Prefs::SetInt(ArcadeGameMode::kBestPref, 4);
  StartStage(kStages - 1);
  Win();
  // The position goes from 4 to 5, past the last index, which marks the chapter as finished.
  EXPECT_EQ(Usr().ArcadeProgress->CombatIndex, kStages);
  EXPECT_EQ(engine::Prefs::GetInt(ArcadeGameMode::kBestPref, -1), 0);
  tw_.AdvanceSeconds(0.5);
  EXPECT_EQ(gm->SPComp.Get(), nullptr) << "no supply point after the chapter";
  gm->OnHomeClick();
  tw_.AdvanceSeconds(1.0);
  EXPECT_EQ(hud.Walks, 0);
  EXPECT_EQ(instance->LastRequestedScene(), QV::QVGameInstance::kLobbyScene);
}

TEST_F(ArcadeStage, ALossLeavesTheProgressAndTheBestAndHomeGoesToTheLobby) {
  // Matches the position played, 2, so neither value may move in either direction.
  engine::Prefs::SetInt(ArcadeGameMode::kBestPref, 2);
  StartStage(2);
  Lose();
  EXPECT_EQ(gm->CState.CResult->Result, EResult::LOSE);
  EXPECT_EQ(Usr().ArcadeProgress->CombatIndex, 2);
  EXPECT_EQ(engine::Prefs::GetInt(ArcadeGameMode::kBestPref, -1), 2);
  gm->OnHomeClick();
  tw_.AdvanceSeconds(1.0);
  EXPECT_EQ(instance->LastRequestedScene(), QV::QVGameInstance::kLobbyScene);
}

// Plays two battles in one world to separate two rules: losing a stage does not move the position,
// and entering the lobby does.
TEST_F(ArcadeStage, AWinThenALossKeepsTheWonPositionUntilTheLobbyRestartsTheChapter) {
  StartStage(0);
  Win();
  ASSERT_EQ(Usr().ArcadeProgress->CombatIndex, 1);
  // The step lets the first mode's destruction take effect before a second one is created.
  engine::Destroy(&gm->Owner());
  tw_.Step();
  // The next stage, at the position the win left.
  StartStage(Usr().ArcadeProgress->CombatIndex);
  Lose();
  EXPECT_EQ(Usr().ArcadeProgress->CombatIndex, 1) << "a lost stage leaves the position alone";
  const auto stored = qvtest::ReadStoredRecord(QV::ArcadeProgress::SaveFileKey);
  ASSERT_FALSE(stored.is_null());
  EXPECT_EQ(stored["CombatIndex"].get<int>(), 1);
  EXPECT_EQ(engine::Prefs::GetInt(ArcadeGameMode::kBestPref, -1), 1);
  // The message counts stages from 1, so position 1 is reported as stage 2.
  EXPECT_EQ(tw_.Log().Count("Arcade: stage 2 not won; the position stays for the lobby to settle"), 1);
  // Entering the lobby is what puts an unfinished chapter back at its first stage.
  EXPECT_EQ(Usr().ArcadeProgress->OnLobbyLoad(), QV::ArcadeProgress::RESTART_CHAPTER);
  // The lobby moves the position from 1 back to 0, the chapter's first stage.
  EXPECT_EQ(Usr().ArcadeProgress->CombatIndex, 0);
  EXPECT_EQ(engine::Prefs::GetInt(ArcadeGameMode::kBestPref, -1), 1) << "the best run outlives the restart";
}

TEST_F(ArcadeStage, TheSettingsExitDuringAStageLosesAndAtTheSupplyPointGoesToTheLobby) {
  StartStage(0);
  // During a battle the exit counts as a loss and the position stays at 0.
  gm->Settings_Exit();
  tw_.AdvanceSeconds(2.0);
  ASSERT_TRUE(gm->HasEnded());
  EXPECT_EQ(gm->CState.CResult->Result, EResult::LOSE);
  EXPECT_EQ(Usr().ArcadeProgress->CombatIndex, 0);
  engine::Destroy(&gm->Owner());
  tw_.Step();

  StartStage(0);
  Win();
  ASSERT_TRUE(tw_.StepUntil([&] { return gm->SPComp.Get() != nullptr; }, 20));
  gm->OnHomeClick();
  // Taken after OnHomeClick, so the check at the end can show that the exit asked for the lobby
  // and the click had not.
  const std::string sceneBefore = instance->LastRequestedScene();
  gm->Settings_Exit();
  tw_.AdvanceSeconds(1.0);
  EXPECT_EQ(instance->LastRequestedScene(), QV::QVGameInstance::kLobbyScene);
  EXPECT_NE(sceneBefore, QV::QVGameInstance::kLobbyScene);
  EXPECT_EQ(Usr().ArcadeProgress->CombatIndex, 1) << "the won stage stays won";
}

TEST_F(ArcadeStage, TheCarriedStateGivesTheHealthShareTheSkillsInOrderAndThePendingChoices) {
  QV::ArcadeDataBetweenCombats carried;
  // The share applies to the new pawn's maximum: half of 1000 gives 500 hit points.
  carried.HPPercent = 0.5f;
  carried.SelectedSkills = {"X", "X", "Z"};
  carried.UnselectedSkills = 1;
  Usr().ArcadeUserData = carried;
  StartStage(1, 1000);
  CombatPawnController* controller = gm->GetController(0);
  EXPECT_EQ(controller->Pawn()->Health->HP, 500);
  // The repeated "X" arrives as two separate additions, in the carried order; the table then holds
  // 2 for "X" and 1 for "Z".
  EXPECT_EQ(player->Added, (std::vector<std::string>{"X", "X", "Z"}));
  EXPECT_EQ(controller->SkillsTable["X"], 2);
  EXPECT_EQ(controller->SkillsTable["Z"], 1);
  EXPECT_EQ(controller->UnselectedSkills, 1) << "the carried unmade choice is still owed";
}

TEST_F(ArcadeStage, TheCarriedLevelAndExperienceComeBackAndLiftTheOpponentsByTheStageCoefficient) {
  // Written into the stage records before the battle starts, because the opponent's level is
  // worked out from them: the carried level 3 times 2 gives 6.
  for (QV::ArcadeCombat& stage : registry->Arcade->AllDifficulties[0].Chapters[0].Combats) stage.AILevelCoef = 2.0f;
  QV::ArcadeDataBetweenCombats carried;
  carried.HPPercent = 1.0f;
  carried.CurrentLevel = 3;
  // Has to agree with the carried level: 35 lies in the range of level 3.
  carried.XPAmount = 35;
  Usr().ArcadeUserData = carried;
  StartStage(1, 1000);
  QV::CombatPawn* pawn = gm->GetController(0)->Pawn();
  EXPECT_EQ(pawn->Level(), 3);
  EXPECT_EQ(pawn->Levels->CurrentAmount, 35);
  EXPECT_EQ(gm->GetController(1)->Pawn()->Level(), 6) << "twice the player's carried level";
  // Builds the outgoing state straight from the running battle, which must return the level,
  // experience and health that came in.
  const auto again = gm->BuildPlayerState();
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->CurrentLevel, 3);
  EXPECT_EQ(again->XPAmount, 35);
  EXPECT_FLOAT_EQ(again->HPPercent, 1.0f);
}

TEST_F(ArcadeStage, WithoutACarriedStateThePawnStartsWhole) {
  QV::ArcadeDataBetweenCombats carried;
  // A health share of 0 means that nothing is carried. The pawn starts with its full 1000, and the
  // listed skill is ignored along with the rest.
  carried.HPPercent = 0.0f;
  carried.SelectedSkills = {"X"};
  Usr().ArcadeUserData = carried;
  StartStage(1, 1000);
  EXPECT_EQ(gm->GetController(0)->Pawn()->Health->HP, 1000);
  EXPECT_TRUE(player->Added.empty());
}

TEST_F(ArcadeStage, MovingOnSavesTheStateOnceAndLoadsTheNextStage) {
  StartStage(0, 1000);
  // Applied as X, Z, X but saved as X, X, Z: the saved list groups repeats of a skill together and
  // does not keep the order of taking.
  gm->GetController(0)->ApplySkill("X");
  gm->GetController(0)->ApplySkill("Z");
  gm->GetController(0)->ApplySkill("X");
  // Leaves 741 of 1000. The state stores this as a share, and converting it back must give exactly
  // 741 with no point lost to rounding.
  gm->GetController(0)->Pawn()->Health->DeltaHP(-259, 1);
  Win();
  ASSERT_TRUE(tw_.StepUntil([&] { return gm->SPComp.Get() != nullptr; }, 20));
  gm->TransferToTheNextStage();
  EXPECT_TRUE(gm->IsTransferring());
  ASSERT_TRUE(Usr().ArcadeUserData.has_value());
  // A copy, so the comparison after the second call is not made against the record it might have
  // changed.
  const QV::ArcadeDataBetweenCombats saved = *Usr().ArcadeUserData;
  EXPECT_EQ(saved.SelectedSkills, (std::vector<std::string>{"X", "X", "Z"}));
  EXPECT_EQ(QV::ArcadeRules::CarriedHitPoints(saved.HPPercent, 1000), 741);
  // The exit pad reached again (the pawn's second collider): nothing runs a second time.
  gm->GetController(0)->Pawn()->Health->DeltaHP(-100, 1);
  // The pawn is down to 641 by now, so a second save would change the stored share.
  gm->TransferToTheNextStage();
  EXPECT_EQ(Usr().ArcadeUserData->HPPercent, saved.HPPercent);
}

// Runs the whole way from a won stage to the next one with no further input: the display walks the
// pawn over the pads, pays from the real inventory and ends on the exit pad.
TEST_F(ArcadeStage, TheHeadlessPlayerWalksTheSupplyPointBuysThroughTheInventoryAndMovesOn) {
  WalkingHud walking;
  walking.bWalkSupplyPoint = true;
  walking.SupplyPolicy = QV::HeadlessCombatHud::ESupplyPolicy::Pay;
  // Replaces the fixture's display before the stage starts, so the mode uses this one throughout.
  QV::ICombatHud::Install(&walking);
  StartStage(0, 1000);
  // Without damage there would be nothing to heal; the pawn goes into the win with 600 of 1000.
  gm->GetController(0)->Pawn()->Health->DeltaHP(-400, 1);
  Win();
  ASSERT_TRUE(tw_.StepUntil([&] { return gm->SPComp.Get() != nullptr; }, 20));
  QV::SupplyPoint* point = gm->SPComp.Get();
  ASSERT_TRUE(point->SupplyPointConfig != nullptr) << "the shipped supply-point settings";
  const HBPlugin::Item healCost = point->SupplyPointConfig->HealCost;
  const HBPlugin::Item skillCost = point->SupplyPointConfig->SkillCost;
  // The budget below adds both prices into one balance, which works only if they share a currency.
  ASSERT_EQ(healCost.UID, skillCost.UID) << "one currency at the supply point";
  const int heal = healCost.Amount;
  const int skill = skillCost.Amount;
  // Read before the walk, as the number on offer sets both the budget and the expected result.
  const int skills = point->TotalSkills();
  // Exactly enough for everything on offer.
  Inv().GetUserItem(healCost.Type, healCost.UID)->Amount = heal + skills * skill;
  gm->OnHomeClick();
  // The walk takes many frames, so the limit is generous; moving on is the sign that the exit was
  // reached.
  ASSERT_TRUE(tw_.StepUntil([&] { return gm->IsTransferring(); }, 2000)) << "the walk reaches the exit pad";
  EXPECT_EQ(point->HealsLeft, 0);
  EXPECT_EQ(point->SkillsLeft, 0);
  // The balance was the heal price plus the skill price times the number of skills, so ending at 0
  // means each was charged exactly once.
  EXPECT_EQ(Inv().GetUserItem(healCost.Type, healCost.UID)->Amount, 0);
  ASSERT_TRUE(Usr().ArcadeUserData.has_value());
  EXPECT_FLOAT_EQ(Usr().ArcadeUserData->HPPercent, 1.0f) << "healed in full before moving on";
  EXPECT_EQ(Usr().ArcadeUserData->UnselectedSkills, skills) << "the bought choices travel as owed ones";
  // The walking display is local to this test; the fixture's own goes back in before it is
  // destroyed.
  QV::ICombatHud::Install(&hud);
}

}  // namespace
