// The tasks panel and the task road by taps: the countdown to the next UTC day, collecting a task,
// replacing a collected one, and claiming road rewards (lower levels are never forfeited, the last
// level restarts the road and still pays).

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../LobbyTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Button.h"
#include "framework/locale/Locale.h"
#include "framework/tasks/ATaskMaster.h"
#include "framework/utils/TimerFormat.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Stats.h"
#include "game/lobby/tasks/UITaskRoadDot.h"
#include "game/lobby/tasks/UITaskView.h"
#include "game/lobby/tasks/UITasksPanel.h"
#include "game/lobby/tasks/UITasksRoadmap.h"

namespace {

using HBPlugin::FTask;
using HBPlugin::Item;

// Opens the tasks panel in a lobby running on the game's own task and loot-box configs, taps rows
// and road dots, and compares labels, the live task data and the stored record. Each test starts
// the game at a chosen UTC time and, where needed, completes a task or adds road points before
// entering the lobby. A probe on the loot-box event gathers opened boxes and their resources in
// the fixture, so that road rewards can be told apart from box contents. The helpers build object
// paths from this prefix.
constexpr const char* kPanel = "Hub/Screens/TasksPanel/Window/";

// The result of TryCreate is dereferenced unchecked, so the arguments must form a real date and
// time.
engine::DateTime Utc(int y, int mo, int d, int h, int mi, int s) {
  return *engine::DateTime::TryCreate(y, mo, d, h, mi, s, 0, engine::DateTimeKind::Utc);
}

class TasksPanelTest : public qvtest::LobbyFixture {
 protected:
  /// The instance with the game's own tasks and loot-box catalogue, started at `utcNow`.
  void Start(engine::DateTime utcNow) {
    // The clock is set before the instance exists, so that start-up already sees the chosen day.
    tw_.WallClock().SetUtcNow(utcNow);
    auto boxes = LoadAsset<HBPlugin::LootBoxConfigSO>("config/economy/LootBoxes");
    auto tasks = LoadAsset<HBPlugin::TaskConfigSO>(QV::QVGameInstance::kTaskConfigAddress);
    QV::CreateGameInstance(false);
    QV::QVGameInstance* instance = QV::QVGameInstance::I();
    // The configs go in before StartUp, so that it runs with the real catalogue and tasks.
    instance->LBController->Data = boxes;
    instance->TMaster->AllTasks = tasks;
    configs_ = instance->Owner().AddComponent<QV::Configs>();
    // The lobby configs get their own copy of the catalogue, while the controller holds the loaded
    // object itself.
    configs_->LootBoxes = std::make_shared<HBPlugin::LootBoxConfigSO>(*boxes);
    instance->StartUp();
    QV::QVGameInstance::UpdateStats(QV::Stats::TotalBattles, 1, true);
    // Notes each opened box in order and sums its resources by UID. Box contents are not fixed by
    // the tests, so a balance check needs this sum to separate them from the road's own reward.
    Boxes().EventOnLootBoxOpenReward.Add(
        this, "probe", [this](const HBPlugin::FLootBox& box, int count, const std::vector<Item>& reward) {
          opened_.push_back(box.UID);
          (void)count;
          for (const Item& i : reward) {
            if (i.Type == "Resource") gained_[i.UID] += i.Amount;
          }
        });
  }
  HBPlugin::ATaskMaster& Master() { return *QV::QVGameInstance::I()->TMaster; }
  HBPlugin::AProgress& Road() { return *Master().SaveData->RewardRoad; }
  /// Makes the first task complete and saves, as a finished battle would.
  FTask& CompleteFirstTask() {
    // The reference points into the live list. Tests that compare against the task later take a
    // copy.
    FTask& task = Master().SaveData->Data.front();
    task.State = FTask::EState::COMPLETE;
    task.Progress->Amount = task.Progress->MaxAmount;
    Master().Save();
    return task;
  }
  // A failed ASSERT here returns from this helper only; the calling test goes on with the failure
  // recorded.
  void OpenTasks() { ASSERT_TRUE(PressWhenReady("Hub/Bottom/TasksButton")); }
  // Dereferences the lookup directly, so the lobby must have been entered first.
  QV::UITasksPanel& Panel() { return *ui_.Find(P("Hub/Screens/TasksPanel"))->GetComponent<QV::UITasksPanel>(); }
  std::string Row(int index) { return std::string(kPanel) + "Rows/Task" + std::to_string(index) + "/Inner/"; }
  std::string Dot(int index) { return std::string(kPanel) + "Road/Dots/Dot" + std::to_string(index) + "/"; }
  // Asks whether a tap would be accepted, without making it.
  bool CanPress(const std::string& path) { return ui_.CanPress(P(path)).Ok(); }
  nlohmann::ordered_json StoredTasks() { return qvtest::ReadStoredRecord(Master().SaveKey()); }

  QV::Configs* configs_ = nullptr;
  std::vector<std::string> opened_;
  std::map<std::string, int> gained_;
};

TEST_F(TasksPanelTest, CountdownToUtcMidnightThenTheNewDaysTasks) {
  Start(Utc(2026, 12, 27, 23, 59, 30));
  EnterLobby();
  const engine::DateTime created = Master().SaveData->Created;
  // Set a second time so that the panel opens with 30 seconds to midnight, whatever entering the
  // lobby did to the clock.
  tw_.WallClock().SetUtcNow(Utc(2026, 12, 27, 23, 59, 30));
  OpenTasks();
  const std::string label = std::string(kPanel) + "NewTasksIn";
  EXPECT_EQ(Label(label), Panel().NextInText + "\n" + HBPlugin::TimerFormat::ShortTime(30.0));
  tw_.AdvanceSeconds(10.0);
  EXPECT_EQ(Label(label), Panel().NextInText + "\n" + HBPlugin::TimerFormat::ShortTime(20.0));

  // The label stood at 20 seconds, so a jump of 20.5 is more than what was left. The 21 seconds of
  // stepping then give the panel time to notice the new day.
  tw_.WallClock().Advance(engine::TimeSpan::FromSeconds(20.5));
  tw_.AdvanceSeconds(21.0);
  EXPECT_GT(Master().SaveData->Created, created) << "the new day's list";
  // Compares the date alone; the time of day at which the list was made does not matter.
  EXPECT_EQ(Master().SaveData->Created.Date(), Utc(2026, 12, 28, 0, 0, 0));
  ASSERT_EQ(Panel().Views.size(), Master().SaveData->Data.size());
  // Rows are matched to live tasks by index and then compared by UID, so a row still showing
  // yesterday's task under the same index would fail.
  for (const auto& row : Panel().Views) {
    ASSERT_TRUE(row);
    const FTask* live = Master().FindTask(row->Task.Index);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(row->Task.UID, live->UID);
  }
  EXPECT_FALSE(Panel().IsPanelShown) << "the panel closes at midnight";
}

TEST_F(TasksPanelTest, CollectingAFinishedTaskAddsItsPointsAndSavesTheTasks) {
  Start(Utc(2026, 12, 27, 12, 0, 0));
  // A copy, so that the index and UID from before the claim stay at hand.
  const FTask task = CompleteFirstTask();
  EnterLobby();
  OpenTasks();
  // The forced task is the only claimable one, so the count goes from 1 here to 0 after the tap.
  EXPECT_EQ(Panel().CanClaimAmount, 1);
  const int32_t points = Road().CurrentAmount;
  ASSERT_TRUE(PressWhenReady(Row(task.Index) + "CollectButton"));
  // The reward's amount is added to the road as points, and the label must show the same sum.
  EXPECT_EQ(Road().CurrentAmount, points + task.Reward->Amount);
  EXPECT_EQ(Label(std::string(kPanel) + "Road/Points"), std::to_string(points + task.Reward->Amount));
  EXPECT_EQ(Label(Row(task.Index) + "Progress"), HBPlugin::Locale::GetText("SID_COMPLETED"));
  // A claimed row swaps its collect button for the advertisement button, which offers a
  // replacement.
  EXPECT_TRUE(Active(Row(task.Index) + "AdButton"));
  EXPECT_FALSE(Active(Row(task.Index) + "CollectButton"));
  EXPECT_EQ(Panel().CanClaimAmount, 0);

  tw_.RestartPrefs();
  const nlohmann::ordered_json record = StoredTasks();
  ASSERT_TRUE(record.contains("Data")) << record.dump();
  bool found = false;
  for (const auto& stored : record["Data"]) {
    if (stored["Index"] != task.Index) continue;
    found = true;
    EXPECT_EQ(stored["State"], static_cast<int>(FTask::EState::REWARD_CLAIMED));
  }
  EXPECT_TRUE(found);
}

// This test does not call MakeAds, unlike the next one, so the tap on the advertisement button has
// nothing to show. The row must keep its button and its task.
TEST_F(TasksPanelTest, AReplaceRefusedForWantOfAnAdvertisementCanBeTriedAgain) {
  Start(Utc(2026, 12, 27, 12, 0, 0));
  const FTask task = CompleteFirstTask();
  EnterLobby();
  OpenTasks();
  ASSERT_TRUE(PressWhenReady(Row(task.Index) + "CollectButton"));
  ASSERT_TRUE(PressWhenReady(Row(task.Index) + "AdButton"));
  // A few frames for a late change to the row to show itself before the checks.
  tw_.StepFrames(3);
  EXPECT_TRUE(Active(Row(task.Index) + "AdButton"));
  EXPECT_EQ(Master().FindTask(task.Index)->UID, task.UID) << "nothing replaced";
}

TEST_F(TasksPanelTest, AWatchedAdvertisementReplacesTheCollectedTask) {
  Start(Utc(2026, 12, 27, 12, 0, 0));
  // Called before the lobby opens; the test later ends the advertisement through ads_.
  MakeAds();
  const FTask task = CompleteFirstTask();
  EnterLobby();
  OpenTasks();
  ASSERT_TRUE(PressWhenReady(Row(task.Index) + "CollectButton"));
  ASSERT_TRUE(PressWhenReady(Row(task.Index) + "AdButton"));
  // The replacement is earned by watching to the end, not by the tap alone.
  ads_->WatchToEnd();
  tw_.StepFrames(30);
  // The replacement takes over the index of the collected task, so the same lookup and the same
  // row path lead to it.
  const FTask* fresh = Master().FindTask(task.Index);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->State, FTask::EState::IDLE);
  EXPECT_TRUE(Active(Row(task.Index) + "CollectButton"));
  EXPECT_FALSE(Active(Row(task.Index) + "AdButton"));
}

TEST_F(TasksPanelTest, ClaimingAHigherDotFirstGrantsTheLowerRewardsOnce) {
  Start(Utc(2026, 12, 27, 12, 0, 0));
  Road().ReportProgress(40);  // level 2 of the road (15 and 35 reached)
  ASSERT_EQ(Road().CurrentLevel, 2);
  EnterLobby();
  OpenTasks();
  // Read after the road points are added and before the claim, so the difference is what the claim
  // paid.
  const int32_t soft = Stored("SOFT");
  EXPECT_FALSE(CanPress(Dot(3) + "Button")) << "a level ahead";
  ASSERT_TRUE(PressWhenReady(Dot(2) + "Button"));
  // With no SOFT in the box, gained_ yields 0 and the claim must add exactly 150. If the box held
  // 30, the balance must rise by 180.
  EXPECT_EQ(Stored("SOFT"), soft + 150 + gained_["SOFT"]) << "level 1's reward";
  EXPECT_EQ(opened_, (std::vector<std::string>{"CommonBox"})) << "level 2's box, opened at once";
  // Starts at dot 0, so the start of the road counts as claimed along with levels 1 and 2.
  for (int i = 0; i <= 2; ++i) EXPECT_FALSE(CanPress(Dot(i) + "Button")) << "dot " << i << " is claimed";
  // Holds the highest claimed level, which is why one number covers the lower ones too.
  EXPECT_EQ(Road().ClaimedReward, 2);
}

TEST_F(TasksPanelTest, TheLastClaimRestartsTheRoadAndStillPays) {
  Start(Utc(2026, 12, 27, 12, 0, 0));
  Road().ReportProgress(170);
  // Levels count from 0, so the last one is the size minus one. The 170 points must be enough to
  // reach it.
  const int last = static_cast<int>(Master().AllTasks->RewardRoadConfig.Levels.size()) - 1;
  ASSERT_EQ(Road().CurrentLevel, last);
  // Claimed on the progress object itself, before the lobby opens, so that the tap pays for the
  // last level alone.
  Road().ClaimReward(last - 1);  // everything but the last level already taken
  EnterLobby();
  OpenTasks();
  ASSERT_TRUE(PressWhenReady(Dot(last) + "Button"));
  // The box must open even though the same claim resets the road.
  EXPECT_EQ(opened_, (std::vector<std::string>{"EpicBox"}));
  EXPECT_EQ(Road().CurrentLevel, 0) << "the road started again";
  // -1 stands for nothing claimed, since 0 is already a level.
  EXPECT_EQ(Road().ClaimedReward, -1);
  EXPECT_EQ(Panel().RewardRoad->CurrentViewIdx, 0);
}

}  // namespace
