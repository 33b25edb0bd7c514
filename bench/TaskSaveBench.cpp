// What daily-task progress costs a battle frame. A battle raises progress in bursts (a hit, a
// kill, coins picked up), and every save of the task record writes the whole preference file
// (temporary file, fsync, rename, folder fsync). Side by side, on a real preference file of a
// profile's size:
//   - BM_TaskProgressSavedPerEvent: the events arrive outside a frame, where the master saves
//     each at once (as it did for every event, in battle too, before saves were coalesced);
//   - BM_TaskProgressSavedPerFrame: the same events arrive during the frame (the trigger pass),
//     where the master saves once when the frame's updates are over.
// The argument is the number of progress events in one frame; "frame%" is the cost of the whole
// frame (events, the step and the saves) as a share of 16.7 ms in processor time, "wall%" the same
// in elapsed time (a save mostly waits for the disk, which the processor time leaves out, while the
// frame waits all the same); "writes" the file writes a frame.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchCounters.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/prefs/FilePrefStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/items/Item.h"
#include "framework/tasks/ATaskImplementation.h"
#include "framework/tasks/ATaskMaster.h"
#include "framework/tasks/TaskConfigSO.h"
#include "framework/tasks/TaskImplementationFactory.h"
#include "support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using HBPlugin::FTask;
using HBPlugin::Item;

class PlainFactory : public HBPlugin::TaskImplementationFactory {
 public:
  std::unique_ptr<HBPlugin::ATaskImplementation> GetImplementation(FTask& InitialState) override {
    return std::make_unique<HBPlugin::ATaskImplementation>(InitialState);
  }
};

FTask Prototype(const std::string& uid, int target) {
  FTask task;
  task.UID = uid;
  task.ImplUID = "Plain";
  task.State = FTask::EState::NEW;
  task.Progress = Item("QM", uid, target, target + 1);
  task.Reward = Item("Resource", "TASK_POINTS", 5, 6);
  return task;
}

std::shared_ptr<HBPlugin::TaskConfigSO> Config() {
  auto config = std::make_shared<HBPlugin::TaskConfigSO>();
  // Targets far beyond a run's events, so every event changes the record.
  config->AllTasks = {Prototype("Damage", 1 << 30), Prototype("Kill", 1 << 30), Prototype("Coins", 1 << 30)};
  config->DifficultyMultipliers = {{1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 1.0f}};
  config->TasksDifficultiesBlueprint = {FTask::EDifficulty::EASY, FTask::EDifficulty::EASY, FTask::EDifficulty::EASY};
  config->FirstTasksPack = {"Damage", "Kill", "Coins"};
  config->RewardRoadConfig.Key = "TaskRoad";
  config->RewardRoadConfig.ProgressItem = Item("Resource", "TASK_POINTS");
  config->RewardRoadConfig.Levels = {{0, Item("Resource", "SOFT", 10, 0)}, {10, Item("Resource", "SOFT", 20, 0)}};
  config->OnEnable();
  return config;
}

/// A world with a task master over a preference file holding about what a played profile holds
/// (records of some kilobytes: user, inventory, boxes, progress).
class Battle {
 public:
  Battle() {
    folder_ = fs::temp_directory_path() / ("qv-task-save-bench-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    store_ = std::make_shared<engine::FilePrefStore>(engine::FilePrefStore::FileIn(folder_));
    scoped_ = std::make_unique<engine::ScopedPrefs>(store_);
    for (int i = 0; i < 12; ++i) store_->SetString("Record" + std::to_string(i) + "_cr", std::string(2000, 'r'));
    store_->Save();
    engine::GameObject* object = engine::GameObject::Create("Game");
    master_ = object->AddComponent<HBPlugin::ATaskMaster>();
    master_->AllTasks = Config();
    master_->BeginPlay(std::make_unique<PlainFactory>());
    store_->SetSaveHook([this](int, engine::FilePrefStore::SavePoint point) {
      if (point == engine::FilePrefStore::SavePoint::Renamed) ++writes_;
    });
  }
  ~Battle() {
    scoped_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  /// `events` progress changes spread over the running tasks.
  void Raise(int events) {
    for (int i = 0; i < events; ++i) {
      master_->ActiveTasks[static_cast<size_t>(i) % master_->ActiveTasks.size()]->UpdateProgress(1);
    }
  }
  engine::World& World() { return tw_.World(); }
  void Step() { tw_.Step(); }
  long Writes() const { return writes_; }

 private:
  qvtest::TestWorld tw_;
  fs::path folder_;
  std::shared_ptr<engine::FilePrefStore> store_;
  std::unique_ptr<engine::ScopedPrefs> scoped_;
  HBPlugin::ATaskMaster* master_ = nullptr;
  long writes_ = 0;
};

/// Elapsed time of the loop as a share of a 60 Hz frame per iteration.
class WallShare {
 public:
  explicit WallShare(benchmark::State& state) : state_(state), start_(std::chrono::steady_clock::now()) {}
  void Report(long writes) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
    const auto iterations = static_cast<double>(state_.iterations());
    if (iterations <= 0.0) return;
    state_.counters["wall%"] = 100.0 * elapsed.count() / iterations / qvbench::kFrameSeconds;
    state_.counters["writes"] = static_cast<double>(writes) / iterations;
  }

 private:
  benchmark::State& state_;
  std::chrono::steady_clock::time_point start_;
};

void BM_TaskProgressSavedPerEvent(benchmark::State& state) {
  Battle battle;
  const int events = static_cast<int>(state.range(0));
  qvbench::FrameShare share(state);
  WallShare wall(state);
  const long writesBefore = battle.Writes();
  for (auto _ : state) {
    battle.Raise(events);
    battle.Step();
  }
  share.Report();
  wall.Report(battle.Writes() - writesBefore);
}
BENCHMARK(BM_TaskProgressSavedPerEvent)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_TaskProgressSavedPerFrame(benchmark::State& state) {
  Battle battle;
  const int events = static_cast<int>(state.range(0));
  battle.World().AddSystem(engine::FramePhase::Physics, [&battle, events] { battle.Raise(events); });
  qvbench::FrameShare share(state);
  WallShare wall(state);
  const long writesBefore = battle.Writes();
  for (auto _ : state) battle.Step();
  share.Report();
  wall.Report(battle.Writes() - writesBefore);
}
BENCHMARK(BM_TaskProgressSavedPerFrame)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
