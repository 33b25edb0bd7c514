// The stored profile records, read back with a decoder of their own (Base64, XOR with the
// persistence key, JSON), and what a process killed right after a change finds on restart.

#include <gtest/gtest.h>

#include "game/core/config/ArcadeProgress.h"
#include "game/core/profile/ProfileTestSupport.h"

namespace {

using HBPlugin::Item;
using qvtest::KeysOf;
using qvtest::ReadStoredRecord;

class StoredRecordsTest : public qvtest::GameFixture {
 protected:
  void StartUpProfile() {
    QV::QVGameInstance* instance = MakeInstance();
    instance->Usr->BeginPlay();
    instance->LBController->BeginPlay();
    QV::QVGameInstance::Save();
  }
};

TEST_F(StoredRecordsTest, UserDataHasNameStatisticsAndMech) {
  StartUpProfile();
  Usr().UpdateStat(QV::Stats::TotalBattles, 3.0f, true);
  QV::QVGameInstance::Save();

  const auto record = ReadStoredRecord("UserData");
  ASSERT_TRUE(record.is_object()) << record.dump();
  EXPECT_EQ(KeysOf(record), (std::vector<std::string>{"Name", "StatsData", "MyMech"}));
  EXPECT_EQ(record["Name"], "Player");
  EXPECT_EQ(KeysOf(record["StatsData"]), std::vector<std::string>{"Data"});
  EXPECT_EQ(record["StatsData"]["Data"]["TotalBattles"], 3.0);
  EXPECT_EQ(record["StatsData"]["Data"]["QMTotalWins"], 0.0);
  EXPECT_EQ(KeysOf(record["MyMech"]),
            (std::vector<std::string>{"Base", "Cockpit", "Backpack", "LGun", "RGun", "TGun", "ActiveSkin"}));
  EXPECT_EQ(record["MyMech"]["Base"]["UID"], "B_ONE");
  EXPECT_TRUE(record["MyMech"]["Backpack"].is_null());
  EXPECT_EQ(record["MyMech"]["ActiveSkin"], "SKIN_A");
}

TEST_F(StoredRecordsTest, InventoryIsTheItemStoreByTypeAndUid) {
  StartUpProfile();
  const auto record = ReadStoredRecord("Inventory");
  ASSERT_TRUE(record.is_object()) << record.dump();
  EXPECT_EQ(KeysOf(record), std::vector<std::string>{"Data"});
  const auto& soft = record["Data"]["Resource"]["SOFT"];
  EXPECT_EQ(KeysOf(soft), (std::vector<std::string>{"Type", "UID", "Amount", "MaxAmount"}));
  EXPECT_EQ(soft["Amount"], 500);
  EXPECT_EQ(record["Data"]["PartBase"]["B_ONE"]["MaxAmount"], 1);
  EXPECT_FALSE(record["Data"].contains("LootBox"));
}

TEST_F(StoredRecordsTest, ArcadeProgressHoldsExactlyTheThreeIndices) {
  StartUpProfile();
  Usr().ArcadeProgress->ChapterIndex = 2;
  QV::QVGameInstance::Save();
  const auto record = ReadStoredRecord(QV::ArcadeProgress::SaveFileKey);
  EXPECT_EQ(record, nlohmann::ordered_json::parse(R"({"DifficultyIndex":0,"ChapterIndex":2,"CombatIndex":0})"));
}

TEST_F(StoredRecordsTest, RewardAddedRightBeforeAKillIsThereOnTheNextStart) {
  StartUpProfile();
  Inv().Add(Item("Resource", "SOFT", 250, 0), false);
  Inv().Add(Item("LootBox", "CommonBox", 1, 0), false);
  // Killed here: nothing else runs, only what reached storage is left.
  tw_.RestartPrefs();
  DestroyInstance();

  StartUpProfile();
  EXPECT_EQ(Inv().GetUserItem("Resource", "SOFT")->Amount, 750);
  const HBPlugin::FLootBox* box = QV::QVGameInstance::I()->LBController->GetMyBox(1);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->UID, "CommonBox");
}

TEST_F(StoredRecordsTest, SpendingSurvivesAKillBeforeAnyOtherSave) {
  StartUpProfile();
  Item remained;
  ASSERT_TRUE(Inv().PayItem(Item("Resource", "SOFT", 120, 0), remained));
  tw_.RestartPrefs();
  DestroyInstance();

  StartUpProfile();
  EXPECT_EQ(Inv().GetUserItem("Resource", "SOFT")->Amount, 380);
}

TEST_F(StoredRecordsTest, ChangesSinceTheLastSaveAreKeptWhenTheAppGoesToTheBackgroundOrQuits) {
  for (const bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "quit" : "background");
    DestroyInstance();
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
    MakeInstance()->StartUp();
    // The battle's statistics write straight into the profile without saving.
    QV::QVGameInstance::UpdateStats(QV::Stats::QMTotalKills, 6, false);
    if (quit) {
      DestroyInstance();
    } else {
      tw_.World().SendApplicationPause(true);
    }
    tw_.RestartPrefs();
    const std::optional<QV::FUser> stored = QV::User::LoadFUser();
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->GetStat(QV::Stats::QMTotalKills), 6.0f);
  }
}

TEST_F(StoredRecordsTest, LoadingAProfileLeavesStoredLootBoxesAndTasksAlone) {
  // An earlier run left a box in slot 1, its daily tasks, and no inventory (lost or never written).
  MakeInstance()->StartUp();
  Inv().Add(Item("LootBox", "RareBox", 1, 0), false);
  const std::string tasks = engine::Prefs::GetString("DavudTasks_cr");
  ASSERT_FALSE(tasks.empty());
  DestroyInstance();
  engine::Prefs::DeleteKey("Inventory_cr");
  engine::Prefs::Save();
  tw_.RestartPrefs();

  // The new inventory's additions save the player's data before the slots and tasks are loaded.
  QV::QVGameInstance* instance = MakeInstance();
  instance->Usr->BeginPlay();
  EXPECT_EQ(engine::Prefs::GetString("DavudTasks_cr"), tasks);
  instance->LBController->BeginPlay();
  const HBPlugin::FLootBox* box = instance->LBController->GetMyBox(1);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->UID, "RareBox");
}

}  // namespace

namespace {

// A null where a count belongs used to read as 0 with no trace; the next save then wrote the 0.
TEST_F(StoredRecordsTest, ANullAmountInTheStoredInventoryIsKeptAsideAndReported) {
  StartUpProfile();
  nlohmann::ordered_json record = ReadStoredRecord("Inventory");
  ASSERT_TRUE(record.is_object());
  record["Data"]["Resource"]["SOFT"]["Amount"] = nullptr;
  ASSERT_TRUE(HBPlugin::Persistence::SaveEncryptedText(QV::Inventory::PrefsInventoryKey, record.dump()));
  const std::string stored = engine::Prefs::GetString("Inventory_cr");
  DestroyInstance();
  tw_.Log().Clear();

  StartUpProfile();
  EXPECT_EQ(engine::Prefs::GetString("Inventory_cr_bad"), stored);
  EXPECT_EQ(tw_.Log().Count("Data.Resource.SOFT.Amount: null where a value belongs", engine::LogLevel::Error), 1);
}

}  // namespace
