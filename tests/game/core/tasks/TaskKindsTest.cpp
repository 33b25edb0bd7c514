/*
 * Checks how the task kinds turn game events into progress on their own task. The fixture starts a
 * game and subscribes its task master to the game's events; Run then has the factory make a kind
 * and begins it under that master. Tests cause events through the inventory, the loot box
 * controller or the instance's static calls, and read the progress with Done. A kind counts
 * between BeginPlay and EndPlay, so it must be running before the event is raised.
 */
#include <gtest/gtest.h>

#include <deque>

#include "framework/tasks/FTask.h"
#include "game/core/profile/ProfileTestSupport.h"
#include "game/core/tasks/CombatResultTask.h"
#include "game/core/tasks/DavudTaskFactory.h"
#include "game/core/tasks/DavudTaskMaster.h"

namespace {

using HBPlugin::FTask;
using HBPlugin::Item;
using QV::CombatResult;
using QV::ECombatMode;

class TaskKindsTest : public qvtest::GameFixture {
 protected:
  TaskKindsTest() {
    // The order matters: the instance is started, its master is fetched as the game's own type,
    // and the subscription follows, so that events pass through the master before any kind is run.
    QV::QVGameInstance* instance = MakeInstance();
    instance->StartUp();
    master_ = dynamic_cast<QV::DavudTaskMaster*>(instance->TMaster.Get());
    master_->SubstoGameEvents();
  }

  /// A running kind for a task of that condition and a target of 1000.
  HBPlugin::ATaskImplementation& Run(const char* implUid, const char* type, const char* uid) {
    // A deque leaves its earlier elements in place when it grows at the end, so kinds already
    // running can go on referring to their tasks.
    FTask& task = tasks_.emplace_back();
    task.UID = std::string(implUid) + "_" + uid;
    task.ImplUID = implUid;
    task.State = FTask::EState::IDLE;
    // Amount is the progress so far and MaxAmount the target. 1000 lies well above what any test
    // adds, so no task is completed on the way.
    task.Progress = Item(type, uid, 0, 1000);
    running_.push_back(QV::DavudTaskFactory().GetImplementation(task));
    running_.back()->BeginPlay(master_);
    return *running_.back();
  }
  static int Done(const HBPlugin::ATaskImplementation& kind) { return kind.CurrentTaskState->Progress->Amount; }

  static CombatResult Match(ECombatMode mode, CombatResult::EResult result, int kills) {
    CombatResult match;
    match.Mode = mode;
    match.Result = result;
    match.PlayerStats.Kills = kills;
    return match;
  }

  void TearDown() override {
    // Runs while the fixture's master still exists. Some tests have ended their kind already, so a
    // second EndPlay must do no harm.
    for (auto& kind : running_) kind->EndPlay();
  }

  QV::DavudTaskMaster* master_ = nullptr;
  std::deque<FTask> tasks_;
  std::vector<std::unique_ptr<HBPlugin::ATaskImplementation>> running_;
};

TEST_F(TaskKindsTest, ResourceTasksCountGainsAndSpendingOfTheirResource) {
  auto& receive = Run("ResReceive", "Resource", "SOFT");
  auto& spend = Run("ResSpend", "Resource", "HARD");
  auto& spendSoft = Run("ResSpend", "Resource", "SOFT");

  // Each kind follows one resource in one direction. The 30 HARD gained here do not count for the
  // SOFT receiver, and the 100 SOFT paid later do not lower its 250.
  Inv().Add(Item("Resource", "SOFT", 250, 0), false);
  Inv().Add(Item("Resource", "HARD", 30, 0), false);
  Item remained;
  ASSERT_TRUE(Inv().PayItem(Item("Resource", "HARD", 30, 0), remained));
  ASSERT_TRUE(Inv().PayItem(Item("Resource", "SOFT", 100, 0), remained));

  EXPECT_EQ(Done(receive), 250);
  EXPECT_EQ(Done(spend), 30);
  EXPECT_EQ(Done(spendSoft), 100);
}

TEST_F(TaskKindsTest, ResourceTaskWithoutTargetNeverCounts) {
  auto& receive = Run("ResReceive", "Resource", "SOFT");
  // The target is taken away after BeginPlay, so the kind has to look at it when the gain arrives
  // and not just when it starts.
  receive.CurrentTaskState->Progress->MaxAmount = 0;
  Inv().Add(Item("Resource", "SOFT", 250, 0), false);
  EXPECT_EQ(Done(receive), 0);
}

TEST_F(TaskKindsTest, CombatResultCountsOnlyMatchesOfItsMode) {
  struct Case {
    const char* Type;
    const char* Uid;
    CombatResult Match;
    int Expected;
  };
  // Kills and played matches count in a defeat too, whereas "Win" needs a victory. A match of
  // another mode gives 0 whatever its result, and so does the unknown condition "Other" in the
  // right mode.
  const Case cases[] = {
      {"QM", "Kill", Match(ECombatMode::QUICK_MATCH, CombatResult::EResult::LOSE, 4), 4},
      {"QM", "Kill", Match(ECombatMode::ARCADE, CombatResult::EResult::WIN, 4), 0},
      {"QM", "Kill", Match(ECombatMode::BOSS_DUEL, CombatResult::EResult::WIN, 4), 0},
      {"QM", "Play", Match(ECombatMode::QUICK_MATCH, CombatResult::EResult::LOSE, 0), 1},
      {"QM", "Win", Match(ECombatMode::QUICK_MATCH, CombatResult::EResult::LOSE, 0), 0},
      {"QM", "Win", Match(ECombatMode::QUICK_MATCH, CombatResult::EResult::WIN, 0), 1},
      {"ARCADE", "Play", Match(ECombatMode::ARCADE, CombatResult::EResult::LOSE, 0), 1},
      {"ARCADE", "Kill", Match(ECombatMode::QUICK_MATCH, CombatResult::EResult::WIN, 3), 0},
      {"ARCADE", "Other", Match(ECombatMode::ARCADE, CombatResult::EResult::WIN, 3), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Type) + "/" + c.Uid + " mode " + QV::CombatModeName(c.Match.Mode));
    auto& kind = Run("CombatResult", c.Type, c.Uid);
    QV::QVGameInstance::OnCombatEndResult(c.Match);
    EXPECT_EQ(Done(kind), c.Expected);
    // Ended here so that the kinds of earlier rows do not hear the matches of later ones.
    kind.EndPlay();
  }
}

TEST_F(TaskKindsTest, UpgradesAndOpenedBoxesCount) {
  auto& upgrade = Run("UpgradePart", "Part", "Any");
  auto& open = Run("OpenBox", "LootBox", "Any");
  // Each upgrade counts as one, whatever the part's type or new level: two upgrades to level 2
  // give 2, not 4. Boxes count by number, so the single OpenBox call below gives 3.
  QV::QVGameInstance::OnMechPartUpgrade(Item("PartBase", "B_ONE", 0, 2));
  QV::QVGameInstance::OnMechPartUpgrade(Item("PartGun", "G_ONE", 0, 2));
  const HBPlugin::FLootBox* box = QV::QVGameInstance::I()->LBController->Data->GetBox("CommonBox");
  ASSERT_NE(box, nullptr);
  QV::QVGameInstance::I()->LBController->OpenBox(*box, 3);

  EXPECT_EQ(Done(upgrade), 2);
  EXPECT_EQ(Done(open), 3);
  // The opened boxes' rewards reached the inventory on the way.
  EXPECT_TRUE(tw_.Log().Contains("no lobby hub to show the reward of box CommonBox"));
}

TEST_F(TaskKindsTest, EndedKindStopsCounting) {
  auto& receive = Run("ResReceive", "Resource", "SOFT");
  receive.EndPlay();
  Inv().Add(Item("Resource", "SOFT", 250, 0), false);
  EXPECT_EQ(Done(receive), 0);
}

TEST_F(TaskKindsTest, FactoryMakesTheFiveKindsAndLeavesOthersToTheFramework) {
  QV::DavudTaskFactory factory;
  FTask task;
  // The ImplUID alone is changed between the calls. A null result is the factory's way of leaving
  // a kind to others, and an empty name gets it too.
  for (const char* uid : {"ResReceive", "ResSpend", "CombatResult", "UpgradePart", "OpenBox"}) {
    task.ImplUID = uid;
    EXPECT_NE(factory.GetImplementation(task), nullptr) << uid;
  }
  for (const char* uid : {"", "Unknown"}) {
    task.ImplUID = uid;
    EXPECT_EQ(factory.GetImplementation(task), nullptr) << uid;
  }
  EXPECT_EQ(master_->SaveKey(), "DavudTasks");
}

TEST_F(TaskKindsTest, ResourceKindUnderAForeignMasterLogsAndStaysIdle) {
  FTask task;
  task.ImplUID = "ResReceive";
  task.Progress = Item("Resource", "SOFT", 0, 10);
  auto kind = QV::DavudTaskFactory().GetImplementation(task);
  engine::GameObject* other = engine::GameObject::Create("Other");
  // A plain framework master is not the game's type, so the cast inside the kind fails. That has
  // to end in a log line, and EndPlay must still work on a kind that never got going.
  auto* foreign = other->AddComponent<HBPlugin::ATaskMaster>();
  kind->BeginPlay(foreign);
  EXPECT_TRUE(tw_.Log().Contains("Unable to cast Task Master to proper object type!"));
  kind->EndPlay();
}

}  // namespace
