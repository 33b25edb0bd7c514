// A scripted visit: buy a shop pack by tap, collect a finished task by tap, restart, and read the
// decoded records of both; the next visit shows the same state.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../LobbyTestSupport.h"
#include "framework/tasks/ATaskMaster.h"
#include "game/core/config/Configs.h"
#include "game/core/config/ShopSettingsSO.h"
#include "game/core/profile/Stats.h"
#include "game/lobby/tasks/UITasksPanel.h"

namespace {

using HBPlugin::FTask;
using HBPlugin::Item;

// Runs one lobby session through the shop and the tasks panel, then checks the stored records
// instead of the live objects. The setup comes before the lobby opens: a one-pack catalogue, a
// task forced to COMPLETE, and the balances that the expected amounts are measured from. The shop
// has to be gone from the screen before the tasks button is tapped. After the restart, the
// inventory and task records must hold both results.
class ShopAndTaskRecordsTest : public qvtest::LobbyFixture {};

TEST_F(ShopAndTaskRecordsTest, APurchaseAndAClaimByTapSurviveARestart) {
  QV::QVGameInstance* instance = StartGame(2);
  auto* configs = instance->Owner().AddComponent<QV::Configs>();
  configs->ShopSettings = std::make_shared<QV::ShopSettingsSO>();
  QV::ShopItemData pack;
  pack.UID = "SOFT_SMALL";
  pack.ItemWithPrice.Data = Item("Resource", "SOFT", 500, 0);
  pack.ItemWithPrice.Cost = Item("Resource", "HARD", 20, 0);
  configs->ShopSettings->ShopItems = {pack};
  HBPlugin::ATaskMaster& master = *instance->TMaster;
  // Needs a non-empty task list. State and progress are set together so that they agree, and saved
  // before the lobby shows them.
  FTask& task = master.SaveData->Data.front();
  task.State = FTask::EState::COMPLETE;
  task.Progress->Amount = task.Progress->MaxAmount;
  master.Save();
  // The same index names the task's row in the panel and picks out its record after the restart.
  const int index = task.Index;
  const int32_t soft = Stored("SOFT");
  const int32_t hard = Stored("HARD");

  EnterLobby();
  ASSERT_TRUE(PressWhenReady("Hub/CurrencyBar/ShopButton"));
  ASSERT_TRUE(PressWhenReady("Hub/Screens/ShopPanel/Window/Softs/SOFT_SMALL/MainButton"));
  ASSERT_TRUE(PressWhenReady("Hub/Screens/ShopPanel/Window/CloseButton"));
  // Allows up to 120 steps for the shop to close, because the next tap is on the hub behind it.
  ASSERT_TRUE(tw_.StepUntil([&] { return !Hub().ShopPanel->IsPanelShown; }, 120));
  ASSERT_TRUE(PressWhenReady("Hub/Bottom/TasksButton"));
  ASSERT_TRUE(
      PressWhenReady("Hub/Screens/TasksPanel/Window/Rows/Task" + std::to_string(index) + "/Inner/CollectButton"));

  // A restart: only what reached the store is left.
  tw_.RestartPrefs();
  const nlohmann::ordered_json inventory = qvtest::ReadStoredRecord("Inventory");
  ASSERT_TRUE(inventory.contains("Data")) << inventory.dump();
  // A missing amount reads as -1 and fails the comparison. The pack trades 20 HARD for 500 SOFT.
  EXPECT_EQ(inventory["Data"]["Resource"]["SOFT"].value("Amount", -1), soft + 500);
  EXPECT_EQ(inventory["Data"]["Resource"]["HARD"].value("Amount", -1), hard - 20);
  const nlohmann::ordered_json tasks = qvtest::ReadStoredRecord(master.SaveKey());
  // Without this flag, a record that lacks the task would pass, since the loop would compare
  // nothing.
  bool found = false;
  for (const auto& stored : tasks["Data"]) {
    if (stored["Index"] != index) continue;
    found = true;
    EXPECT_EQ(stored["State"], static_cast<int>(FTask::EState::REWARD_CLAIMED));
  }
  EXPECT_TRUE(found) << tasks.dump();
}

}  // namespace
