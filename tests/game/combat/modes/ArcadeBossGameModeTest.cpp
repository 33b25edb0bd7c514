// The arcade's boss stage with the application instance: the boss joins the stage's own opponents
// under a UID none of them has and is found by that role (enlarged, asleep, woken by the player);
// the stage played to a win ends the chapter ("ArcadeBest" 0, home to the lobby) and to a loss
// leaves the position alone; every participant keeps its own statistics; the skill pad sells one
// more skill choice for 25 "HARD".

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Template.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "framework/pool/TheObjectPool.h"
#include "game/combat/CombatLayers.h"
#include "game/combat/CombatPawnFactory.h"
#include "game/combat/CombatTemplates.h"
#include "game/combat/CombatTestSupport.h"
#include "game/combat/arena/BossTriggerPoint.h"
#include "game/combat/arena/SupplyPointTriggerEnter.h"
#include "game/combat/health/Health.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/modes/ArcadeBossGameMode.h"
#include "game/combat/pawns/CombatPawn.h"
#include "game/combat/pawns/CombatPawnController.h"
#include "game/combat/setup/GameModeSelector.h"
#include "game/combat/supply/SupplyPointTemplate.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/catalog/AllSkillsSO.h"
#include "game/core/catalog/EffectsConfigSO.h"
#include "game/core/config/ArcadeCombatSettingsSO.h"
#include "game/core/config/ArcadeConfigSO.h"
#include "game/core/config/BossDuelCombatSettingsSO.h"
#include "game/core/config/ConfigTestSupport.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/ProfileTestSupport.h"
#include "game/core/profile/User.h"
#include "support/CaseName.h"
#include "support/TestWorld.h"

namespace {

using QV::ArcadeBossGameMode;
using QV::CombatPawn;
using QV::CombatPawnController;
using EResult = QV::CombatResult::EResult;

/// The end screen stays until the test leaves it; a revive offer is declined.
class StillHud : public QV::HeadlessCombatHud {
 public:
  int Walks = 0;
  // Does not call the base, whose end screen would go home by itself after its set time; the tests
  // call OnHomeClick when they are ready.
  void OnCombatEnd(const QV::CombatResult&, QV::ECombatMode) override { ++EndScreens; }
  void ShowSupplyPointWalk() override { ++Walks; }
};

// MaxAmount of 5 leaves room to take the same skill repeatedly.
QV::FSkill ActiveSkill(std::string uid) {
  QV::FSkill skill;
  skill.UID = std::move(uid);
  skill.bActive = true;
  skill.MaxAmount = 5;
  skill.Weight = 1;
  return skill;
}

// Builds a small arcade in memory: one difficulty with one chapter of three stages, the last of
// them the boss's. StartBossStage then creates the battle, so a test that wants other stage data
// or another balance has to change it before that call.
class ArcadeBossStage : public qvtest::GameFixture {
 protected:
  static constexpr int kStages = 3;

  ArcadeBossStage() {
    // The display is a member and so already exists here; it is installed ahead of any game mode
    // that will look for it.
    QV::ICombatHud::Install(&hud);
    instance = MakeInstance();
    instance->Usr->BeginPlay();
    instance->SelectedMode = QV::ECombatMode::ARCADE;
    Usr().ArcadeProgress = QV::ArcadeProgress{};
    // Starts at 2, neither empty nor 0, so a win that clears it and a loss that leaves it alone
    // can be told apart.
    engine::Prefs::SetInt(QV::ArcadeGameMode::kBestPref, 2);
    QV::CombatLayers::Setup();
    registry = engine::GameObject::Create("Configs")->AddComponent<QV::Configs>();
    registry->AllEffects = std::make_shared<QV::EffectsConfigSO>();
    // Two effects are enough: a full heal, and the one the boss arena's skill pad looks up by its
    // UID.
    registry->AllEffects->Data = {qvtest::MakeEffect("FullHeal", "DELTA_HP", 0.0f, {1.0f}),
                                  qvtest::MakeEffect(QV::BossFight::kSkillPadEffect, "ADD_SKILL", 0.0f, {1.0f})};
    // These assets are made directly in code, so OnEnable is called by hand, and only once their
    // lists are filled.
    registry->AllEffects->OnEnable();
    registry->AllSkills = std::make_shared<QV::AllSkillsSO>();
    registry->AllSkills->Skills = {ActiveSkill("X"), ActiveSkill("Y"), ActiveSkill("Z")};
    registry->AllSkills->OnEnable();
    stageSettings = std::make_shared<QV::ArcadeCombatSettingsSO>();
    stageSettings->ActiveMaxPlayers = {2, 2};
    stageSettings->MinHintTime = 0.0f;
    bossSettings = std::make_shared<QV::BossDuelCombatSettingsSO>();
    bossSettings->ActiveMaxPlayers = {2, 2};
    bossSettings->MinHintTime = 0.0f;
    // Differs from 1 so that the enlarged boss stands out: its scale has to read 2 where the
    // others read 1.
    bossSettings->BossScaleCoef = 2.0f;
    bossSettings->AILevelInterval = {1, 2};
    registry->Arcade = std::make_shared<QV::ArcadeConfigSO>();
    QV::Arcade difficulty;
    QV::ArcadeChapter chapter;
    // Stages 0 and 1 are plain and share one settings object; stage 2 has the BOSS sub-mode and
    // the boss's own settings.
    for (int i = 0; i < kStages; ++i) {
      QV::ArcadeCombat stage;
      stage.Players = {2, 2};
      const bool bBoss = i == kStages - 1;
      stage.SubMode = bBoss ? QV::ECombatSubMode::BOSS : QV::ECombatSubMode::NONE;
      stage.CombatSettingsSO = bBoss ? QV::AssetRef<QV::CombatSettingsSO>(std::shared_ptr<QV::CombatSettingsSO>(bossSettings))
                                     : QV::AssetRef<QV::CombatSettingsSO>(std::shared_ptr<QV::CombatSettingsSO>(stageSettings));
      chapter.Combats.push_back(stage);
    }
    difficulty.Chapters.push_back(chapter);
    registry->Arcade->AllDifficulties.push_back(difficulty);
    engine::GameObject* poolObject = engine::GameObject::Create("ObjectPool");
    // Kept inactive until its pools are described, so that activation finds them filled in.
    poolObject->SetActive(false);
    QV::CombatTemplates::DescribePools(*poolObject->AddComponent<HBPlugin::TheObjectPool>(), nullptr, 2);
    poolObject->SetActive(true);
    QV::RegisterSupplyPointTemplate(engine::AssetRegistry::Of(tw_.World()));
  }
  // Runs before the members are destroyed, so the static display pointer is cleared while the
  // display still exists and the base fixture's teardown cannot reach a dead one.
  ~ArcadeBossStage() override { QV::ICombatHud::Install(nullptr); }

  // Returns a reference into the registry, so a test can edit the stage before the mode reads it.
  QV::ArcadeCombat& BossStageRecord() { return registry->Arcade->AllDifficulties[0].Chapters[0].Combats.back(); }

  /// The chapter's boss stage with its pads, every participant of its start data spawned (each
  /// with `hp` hit points) and the battle running.
  void StartBossStage(int hp = 100) {
    // The position in the progress is what selects the stage; index 2 is the boss's.
    Usr().ArcadeProgress->CombatIndex = kStages - 1;
    // The pad and the wake trigger are in the world before the mode, which is not handed them and
    // has to find them itself.
    pad = engine::GameObject::Create("SkillPad")->AddComponent<QV::SupplyPointTriggerEnter>();
    pad->MyType = QV::EPointType::SKILL;
    wake = engine::GameObject::Create("BossTrigger")->AddComponent<QV::BossTriggerPoint>();
    gm = engine::GameObject::Create("GameMode")->AddComponent<ArcadeBossGameMode>();
    // The start data is read just below, so the mode must have begun. ASSERT macros return from
    // the enclosing function, which is why this helper returns void.
    ASSERT_TRUE(tw_.StepUntil([&] { return gm->HasBegun(); }, 10));
    std::vector<CombatPawnController*> controllers;
    // Spawning from the start data, and not from a fixed list, brings in the boss with the UID and
    // team the mode gave it.
    for (const QV::FCombatPlayer& participant : gm->StartData().Players) {
      auto* controller = engine::GameObject::Create("Controller" + std::to_string(participant.UID))
                             ->AddComponent<CombatPawnController>();
      QV::PawnSetup setup;
      setup.Player.UID = participant.UID;
      setup.Player.TeamID = participant.TeamID;
      // Spaced by UID: 0, 6 and 12 along x for three participants, so that no two start in the
      // same place.
      setup.Position = glm::vec3(6.0f * static_cast<float>(participant.UID), 0.0f, 0.0f);
      // Shorter than the second that Kill waits, so a death has played out when Kill returns.
      setup.DisableAfterDeathDelay = 0.5f;
      setup.MaxHP = hp;
      ASSERT_NE(QV::CombatPawnFactory::Spawn(setup, *controller), nullptr);
      controllers.push_back(controller);
    }
    // Handed over together once each controller has its pawn; this call is what sets the battle
    // running.
    gm->OnCombatInitialize(controllers);
    ASSERT_TRUE(gm->CState.bRunning);
  }

  /// Skill choices the player has had: the skills taken and the ones still owed.
  static int Choices(const CombatPawnController& Controller) {
    // Adding both parts makes the count independent of whether a choice was already made: one
    // bought choice adds 1 as an owed choice or 1 as a skill taken.
    int count = Controller.UnselectedSkills;
    for (const auto& [uid, times] : Controller.SkillsTable) count += times;
    return count;
  }

  // Null for an unknown UID and for a controller without a pawn. Callers that dereference the
  // result use UIDs known to be spawned.
  CombatPawn* Pawn(int uid) {
    CombatPawnController* c = gm->GetController(uid);
    return c != nullptr ? c->Pawn() : nullptr;
  }
  /// `killer` deals the victim a fatal hit; the death plays out.
  void Kill(int victim, int killer) {
    // Far more than the 100 hit points a pawn has by default. The killer's UID goes along with the
    // damage because the statistics credit the kill to it.
    Pawn(victim)->Health->DeltaHP(-100000, killer);
    tw_.AdvanceSeconds(1.0);
  }

  StillHud hud;
  QV::QVGameInstance* instance = nullptr;
  QV::Configs* registry = nullptr;
  std::shared_ptr<QV::ArcadeCombatSettingsSO> stageSettings;
  std::shared_ptr<QV::BossDuelCombatSettingsSO> bossSettings;
  // This and the two pointers below are null until StartBossStage creates the objects.
  QV::SupplyPointTriggerEnter* pad = nullptr;
  QV::BossTriggerPoint* wake = nullptr;
  ArcadeBossGameMode* gm = nullptr;
};

// PlayersAtOnce goes into the stage record as both ends of its player range, which fixes the
// number of participants.
struct BossUIDCase {
  std::string Label;
  int PlayersAtOnce;
  int ExpectedBossUID;
};

class ArcadeBossUID : public ArcadeBossStage, public testing::WithParamInterface<BossUIDCase> {};

TEST_P(ArcadeBossUID, TheBossHasAUIDOfItsOwnAndIsTheOneEnlargedAndAsleep) {
  // Has to come before the stage starts, because the start data is built from this record.
  BossStageRecord().Players = {GetParam().PlayersAtOnce, GetParam().PlayersAtOnce};
  StartBossStage();
  const auto& players = gm->StartData().Players;
  ASSERT_EQ(static_cast<int>(players.size()), GetParam().PlayersAtOnce + 1) << "the stage's participants and the boss";
  // A set drops duplicates, so equal sizes mean that each UID is distinct.
  std::set<int> uids;
  for (const QV::FCombatPlayer& p : players) uids.insert(p.UID);
  EXPECT_EQ(uids.size(), players.size()) << "no two participants share a UID";
  EXPECT_EQ(players.back().UID, GetParam().ExpectedBossUID) << "the boss comes last";
  EXPECT_EQ(gm->Fight().BossUID, GetParam().ExpectedBossUID);
  EXPECT_EQ(gm->Fight().BossPawn(), Pawn(GetParam().ExpectedBossUID));
  EXPECT_EQ(gm->StartData().ActiveMaxPlayers.x, GetParam().PlayersAtOnce + 1) << "the boss fights at once";
  // Gives the battle time to run, so the check also shows that the boss does not wake by itself.
  tw_.AdvanceSeconds(1.5);
  for (const QV::FCombatPlayer& p : players) {
    SCOPED_TRACE("UID " + std::to_string(p.UID));
    const bool bBoss = p.UID == GetParam().ExpectedBossUID;
    EXPECT_FLOAT_EQ(Pawn(p.UID)->GetTransform().LocalScale().x, bBoss ? 2.0f : 1.0f);
    EXPECT_EQ(gm->GetController(p.UID)->bActive, !bBoss) << "only the boss waits for the wake trigger";
  }
  // Raises the trigger's event with the player's own collider, as if the player had walked in; no
  // movement is simulated.
  wake->EventOnBossWake.Raise(*Pawn(0)->ColliderTrigger);
  EXPECT_TRUE(gm->GetController(GetParam().ExpectedBossUID)->bActive);
}

// The boss's UID follows the number of stage participants: with two, UIDs 0 and 1 are taken and it
// gets 2; with the player alone it gets 1.
INSTANTIATE_TEST_SUITE_P(StageRecords, ArcadeBossUID,
                         testing::Values(BossUIDCase{"shipped two at once", 2, 2},
                                         BossUIDCase{"the player alone", 1, 1},
                                         BossUIDCase{"three at once", 3, 3}),
                         [](const testing::TestParamInfo<BossUIDCase>& c) { return qvtest::CaseName(c.param.Label); });

// The opponent falls first, which must not end the battle; the boss's fall does. The chapter then
// counts as complete, so leaving the end screen leads to the lobby and not to a supply point.
TEST_F(ArcadeBossStage, AWinEndsTheChapterClearsTheBestAndHomeGoesToTheLobby) {
  StartBossStage();
  EXPECT_EQ(gm->Mode(), QV::ECombatMode::ARCADE);
  const int boss = gm->Fight().BossUID;
  wake->EventOnBossWake.Raise(*Pawn(0)->ColliderTrigger);
  Kill(1, boss);
  EXPECT_FALSE(gm->HasEnded()) << "the boss is still up";
  Kill(boss, 0);
  ASSERT_TRUE(gm->HasEnded());
  EXPECT_EQ(gm->CState.CResult->Result, EResult::WIN);
  // The position moves from 2 to 3, one past the last stage's index, and that is how a finished
  // chapter is recorded.
  EXPECT_EQ(Usr().ArcadeProgress->CombatIndex, kStages) << "the stage's win advances the campaign";
  EXPECT_EQ(engine::Prefs::GetInt(QV::ArcadeGameMode::kBestPref, -1), 0) << "the chapter is complete";
  // Waits before checking, so that a supply point being built in the background would have time to
  // appear.
  tw_.AdvanceSeconds(0.5);
  EXPECT_EQ(gm->SPComp.Get(), nullptr) << "no supply point after the chapter's last stage";
  gm->OnHomeClick();
  tw_.AdvanceSeconds(1.0);
  EXPECT_EQ(hud.Walks, 0);
  EXPECT_EQ(instance->LastRequestedScene(), QV::QVGameInstance::kLobbyScene);
}

TEST_F(ArcadeBossStage, ALossLeavesThePositionAndTheBestAndHomeGoesToTheLobby) {
  StartBossStage();
  const int boss = gm->Fight().BossUID;
  wake->EventOnBossWake.Raise(*Pawn(0)->ColliderTrigger);
  Kill(0, boss);
  // The defeat is not final at once: the revive offer is answered some frames later, and the loss
  // stands only after it is declined.
  tw_.AdvanceSeconds(2.0);
  ASSERT_TRUE(gm->HasEnded());
  EXPECT_EQ(gm->CState.CResult->Result, EResult::LOSE);
  EXPECT_GE(hud.RevivesOffered, 1) << "the arcade always offers a revive";
  EXPECT_EQ(Usr().ArcadeProgress->CombatIndex, kStages - 1);
  // Still the value the constructor stored.
  EXPECT_EQ(engine::Prefs::GetInt(QV::ArcadeGameMode::kBestPref, -1), 2);
  gm->OnHomeClick();
  tw_.AdvanceSeconds(1.0);
  EXPECT_EQ(instance->LastRequestedScene(), QV::QVGameInstance::kLobbyScene);
}

TEST_F(ArcadeBossStage, TheBossAndTheStagesOpponentKeepTheirOwnStatistics) {
  StartBossStage();
  const int boss = gm->Fight().BossUID;
  // The rest of the test means something only if the boss and the opponent have different UIDs.
  ASSERT_NE(boss, 1);
  wake->EventOnBossWake.Raise(*Pawn(0)->ColliderTrigger);
  // Under one shared UID this would be a death by its own hand: no kill for anyone.
  Kill(1, boss);
  Kill(boss, 0);
  ASSERT_TRUE(gm->HasEnded());
  const auto& data = gm->CState.CStatistics.Data;
  // The map is read with at(), which throws for a missing key, so presence is asserted first.
  ASSERT_TRUE(data.contains(1));
  ASSERT_TRUE(data.contains(boss));
  // Each of the two kills is credited once: the boss's for the opponent, the player's for the
  // boss. The opponent scores none.
  EXPECT_EQ(data.at(boss).Kills, 1);
  EXPECT_EQ(data.at(1).Kills, 0);
  EXPECT_EQ(data.at(0).Kills, 1);
  // The stage's opponent fell first, third of three; the boss's later place does not overwrite it.
  EXPECT_EQ(data.at(1).Place, 3);
  EXPECT_EQ(gm->CState.CResult->PlayerStats.Place, 1);
}

// Hard replaces the profile's starting balance; whether 25 can be paid from it decides bBought.
struct PadCase {
  std::string Label;
  int Hard;
  bool bBought;
};

class ArcadeBossSkillPad : public ArcadeBossStage, public testing::WithParamInterface<PadCase> {};

TEST_P(ArcadeBossSkillPad, SellsOneMoreSkillChoiceForTwentyFiveHard) {
  const PadCase& c = GetParam();
  Inv().GetUserItem("Resource", "HARD")->Amount = c.Hard;
  StartBossStage();
  CombatPawnController* player = gm->GetController(0);
  // Counted before the pad is touched, because the player may already have had choices since the
  // battle began.
  const int before = Choices(*player);
  pad->EventOnTriggerEnter.Raise(QV::EPointType::SKILL, *Pawn(0)->ColliderTrigger);
  tw_.AdvanceSeconds(0.5);
  EXPECT_EQ(hud.SkillOffers, 1);
  EXPECT_EQ(gm->Fight().SkillsEffect.UID, QV::BossFight::kSkillPadEffect) << "the catalogue's bonus skill choice";
  // 30 becomes 5 and 25 becomes 0, while 20 is short of the price and stays 20.
  EXPECT_EQ(Inv().GetUserItem("Resource", "HARD")->Amount, c.bBought ? c.Hard - 25 : c.Hard);
  EXPECT_EQ(gm->Fight().bSelected, c.bBought);
  // A sale switches the pad off; after a refusal it stays up.
  EXPECT_EQ(pad->Owner().ActiveSelf(), !c.bBought);
  EXPECT_EQ(Choices(*player) - before, c.bBought ? 1 : 0) << "one more skill choice, made or owed";
}

INSTANTIATE_TEST_SUITE_P(Balances, ArcadeBossSkillPad,
                         testing::Values(PadCase{"thirty hard", 30, true}, PadCase{"exactly the price", 25, true},
                                         PadCase{"twenty hard", 20, false}),
                         [](const testing::TestParamInfo<PadCase>& c) { return qvtest::CaseName(c.param.Label); });

// Follows the route from mode and sub-mode to template name, address, loaded template and made
// object, for both kinds of arcade stage.
TEST(ArcadeBossTemplate, TheBossStageTemplateMakesTheBossStageAndThePlainOneAPlainStage) {
  qvtest::TestWorld tw;
  engine::AssetRegistry& assets = engine::AssetRegistry::Of(tw.World());
  QV::RegisterBattleTemplates(assets);
  for (const QV::ECombatSubMode sub : {QV::ECombatSubMode::BOSS, QV::ECombatSubMode::NONE}) {
    const std::string name = QV::GameModeSelector::TemplateName(QV::ECombatMode::ARCADE, sub);
    SCOPED_TRACE(name);
    auto handle = assets.LoadAsync<engine::Template>(QV::GameModeSelector::TemplateAddress(name));
    ASSERT_TRUE(tw.StepUntil([&] { return handle.IsDone(); }, 10));
    ASSERT_NE(handle.Result(), nullptr) << "registered";
    // The holder is inactive, so the mode made under it can be inspected without starting a
    // battle.
    engine::GameObject* root = engine::GameObject::Create("Holder");
    root->SetActive(false);
    engine::GameObject* made = assets.Instantiate(*handle.Result(), root);
    ASSERT_NE(made, nullptr);
    auto* mode = made->GetComponentInChildren<QV::ArcadeGameMode>(true);
    ASSERT_NE(mode, nullptr);
    // Compared in both directions: the BOSS template must give the derived mode, and the plain
    // template must not.
    EXPECT_EQ(dynamic_cast<ArcadeBossGameMode*>(mode) != nullptr, sub == QV::ECombatSubMode::BOSS);
    EXPECT_EQ(mode->Mode(), QV::ECombatMode::ARCADE);
    // Removed at once, so the next pass starts without this one's objects.
    engine::DestroyImmediate(root);
  }
}

// The stage tests above supply their own effect; this one loads the shipped registry, so an entry
// missing from the real data is noticed.
TEST(ArcadeBossContent, TheShippedCatalogueHasTheSkillPadsEffectOfOneMoreSkillChoice) {
  qvtest::TestWorld tw;
  ASSERT_NE(qvtest::LoadRegistry(tw), nullptr);
  const QV::FEffect* effect = QV::Configs::GetEffect(QV::BossFight::kSkillPadEffect);
  ASSERT_NE(effect, nullptr) << "without it the boss arenas' skill pad sells nothing";
  EXPECT_EQ(effect->ImplUID, "ADD_SKILL");
  // Stops the test before the first value is read from an empty list.
  ASSERT_FALSE(effect->FVals.empty());
  EXPECT_FLOAT_EQ(effect->FVals[0], 1.0f);
}

}  // namespace
