// The shipped daily-task asset: it loads through the registry without a complaint, names only
// the game's task kinds and boxes that exist, and gives full days.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "framework/lootbox/LootBoxConfigSO.h"
#include "framework/tasks/ATaskMaster.h"
#include "framework/tasks/TaskConfigSO.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::FTask;

// Loads one config through the world's registry and steps the world until the handle is done. If
// the wait gives up or the load fails, it records a non-fatal failure carrying the handle's error
// and returns null, so a caller must test the pointer before using it.
template <class T>
std::shared_ptr<const T> LoadShipped(qvtest::TestWorld& tw, const char* address) {
  engine::AssetRegistry& assets = engine::AssetRegistry::Of(tw.World());
  assets.SetRoot(QV_SOURCE_ASSETS_DIR);
  auto handle = assets.LoadConfig<T>(address);
  if (!tw.StepUntil([&] { return handle.IsDone(); }) || !handle.Succeeded()) {
    ADD_FAILURE() << address << ": " << handle.Error();
    return nullptr;
  }
  return handle.Shared();
}

TEST(TaskContentTest, ShippedAssetIsCompleteAndGivesFullDays) {
  qvtest::TestWorld tw;
  // The prefs and the clock are replaced before the master starts, so it finds no saved tasks and
  // has to begin with the first pack.
  engine::ScopedPrefs prefs(std::make_shared<engine::MemoryPrefStore>());
  engine::ScopedWallClock clock(std::make_shared<engine::FakeWallClock>());
  const auto tasks = LoadShipped<HBPlugin::TaskConfigSO>(tw, "config/framework/TaskConfig");
  const auto boxes = LoadShipped<HBPlugin::LootBoxConfigSO>(tw, "config/framework/LootBoxConfig");
  ASSERT_TRUE(tasks && boxes);
  // Runs after both loads, so a warning from either asset fails the test. The check is non-fatal,
  // which lets every such message be printed in one run.
  for (const engine::LogEntry& entry : tw.Log().Entries()) {
    EXPECT_LT(entry.Level, engine::LogLevel::Warning) << entry.Message;
  }

  const std::set<std::string> kinds = {"ResReceive", "ResSpend", "CombatResult", "UpgradePart", "OpenBox"};
  EXPECT_FALSE(tasks->AvailableTasks.empty());
  for (const FTask& prototype : tasks->AllTasks) {
    EXPECT_EQ(kinds.count(prototype.ImplUID), 1u) << prototype.UID << ": " << prototype.ImplUID;
    // Fatal, because the lines below dereference both items.
    ASSERT_TRUE(prototype.Progress && prototype.Reward) << prototype.UID;
    // MaxAmount is excluded, so 1 and 3 allow 1 or 2, while equal bounds would leave no value to
    // pick.
    EXPECT_LT(prototype.Progress->Amount, prototype.Progress->MaxAmount) << prototype.UID << ": upper bound excluded";
    EXPECT_GE(prototype.Reward->Amount, 1) << prototype.UID;
    EXPECT_LT(prototype.Reward->Amount, prototype.Reward->MaxAmount) << prototype.UID;
    EXPECT_EQ(prototype.Reward->UID, "TASK_POINTS") << prototype.UID;
  }
  for (const std::string& uid : tasks->FirstTasksPack) EXPECT_NE(tasks->GetPrototype(uid), nullptr) << uid;
  EXPECT_EQ(tasks->DifficultyMultipliers.size(), 4u) << "one pair per difficulty";

  const HBPlugin::ProgressConfigSO& road = tasks->RewardRoadConfig;
  EXPECT_FALSE(road.Key.empty());
  ASSERT_GE(road.Levels.size(), 2u);
  EXPECT_EQ(road.Levels.front().Required, 0) << "the road starts at 0 points";
  // Starts at 1 to compare each level with the one before it. The order is strict: 0, 10, 10 fails
  // at level 2.
  for (size_t i = 1; i < road.Levels.size(); ++i) {
    EXPECT_LT(road.Levels[i - 1].Required, road.Levels[i].Required) << "level " << i;
    const auto& reward = road.Levels[i].Reward;
    // A level may have no reward, so the optional is tested before its type is read.
    if (reward && reward->Type == "LootBox") {
      EXPECT_NE(boxes->GetBox(reward->UID), nullptr) << reward->UID;
    }
  }

  auto* master = engine::GameObject::Create("Game")->AddComponent<HBPlugin::ATaskMaster>();
  // Must be set before BeginPlay, which builds the starting tasks from this config.
  master->AllTasks = tasks;
  master->BeginPlay(nullptr);
  EXPECT_EQ(master->SaveData->Data.size(), tasks->FirstTasksPack.size());
  // One task is due for each difficulty listed in the blueprint, so a smaller result means that a
  // slot could not be filled.
  EXPECT_EQ(master->GenerateNewTasks().size(), tasks->TasksDifficultiesBlueprint.size());
}

}  // namespace
