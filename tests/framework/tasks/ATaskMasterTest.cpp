/*
 * Exercises a daily task list from end to end: making a list on a new UTC day, drawing targets and
 * rewards, counting progress, claiming, replacing, and what reaches storage. Start() puts an
 * ATaskMaster on a new game object and gives it a config and a CountFactory; events raised through
 * Happened() then reach the CountTask objects the factory made, which pass the amounts on to
 * UpdateProgress. Results are read both from the master's SaveData and, through Stored(), from the
 * preference store. The clock and any earlier record must be in place before Start(), because that
 * is when the master decides whether to keep the stored list or make a new one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/json/Json.h"
#include "engine/math/Random.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "framework/persistence/Persistence.h"
#include "framework/tasks/ATaskImplementation.h"
#include "framework/tasks/ATaskMaster.h"
#include "framework/tasks/TaskConfigSO.h"
#include "framework/tasks/TaskImplementationFactory.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::ATaskMaster;
using HBPlugin::FTask;
using HBPlugin::FUserTasks;
using HBPlugin::Item;
using HBPlugin::TaskConfigSO;
using EState = FTask::EState;
using EDifficulty = FTask::EDifficulty;

// The key under which the master itself keeps its list. Tests write and read records with it
// directly, so it has to match the master's own.
constexpr const char* kKey = "TaskMasterSaveKey";

// The month is fixed to May 2024, so cases differ only by day and time. The result is dereferenced
// at once, so the arguments must form a real date.
engine::DateTime Utc(int day, int hour, int minute = 0, int second = 0) {
  return *engine::DateTime::TryCreate(2024, 5, day, hour, minute, second, 0, engine::DateTimeKind::Utc);
}

/// A test event a task kind counts: (what happened, how much).
engine::Event<const std::string&, int>& Happened() {
  // One event is shared by all tests in the process. A handler left behind by one test would still
  // be called in the next, so every CountTask has to remove its own.
  static engine::Event<const std::string&, int> event;
  return event;
}

/// Counts Happened() events whose name is its task's Progress.UID.
class CountTask : public HBPlugin::ATaskImplementation {
 public:
  using ATaskImplementation::ATaskImplementation;
  // Static because the master owns the task objects and tests hold none of them. SetUp() puts both
  // counters back to zero.
  static inline int Begun = 0;
  static inline int Ended = 0;

  void ToggleSubscrptionToEvents(bool bSubscribe) override {
    if (bSubscribe) {
      ++Begun;
      // Added and removed under the same owner and name, so ending one task leaves the handlers of
      // the others in place.
      Happened().Add(this, "count", [this](const std::string& what, int amount) {
        // Every running CountTask hears every event, and the UID picks out the one it is meant
        // for. Progress is optional, so it is tested before it is read.
        if (CurrentTaskState->Progress && CurrentTaskState->Progress->UID == what) UpdateProgress(amount);
      });
    } else {
      ++Ended;
      Happened().Remove(this, "count");
    }
  }
};

class CountFactory : public HBPlugin::TaskImplementationFactory {
 public:
  // Kinds other than "Count" go to the base factory. That is how the task with the kind "Other"
  // ends up in the list without an implementation.
  std::unique_ptr<HBPlugin::ATaskImplementation> GetImplementation(FTask& InitialState) override {
    if (InitialState.ImplUID == "Count") return std::make_unique<CountTask>(InitialState);
    return TaskImplementationFactory::GetImplementation(InitialState);
  }
};

// In a prototype the two numbers of progress and reward are the bounds of a range to draw from. In
// a task of the list they are the amount done and the target.
FTask Prototype(const std::string& uid, EState state, Item progress, Item reward, const std::string& impl = "Count") {
  FTask task;
  task.UID = uid;
  task.ImplUID = impl;
  task.State = state;
  task.Progress = std::move(progress);
  task.Reward = std::move(reward);
  return task;
}

FTask Task(int index, const std::string& what, EState state, int done, int target, int points = 4,
           const std::string& impl = "Count") {
  FTask task = Prototype("T_" + what, state, Item("QM", what, done, target),
                         Item("Resource", "TASK_POINTS", points, points), impl);
  task.Index = index;
  task.Difficulty = EDifficulty::MEDIUM;
  return task;
}

std::shared_ptr<TaskConfigSO> MakeConfig() {
  auto config = std::make_shared<TaskConfigSO>();
  const Item points("Resource", "TASK_POINTS");
  // Two prototypes can be drawn at random, KILL and PLAY. HIDDEN is disabled and can enter a list
  // only by being named in the first pack.
  config->AllTasks = {
      Prototype("KILL", EState::IDLE, Item("QM", "Kill", 10, 11), Item("Resource", "TASK_POINTS", 5, 6)),
      Prototype("PLAY", EState::NEW, Item("QM", "Play", 3, 4), Item("Resource", "TASK_POINTS", 2, 3)),
      Prototype("HIDDEN", EState::DISABLED, Item("QM", "Win", 1, 2), Item("Resource", "TASK_POINTS", 1, 2)),
  };
  // Indexed by difficulty, each pair holding the multiplier for the target and then the one for
  // the reward. MEDIUM, for example, scales targets by 1.2 and rewards by 1.5.
  config->DifficultyMultipliers = {{1.0f, 1.0f}, {1.2f, 1.5f}, {1.5f, 2.0f}, {2.0f, 3.0f}};
  // One task is made for each entry, so an ordinary day has three.
  config->TasksDifficultiesBlueprint = {EDifficulty::EASY, EDifficulty::MEDIUM, EDifficulty::HARD};
  config->FirstTasksPack = {"HIDDEN", "MISSING", "PLAY"};
  config->RewardRoadConfig.Key = "TaskRoad";
  // The item that moves the road is the same one the tasks pay out, so claiming a task advances
  // the road by its points.
  config->RewardRoadConfig.ProgressItem = points;
  // Each level has the total at which it is reached and its reward. 12 points reach level 1, since
  // 10 <= 12 < 30, and 35 points reach level 2, the last.
  config->RewardRoadConfig.Levels = {
      {0, Item("Resource", "SOFT", 10, 0)}, {10, Item("Resource", "SOFT", 20, 0)}, {30, Item("LootBox", "RARE", 1, 0)}};
  // Builds the lookup tables from AllTasks. A test that changes a prototype's state afterwards
  // must call it again, or the old set of available tasks stays in use.
  config->OnEnable();
  return config;
}

class ATaskMasterTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fixed seed makes the random draws repeat from run to run.
    engine::Random::InitState(99);
    CountTask::Begun = 0;
    CountTask::Ended = 0;
    clock->SetUtcNow(Utc(10, 12));
  }

  /// The master as the application instance starts it (a new object, as after a restart).
  ATaskMaster& Start(std::shared_ptr<TaskConfigSO> config = nullptr) {
    // The old master goes first and at once, so its task kinds have left the shared event before
    // the new master adds its own.
    if (object != nullptr) engine::DestroyImmediate(object);
    object = engine::GameObject::Create("Game");
    ATaskMaster* master = object->AddComponent<ATaskMaster>();
    // The config has to be set before BeginPlay(), which loads the stored list or makes a new one
    // from it.
    master->AllTasks = config ? std::move(config) : MakeConfig();
    master->BeginPlay(std::make_unique<CountFactory>());
    return *master;
  }

  /// Stores a record as an earlier run would have left it.
  static void SaveRecord(std::vector<FTask> tasks, engine::DateTime created) {
    // The road is left null because it is no part of this record: its values are stored under keys
    // of their own, beginning with "TaskRoad".
    HBPlugin::Persistence::SaveEncrypted(kKey, FUserTasks{std::move(tasks), created, nullptr});
  }

  // Uses the master's own loader, so checks made through it see what was stored and not what the
  // running master holds in memory.
  static std::optional<FUserTasks> Stored() { return ATaskMaster::Load(kKey); }

  qvtest::TestWorld tw;
  std::shared_ptr<engine::FakeWallClock> clock = std::make_shared<engine::FakeWallClock>();
  // Has to be declared after clock, because members are initialised in order and this one takes
  // it.
  engine::ScopedWallClock scopedClock{clock};
  engine::ScopedPrefs prefs{std::make_shared<engine::MemoryPrefStore>()};
  engine::GameObject* object = nullptr;
};

TEST_F(ATaskMasterTest, TheVeryFirstDayUsesTheFirstPackAndKeepsItAtOnce) {
  // Nothing is stored yet, and this is what makes it the very first day: the list follows
  // FirstTasksPack instead of the blueprint.
  ATaskMaster& master = Start();
  ASSERT_TRUE(master.SaveData.has_value());
  const std::vector<FTask>& tasks = master.SaveData->Data;
  ASSERT_EQ(tasks.size(), 3u);
  EXPECT_EQ(tasks[0].UID, "HIDDEN") << "a disabled prototype may open the first day";
  EXPECT_TRUE(tasks[1].UID == "KILL" || tasks[1].UID == "PLAY") << "an unknown UID takes a random available one";
  EXPECT_EQ(tasks[2].UID, "PLAY");
  // All three are EASY, although the blueprint asks for MEDIUM and HARD in the last two places, so
  // the blueprint was not used.
  for (size_t i = 0; i < tasks.size(); ++i) {
    EXPECT_EQ(tasks[i].Index, static_cast<int>(i));
    EXPECT_EQ(tasks[i].Difficulty, EDifficulty::EASY);
    EXPECT_EQ(tasks[i].State, EState::NEW);
    EXPECT_EQ(tasks[i].Progress->Amount, 0);
  }
  EXPECT_EQ(master.SaveData->Created, Utc(10, 12));
  EXPECT_EQ(master.ActiveTasks.size(), 3u);
  ASSERT_TRUE(Stored().has_value()) << "a new list is saved when it is made";
  EXPECT_EQ(Stored()->Data, tasks);
}

// A new list is due at every UTC midnight, whatever the player's time zone.
struct DayCase {
  // Also becomes the last part of the test's name, so it may hold no spaces and has to differ from
  // case to case.
  const char* Name;
  engine::DateTime Created;
  engine::DateTime RestartAt;
  int LocalOffsetHours;
  bool Renewed;
  friend void PrintTo(const DayCase& c, std::ostream* out) { *out << c.Name; }
};

class TaskDayTest : public ATaskMasterTest, public testing::WithParamInterface<DayCase> {};

TEST_P(TaskDayTest, TheListIsRenewedOnlyOnALaterUtcDay) {
  const DayCase& c = GetParam();
  // Two tasks, where the blueprint makes three, so the size alone tells a kept list from a renewed
  // one.
  const std::vector<FTask> saved = {Task(0, "Kill", EState::IDLE, 1, 5), Task(1, "Play", EState::NEW, 0, 3)};
  SaveRecord(saved, c.Created);
  clock->SetUtcNow(c.RestartAt);
  // Must make no difference to the outcome. At +10 hours a list made at 10:00 UTC belongs to the
  // evening of the 10th and a restart at 15:00 UTC to 01:00 on the 11th, yet the UTC day is the
  // same and the list stays.
  clock->SetLocalOffset(engine::TimeSpan::FromHours(c.LocalOffsetHours));
  ATaskMaster& master = Start();
  if (c.Renewed) {
    EXPECT_EQ(master.SaveData->Created, c.RestartAt);
    ASSERT_EQ(master.SaveData->Data.size(), 3u) << "a normal day follows the blueprint";
    EXPECT_EQ(master.SaveData->Data[2].Difficulty, EDifficulty::HARD);
    EXPECT_EQ(Stored()->Created, c.RestartAt);
  } else {
    EXPECT_EQ(master.SaveData->Created, c.Created);
    EXPECT_EQ(master.SaveData->Data, saved);
  }
  EXPECT_EQ(tw.Log().Count("cannot be used"), 0) << "an old list is not a damaged one";
}

// The list is renewed only when the current UTC date is later than that of its creation. One
// created on the 12th is therefore kept on the 10th, as after a clock has been set back.
INSTANTIATE_TEST_SUITE_P(Days, TaskDayTest,
                         testing::Values(DayCase{"LastMinuteThenSameDay", Utc(10, 23, 59), Utc(10, 23, 59, 59), 0,
                                                 false},
                                         DayCase{"LastMinuteThenMidnight", Utc(10, 23, 59), Utc(11, 0, 0, 0), 0, true},
                                         DayCase{"MidnightThenLastSecond", Utc(10, 0), Utc(10, 23, 59, 59), 0, false},
                                         DayCase{"DaysLater", Utc(10, 8), Utc(13, 8), 0, true},
                                         DayCase{"CreatedInTheFuture", Utc(12, 8), Utc(10, 8), 0, false},
                                         DayCase{"LocalDayChangedButNotUtc", Utc(10, 10), Utc(10, 15), 10, false},
                                         DayCase{"UtcDayChangedButNotLocal", Utc(10, 20), Utc(11, 1), -5, true}),
                         [](const testing::TestParamInfo<DayCase>& param) { return param.param.Name; });

// Targets and rewards: max(1, round-to-even(multiplier * draw)) in single precision.
struct GenerationCase {
  const char* Name;
  float TargetMultiplier;
  float RewardMultiplier;
  int TargetLo, TargetHi, RewardLo, RewardHi;
  int Target, Reward;
  friend void PrintTo(const GenerationCase& c, std::ostream* out) { *out << c.Name; }
};

class TaskGenerationTest : public ATaskMasterTest, public testing::WithParamInterface<GenerationCase> {};

TEST_P(TaskGenerationTest, ScalesTheDrawnRangesByTheDifficulty) {
  const GenerationCase& c = GetParam();
  auto config = MakeConfig();
  // Only the entry for HARD has values. Reading either of the others would turn each result into
  // the floor of 1, which the cases expecting more would show.
  config->DifficultyMultipliers = {{0, 0}, {0, 0}, {c.TargetMultiplier, c.RewardMultiplier}};
  ATaskMaster& master = Start(config);
  // The prototype need not be part of the config: GenerateTask() takes everything it draws from
  // the object it is given.
  const FTask prototype = Prototype("P", EState::IDLE, Item("QM", "Kill", c.TargetLo, c.TargetHi),
                                    Item("Resource", "TASK_POINTS", c.RewardLo, c.RewardHi));
  const auto task = master.GenerateTask(&prototype, EDifficulty::HARD, 7);
  ASSERT_TRUE(task.has_value());
  // A new task has done nothing yet, and its target stands in the second number. The reward holds
  // the same amount in both.
  EXPECT_EQ(*task->Progress, Item("QM", "Kill", 0, c.Target));
  EXPECT_EQ(*task->Reward, Item("Resource", "TASK_POINTS", c.Reward, c.Reward));
  EXPECT_EQ(task->Index, 7);
  EXPECT_EQ(task->State, EState::NEW);
  EXPECT_EQ(task->Difficulty, EDifficulty::HARD);
  EXPECT_EQ(task->UID, "P");
}

INSTANTIATE_TEST_SUITE_P(Rounding, TaskGenerationTest,
                         testing::Values(GenerationCase{"Hard", 1.5f, 2.0f, 10, 11, 5, 6, 15, 10},
                                         GenerationCase{"NeverBelowOne", 0.1f, 0.1f, 3, 4, 3, 4, 1, 1},
                                         GenerationCase{"HalfRoundsDownToEven", 0.5f, 0.5f, 5, 6, 5, 6, 2, 2},
                                         GenerationCase{"HalfRoundsUpToEven", 0.5f, 0.5f, 7, 8, 7, 8, 4, 4},
                                         GenerationCase{"EqualBoundsTakeTheBound", 1.0f, 1.0f, 8, 8, 6, 6, 8, 6}),
                         [](const testing::TestParamInfo<GenerationCase>& param) { return param.param.Name; });

TEST_F(ATaskMasterTest, DrawsNeverReachTheUpperBoundOfAPrototypeRange) {
  auto config = MakeConfig();
  config->DifficultyMultipliers.resize(3);  // none for VERY_HARD
  ATaskMaster& master = Start(config);
  const FTask prototype =
      Prototype("P", EState::IDLE, Item("QM", "Kill", 10, 20), Item("Resource", "TASK_POINTS", 1, 4));
  std::set<int> targets;
  std::set<int> rewards;
  // Enough seeds for each of the ten possible targets to turn up at least once. Their smallest,
  // their largest and their count together show that exactly 10 to 19 are drawn.
  for (uint32_t seed = 0; seed < 400; ++seed) {
    engine::Random::InitState(seed);
    const FTask task = *master.GenerateTask(&prototype, EDifficulty::EASY, 0);
    targets.insert(task.Progress->MaxAmount);
    rewards.insert(task.Reward->Amount);
  }
  EXPECT_EQ(*targets.begin(), 10);
  EXPECT_EQ(*targets.rbegin(), 19);
  EXPECT_EQ(targets.size(), 10u);
  EXPECT_EQ(rewards, (std::set<int>{1, 2, 3}));
  // A null prototype gives no task and one error in the log.
  EXPECT_FALSE(master.GenerateTask(nullptr, EDifficulty::EASY, 0).has_value());
  EXPECT_EQ(tw.Log().Count("Unable to generate task!", engine::LogLevel::Error), 1);
  const auto noMultiplier = master.GenerateTask(&prototype, EDifficulty::VERY_HARD, 0);
  EXPECT_EQ(noMultiplier->Progress->MaxAmount, 1) << "a missing multiplier is (0, 0), and 1 is the floor";
}

TEST_F(ATaskMasterTest, WithoutAvailablePrototypesADayHasNoTasksAndIsTriedAgainNextStart) {
  auto config = MakeConfig();
  for (FTask& prototype : config->AllTasks) prototype.State = EState::DISABLED;
  config->TasksDifficultiesBlueprint.push_back(EDifficulty::EASY);
  // Needed after the states were changed, since the set of available tasks is built here.
  config->OnEnable();
  // A record from the day before makes a new list due while not being the very first day, whose
  // pack could still use a disabled prototype.
  SaveRecord({Task(0, "Kill", EState::IDLE, 0, 5)}, Utc(9, 12));
  ATaskMaster& master = Start(config);
  EXPECT_TRUE(master.SaveData->Data.empty());
  EXPECT_EQ(tw.Log().Count("Unable to generate"), 0) << "nothing is logged per place";
  EXPECT_EQ(Stored()->Created, Utc(9, 12)) << "an empty list is not kept";
  // Storage still holds the list of the 9th, so this start finds a new one due again. Keeping the
  // empty list would have left the player without tasks until the next day.
  ATaskMaster& again = Start(config);
  EXPECT_EQ(again.SaveData->Created, Utc(10, 12)) << "a new list is attempted";

  // Unlike a lack of prototypes, a blueprint without any places is reported as an error.
  config->TasksDifficultiesBlueprint.clear();
  SaveRecord({}, Utc(9, 12));
  Start(config);
  EXPECT_EQ(tw.Log().Count("Unable to generate new tasks!", engine::LogLevel::Error), 1);
}

class ATaskMasterRunningTest : public ATaskMasterTest {
 protected:
  void SetUp() override {
    ATaskMasterTest::SetUp();
    // Holds tasks that are NEW, IDLE, COMPLETE and REWARD_CLAIMED, and one of an unknown kind. The
    // record was made at 06:00 on the day the clock shows, so the master keeps it. Each index
    // equals the position in the list, which lets tests compare TaskAt(i) with Stored()->Data[i].
    SaveRecord(
        {Task(0, "A", EState::NEW, 3, 5), Task(1, "B", EState::IDLE, 0, 2), Task(2, "C", EState::COMPLETE, 2, 2, 12),
         Task(3, "D", EState::REWARD_CLAIMED, 1, 1), Task(4, "E", EState::IDLE, 0, 9, 4, "Other")},
        Utc(10, 6));
    // Points to the first master only. A test that calls Start() again must go on with the
    // reference it returns, since the object behind this pointer has been destroyed.
    master = &Start();
  }

  // Dereferences the result of FindTask() without a check, so the index must be one from the list,
  // 0 to 4.
  FTask& TaskAt(int index) { return *master->FindTask(index); }

  ATaskMaster* master = nullptr;
};

TEST_F(ATaskMasterRunningTest, OnlyNewAndIdleTasksRunAnImplementation) {
  EXPECT_EQ(master->ActiveTasks.size(), 2u) << "A and B; C and D are done, E's kind is unknown";
  EXPECT_EQ(CountTask::Begun, 2);
  // The event reaches the handlers of A and B, but its name matches neither of them.
  Happened().Raise("E", 4);
  EXPECT_EQ(TaskAt(4).Progress->Amount, 0) << "a task without an implementation never advances";
}

TEST_F(ATaskMasterRunningTest, ProgressIsCountedRaisedAndSavedAtOnce) {
  std::vector<std::pair<int, int>> raised;
  master->EventTaskProgress.Add(this, "seen",
                                [&](const FTask& task) { raised.emplace_back(task.Index, task.Progress->Amount); });
  // A starts at 3 of 5, so this takes it to 1. The event is raised outside a frame, and the change
  // is therefore saved immediately instead of waiting for a frame to end.
  Happened().Raise("A", -2);
  EXPECT_EQ(tw.Log().Count("Negative progress? Is it right?", engine::LogLevel::Error), 1);
  EXPECT_EQ(TaskAt(0).Progress->Amount, 1) << "a negative delta is still applied";
  EXPECT_EQ(Stored()->Data[0].Progress->Amount, 1) << "saved without waiting for another save";

  // 1 + 4 = 5 reaches the target. The task passes from NEW to COMPLETE without having been shown.
  Happened().Raise("A", 4);
  EXPECT_EQ(TaskAt(0).State, EState::COMPLETE) << "NEW may go straight to COMPLETE";
  Happened().Raise("A", 3);
  EXPECT_EQ(TaskAt(0).Progress->Amount, 8) << "a complete task keeps counting while it runs";
  EXPECT_EQ(raised, (std::vector<std::pair<int, int>>{{0, 1}, {0, 5}, {0, 8}}));
  EXPECT_EQ(Stored()->Data[0].State, EState::COMPLETE);
  EXPECT_EQ(Stored()->Data[0].Progress->Amount, 8);

  ATaskMaster& restarted = Start();
  // Only B is left running, so counting beyond the target lasts no longer than the session in
  // which the task was completed.
  EXPECT_EQ(restarted.ActiveTasks.size(), 1u) << "after a restart a complete task gets no implementation";
}

// A battle raises progress in bursts (each hit, each kill). However many events a frame raises,
// in whichever part of it, the store is written once, when the frame's updates are over, and a
// restart after that frame finds all of it.
TEST_F(ATaskMasterRunningTest, ProgressDuringAFrameIsWrittenOnceWhenTheFrameEnds) {
  // The store is needed in its own type, as the tests count its saves and ask it for a copy as it
  // would be after a restart.
  auto store = std::dynamic_pointer_cast<engine::MemoryPrefStore>(engine::Prefs::Get());
  ASSERT_NE(store, nullptr);
  const std::pair<const char*, engine::FramePhase> phases[] = {{"input", engine::FramePhase::Input},
                                                               {"trigger pass", engine::FramePhase::Physics},
                                                               {"tweens", engine::FramePhase::Tweens}};
  for (const auto& [name, phase] : phases) {
    SCOPED_TRACE(name);
    const int before = store->SaveCount();
    // Taken anew for each phase because progress adds up: B goes from 0 to 5, 10 and 15. Its
    // target is 2, so it completes in the first burst and still counts in the later ones.
    const int32_t amountBefore = TaskAt(1).Progress->Amount;
    // Proves that the checks inside the system were made. If the phase never ran, they would be
    // skipped without failing.
    bool ran = false;
    const int burst = tw.World().AddSystem(phase, [&] {
      for (int i = 0; i < 5; ++i) Happened().Raise("B", 1);
      EXPECT_EQ(TaskAt(1).Progress->Amount, amountBefore + 5) << "counted at once";
      EXPECT_TRUE(master->HasProgressToSave());
      EXPECT_EQ(store->SaveCount(), before) << "nothing written in the middle of the frame";
      ran = true;
    });
    tw.Step();
    // Removed before the second step below, which has to be a frame without progress.
    tw.World().RemoveSystem(burst);
    ASSERT_TRUE(ran);
    EXPECT_EQ(store->SaveCount(), before + 1);
    EXPECT_FALSE(master->HasProgressToSave());
    EXPECT_FALSE(store->HasUnsavedChanges());
    {
      // What a process killed between this frame and the next leaves.
      engine::ScopedPrefs restarted(store->Restarted());
      // Within this block Stored() reads the restarted copy, which holds what was saved and
      // nothing that was only in memory.
      ASSERT_TRUE(Stored().has_value());
      EXPECT_EQ(Stored()->Data[1].Progress->Amount, amountBefore + 5);
    }
    tw.Step();
    EXPECT_EQ(store->SaveCount(), before + 1) << "a frame without progress writes nothing";
  }
}

// Whatever writes the record during the frame takes the waiting progress with it; a master
// destroyed during the frame writes what waits before it goes.
TEST_F(ATaskMasterRunningTest, WaitingProgressIsWrittenByAnEarlierSaveOrTheMastersEnd) {
  auto store = std::dynamic_pointer_cast<engine::MemoryPrefStore>(engine::Prefs::Get());
  ASSERT_NE(store, nullptr);
  int before = store->SaveCount();
  int saving = tw.World().AddSystem(engine::FramePhase::Physics, [&] {
    Happened().Raise("B", 2);
    // Saves while progress is waiting. The record written includes it, so the mark is cleared and
    // the end of the frame has no reason to write again.
    master->Save();
    EXPECT_FALSE(master->HasProgressToSave());
  });
  tw.Step();
  tw.World().RemoveSystem(saving);
  EXPECT_EQ(store->SaveCount(), before + 1) << "the frame's end finds nothing left to write";
  EXPECT_EQ(Stored()->Data[1].Progress->Amount, 2);

  before = store->SaveCount();
  // The progress is raised before the object is destroyed, so it is still waiting when the master
  // goes. B then stands at 2 + 3 = 5.
  saving = tw.World().AddSystem(engine::FramePhase::Input, [&] {
    Happened().Raise("B", 3);
    engine::Destroy(object);
  });
  tw.Step();
  tw.World().RemoveSystem(saving);
  // The object no longer exists after the step, and Start() would otherwise try to destroy it
  // again.
  object = nullptr;
  EXPECT_EQ(store->SaveCount(), before + 1);
  EXPECT_EQ(Stored()->Data[1].Progress->Amount, 5);
  tw.Step();  // the master's end-of-frame system went with it
}

TEST_F(ATaskMasterRunningTest, ClaimingPaysIntoTheRoadOnlyForACompleteTask) {
  // Task 1 is IDLE and there is no task 77. Both claims are refused, each with an error of its
  // own.
  EXPECT_FALSE(master->ClaimReward(1).has_value());
  EXPECT_EQ(tw.Log().Count("Unable to get reward! Wrong state: IDLE", engine::LogLevel::Error), 1);
  EXPECT_FALSE(master->ClaimReward(77).has_value());
  EXPECT_EQ(tw.Log().Count("Unable to claim reward on task Index: 77", engine::LogLevel::Error), 1);

  const auto reward = master->ClaimReward(2);
  ASSERT_TRUE(reward.has_value());
  EXPECT_EQ(*reward, Item("Resource", "TASK_POINTS", 12, 12));
  EXPECT_EQ(TaskAt(2).State, EState::REWARD_CLAIMED);
  // The 12 points of the task go into the road and pass the 10 needed for level 1, but not the 30
  // for level 2.
  EXPECT_EQ(master->SaveData->RewardRoad->CurrentAmount, 12);
  EXPECT_EQ(master->SaveData->RewardRoad->CurrentLevel, 1);
  EXPECT_EQ(Stored()->Data[2].State, EState::REWARD_CLAIMED);
  // The road stores its total under its configured key with "_Progress" added.
  EXPECT_EQ(HBPlugin::Persistence::GetEncrypted<int32_t>("TaskRoad_Progress", 0), 12);
  EXPECT_FALSE(master->ClaimReward(2).has_value()) << "a task is claimed once";
}

// The tasks used to stay in memory until the game saved the store; the road's three values and
// the tasks could reach storage apart.
TEST_F(ATaskMasterRunningTest, AClaimReachesStorageWithItsRoadInOneSave) {
  auto store = std::dynamic_pointer_cast<engine::MemoryPrefStore>(engine::Prefs::Get());
  ASSERT_NE(store, nullptr);
  const int before = store->SaveCount();
  ASSERT_TRUE(master->ClaimReward(2).has_value());
  // A single save carries both the claimed state and the points paid in. With two saves, a stop
  // between them could leave a task claimed but unpaid, or paid and open to be claimed again.
  EXPECT_EQ(store->SaveCount(), before + 1);
  EXPECT_FALSE(store->HasUnsavedChanges());

  // From here on reads see only what had been saved, as after a restart.
  engine::Prefs::Set(store->Restarted());
  ASSERT_TRUE(Stored().has_value());
  EXPECT_EQ(Stored()->Data[2].State, EState::REWARD_CLAIMED);
  EXPECT_EQ(HBPlugin::Persistence::GetEncrypted<int32_t>("TaskRoad_Progress", 0), 12);
}

TEST_F(ATaskMasterRunningTest, ReplacingPutsANewTaskInThePlaceAndRestartsItsKind) {
  // Task 3 has been claimed already, which does not prevent its replacement. The new task takes
  // over the index and the difficulty of the old one, while its prototype is drawn from the
  // available ones.
  const auto replacement = master->ReplaceTask(3);
  ASSERT_TRUE(replacement.has_value());
  EXPECT_EQ(replacement->Index, 3);
  EXPECT_EQ(replacement->State, EState::NEW);
  EXPECT_EQ(replacement->Difficulty, EDifficulty::MEDIUM);
  EXPECT_TRUE(replacement->UID == "KILL" || replacement->UID == "PLAY");
  EXPECT_EQ(TaskAt(3), *replacement);
  EXPECT_EQ(Stored()->Data[3], *replacement);
  // A and B were running, and the new task in place 3 makes three.
  EXPECT_EQ(master->ActiveTasks.size(), 3u);
  EXPECT_EQ(tw.Log().Count("Unable to remove task implementatino"), 0) << "a claimed task had none to end";

  const int endedBefore = CountTask::Ended;
  ASSERT_TRUE(master->ReplaceTask(1).has_value());
  EXPECT_EQ(CountTask::Ended, endedBefore + 1) << "the running kind of the old task is ended";
  // One kind ended and another began, so the number stays the same.
  EXPECT_EQ(master->ActiveTasks.size(), 3u);
  // Both available prototypes count "Kill" or "Play", so no running task answers to "B" any more.
  Happened().Raise("B", 1);
  EXPECT_NE(TaskAt(1).Progress->Amount, 1) << "the old task's event no longer counts";
  EXPECT_FALSE(master->ReplaceTask(99).has_value());
}

TEST_F(ATaskMasterRunningTest, AReplacementWithoutPrototypesLeavesTheListAsItWas) {
  // A copy, so that the states can be changed without touching the config the master started with.
  // It is then handed to the running master, since ReplaceTask() uses the config set at the time
  // of the call.
  auto config = std::make_shared<TaskConfigSO>(*master->AllTasks);
  for (FTask& prototype : config->AllTasks) prototype.State = EState::DISABLED;
  config->OnEnable();
  master->AllTasks = config;
  const std::vector<FTask> before = master->SaveData->Data;
  EXPECT_FALSE(master->ReplaceTask(0).has_value());
  EXPECT_EQ(tw.Log().Count("no task prototype is available", engine::LogLevel::Error), 1);
  EXPECT_EQ(master->SaveData->Data, before);
  // The replacement has to be made before the old kind is ended. Otherwise a failed attempt would
  // leave the old task in the list with nothing counting for it.
  Happened().Raise("A", 1);
  EXPECT_EQ(TaskAt(0).Progress->Amount, 4) << "the old task still runs";
}

TEST_F(ATaskMasterRunningTest, AHandlerMayClaimOrReplaceTheTaskItIsToldAbout) {
  // This handler runs while the task's own progress update is still under way, and ReplaceTask()
  // ends that very kind. The master has to stand being called back from inside its own event.
  master->EventTaskProgress.Add(this, "auto", [this](const FTask& task) {
    if (task.State == EState::COMPLETE) {
      // Copied first, because task may refer to the list entry that the two calls below change.
      const int index = task.Index;
      master->ClaimReward(index);
      master->ReplaceTask(index);
    }
  });
  // 3 + 2 = 5 completes A, whose reward is the default of 4 points.
  Happened().Raise("A", 2);
  EXPECT_EQ(TaskAt(0).State, EState::NEW) << "claimed, then replaced by a fresh task";
  EXPECT_EQ(master->SaveData->RewardRoad->CurrentAmount, 4);
  tw.StepFrames(1);
  Happened().Raise("A", 2);
  EXPECT_EQ(master->SaveData->RewardRoad->CurrentAmount, 4) << "the ended kind no longer counts";
}

TEST_F(ATaskMasterRunningTest, ClaimingTheLastRoadLevelStartsTheRoadAgain) {
  // The reference is read again after the road has started over, so the test relies on the road
  // being reset in place and not replaced by another object.
  HBPlugin::AProgress& road = *master->SaveData->RewardRoad;
  EXPECT_FALSE(master->ClaimRewardRoad(1));
  EXPECT_EQ(tw.Log().Count("is not reached", engine::LogLevel::Error), 1);
  // 35 passes the 30 points of level 2, the last one, so both remaining levels can be claimed.
  road.ReportProgress(35);
  // The result tells whether the road started again, not whether the claim succeeded. This claim
  // works, as the next check shows, and still returns false.
  EXPECT_FALSE(master->ClaimRewardRoad(1));
  EXPECT_EQ(road.ClaimedReward, 1);
  // The default of 99 is a value the road cannot have here, so a key that was never written would
  // show up.
  EXPECT_EQ(HBPlugin::Persistence::GetEncrypted<int32_t>("TaskRoad_RwdIndex", 99), 1) << "a road claim is saved";
  EXPECT_TRUE(master->ClaimRewardRoad(2));
  EXPECT_EQ(tw.Log().Count("Init new reward road!", engine::LogLevel::Warning), 1);
  EXPECT_EQ(road.CurrentLevel, 0);
  EXPECT_EQ(road.CurrentAmount, 0);
  // -1 stands for a road on which nothing has been claimed, as level 0 can itself be claimed.
  EXPECT_EQ(road.ClaimedReward, -1);
  EXPECT_EQ(HBPlugin::Persistence::GetEncrypted<int32_t>("TaskRoad_RwdIndex", 99), -1);
}

TEST_F(ATaskMasterRunningTest, ARoadSavedWithItsLastLevelClaimedStartsAgainAtLoad) {
  // Writes the three values of the road directly: 40 points, level 2 reached and level 2 claimed,
  // which is the state of a finished road.
  HBPlugin::Persistence::SaveEncrypted("TaskRoad_Progress", int32_t{40});
  HBPlugin::Persistence::SaveEncrypted("TaskRoad_Level", int32_t{2});
  HBPlugin::Persistence::SaveEncrypted("TaskRoad_RwdIndex", int32_t{2});
  ATaskMaster& restarted = Start();
  EXPECT_EQ(restarted.SaveData->RewardRoad->ClaimedReward, -1);
  EXPECT_EQ(restarted.SaveData->RewardRoad->CurrentAmount, 0);
  HBPlugin::Persistence::SaveEncrypted("TaskRoad_RwdIndex", int32_t{1});
  HBPlugin::Persistence::SaveEncrypted("TaskRoad_Progress", int32_t{40});
  EXPECT_EQ(Start().SaveData->RewardRoad->ClaimedReward, 1) << "a road short of its last claim is kept";
}

TEST_F(ATaskMasterRunningTest, AShownTaskBecomesIdleAndIsSaved) {
  EXPECT_TRUE(master->SetTaskShown(0));
  EXPECT_EQ(Stored()->Data[0].State, EState::IDLE);
  // The first call moved the task from NEW to IDLE, so there is nothing left to change. Task 2 is
  // COMPLETE and is refused for the same reason: only a NEW task can become IDLE.
  EXPECT_FALSE(master->SetTaskShown(0));
  EXPECT_FALSE(master->SetTaskShown(2));
}

TEST_F(ATaskMasterRunningTest, DestroyingTheMasterEndsEveryRunningKind) {
  engine::DestroyImmediate(object);
  object = nullptr;
  // A and B were the only ones running.
  EXPECT_EQ(CountTask::Ended, 2);
  EXPECT_EQ(Happened().Count(), 0u);
}

TEST_F(ATaskMasterRunningTest, StoredRecordKeepsTheFieldNamesAndOrder) {
  const auto parsed = engine::ParseJson(HBPlugin::Persistence::LoadEncryptedText(kKey));
  ASSERT_TRUE(parsed.ok);
  std::vector<std::string> recordKeys;
  for (const auto& [key, value] : parsed.value.items()) recordKeys.push_back(key);
  // The reward road is absent, as it is stored apart from this record.
  EXPECT_EQ(recordKeys, (std::vector<std::string>{"Data", "Created"}));
  EXPECT_EQ(parsed.value["Created"], "2024-05-10T06:00:00.0000000Z");
  std::vector<std::string> taskKeys;
  for (const auto& [key, value] : parsed.value["Data"][2].items()) taskKeys.push_back(key);
  EXPECT_EQ(taskKeys,
            (std::vector<std::string>{"Index", "UID", "ImplUID", "State", "Difficulty", "Progress", "Reward"}));
  // Enumerations are stored as numbers: COMPLETE is 3 and, below, MEDIUM is 1. Reordering their
  // values would change the meaning of records already stored.
  EXPECT_EQ(parsed.value["Data"][2]["State"], 3);
  EXPECT_EQ(parsed.value["Data"][2]["Difficulty"], 1);
}

TEST_F(ATaskMasterTest, DamagedSavedListsAreReplacedAndReported) {
  FTask noProgress = Task(1, "B", EState::IDLE, 0, 2);
  // Removes the progress from the second task alone. The record is from the current day, so only
  // the damage can cause a new list.
  noProgress.Progress.reset();
  SaveRecord({Task(0, "A", EState::IDLE, 0, 5), noProgress}, Utc(10, 1));
  ATaskMaster& master = Start();
  // The whole list is made anew, including the place of the first task, which had nothing wrong
  // with it.
  EXPECT_EQ(master.SaveData->Created, Utc(10, 12));
  EXPECT_EQ(tw.Log().Count("task 1 has no progress", engine::LogLevel::Warning), 1);
}

TEST_F(ATaskMasterTest, ConfigurationTablesSkipDisabledAndReportDuplicates) {
  TaskConfigSO config;
  // With no prototypes at all a single error is logged.
  config.OnEnable();
  EXPECT_EQ(tw.Log().Count("Tasks config is empty!", engine::LogLevel::Error), 1);

  config.AllTasks = {Prototype("A", EState::IDLE, Item(), Item()), Prototype("B", EState::DISABLED, Item(), Item()),
                     Prototype("A", EState::NEW, Item("Second", "", 0, 0), Item()),
                     Prototype("", EState::IDLE, Item(), Item())};
  config.OnEnable();
  EXPECT_EQ(tw.Log().Count("Duplicated Tasks! A", engine::LogLevel::Error), 1);
  EXPECT_EQ(tw.Log().Count("has no UID", engine::LogLevel::Error), 1);
  // The table holds the first A and B. The second A is dropped as a duplicate, and the prototype
  // without a UID has no key to be stored under.
  ASSERT_EQ(config.DataTable.size(), 2u);
  EXPECT_EQ(config.GetPrototype("A")->State, EState::IDLE) << "the first of two equal UIDs wins";
  EXPECT_NE(config.GetPrototype("B"), nullptr) << "disabled prototypes are in the table";
  // The available list is built apart from the table: it leaves out disabled prototypes but keeps
  // duplicates, in the order of the configuration.
  ASSERT_EQ(config.AvailableTasks.size(), 2u) << "both A's, not B";
  EXPECT_EQ(config.AvailableTasks[1].Progress->Type, "Second");
}

}  // namespace

namespace {

// A configuration without road levels is a fault of the configuration, not of the player's data:
// the stored road progress must come through a start and a save untouched.
TEST_F(ATaskMasterTest, AnEmptyRewardRoadInTheConfigurationNeverRewritesStoredRoadProgress) {
  HBPlugin::Persistence::SaveEncrypted("TaskRoad_Progress", int32_t{17});
  HBPlugin::Persistence::SaveEncrypted("TaskRoad_Level", int32_t{1});
  HBPlugin::Persistence::SaveEncrypted("TaskRoad_RwdIndex", int32_t{0});
  auto config = MakeConfig();
  config->RewardRoadConfig.Levels.clear();
  config->OnEnable();
  // No task list is stored, so this start also makes and saves one, which is a further occasion on
  // which the road's values must be left alone.
  ATaskMaster& master = Start(config);
  EXPECT_EQ(tw.Log().Count("reward road has no levels", engine::LogLevel::Error), 1);
  // Without levels there is no road object. Claiming on it is refused, and Save() has no road
  // values to write.
  EXPECT_EQ(master.SaveData->RewardRoad, nullptr);
  EXPECT_FALSE(master.ClaimRewardRoad(0));
  master.Save();
  // -9 is none of the stored values, so a key that had been deleted would be noticed as well as
  // one that had been overwritten.
  EXPECT_EQ(HBPlugin::Persistence::GetEncrypted<int32_t>("TaskRoad_Progress", -9), 17);
  EXPECT_EQ(HBPlugin::Persistence::GetEncrypted<int32_t>("TaskRoad_Level", -9), 1);
  EXPECT_EQ(HBPlugin::Persistence::GetEncrypted<int32_t>("TaskRoad_RwdIndex", -9), 0);

  // Mended, the road picks the stored progress up again.
  ATaskMaster& mended = Start();
  // This start uses a fresh MakeConfig(), whose road has its three levels again.
  ASSERT_NE(mended.SaveData->RewardRoad, nullptr);
  EXPECT_EQ(mended.SaveData->RewardRoad->CurrentAmount, 17);
}

}  // namespace
