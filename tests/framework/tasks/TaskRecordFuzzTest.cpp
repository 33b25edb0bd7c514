// Random, truncated and mutated texts fed to the task record reader (and the asset reader):
// nothing may crash, every text that is not a usable record must leave a warning or an error in
// the log, and the master must end with a list of whole tasks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "framework/persistence/Persistence.h"
#include "framework/tasks/ATaskMaster.h"
#include "framework/tasks/TaskConfigSO.h"
#include "support/FuzzTexts.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::ATaskMaster;
using HBPlugin::FTask;
using HBPlugin::FUserTasks;
using HBPlugin::Item;

/// The shared damaged variants plus texts aimed at this record's own fields.
std::vector<std::string> FuzzTexts(const std::string& valid, uint32_t seed) {
  std::vector<std::string> texts = qvtest::FuzzTexts(valid, seed);
  // A null where a task is expected, beside a well-formed date, so the list entry is the sole
  // damage.
  texts.push_back(R"({"Data":[null],"Created":"2024-01-01T00:00:00.0000000Z"})");
  texts.push_back(R"({"Data":[{"UID":"X","State":9,"Progress":{},"Reward":{}}],"Created":"9999-12-31T23:59:59Z"})");
  // Amounts at both ends of the 32-bit signed range, with a MaxAmount of -1 below its Amount, so
  // arithmetic on them could overflow and the range between them is empty.
  texts.push_back(R"({"Data":[{"UID":"X","State":2,"Progress":{"Amount":2147483647,"MaxAmount":-1},)"
                  R"("Reward":{"Amount":-2147483648}}],"Created":"2024-01-01T00:00:00Z"})");
  return texts;
}

// Builds a small config in memory. With the upper bound excluded, progress can be 1 or 2 and the
// reward 2 or 3, and the single prototype is also the whole first pack.
std::shared_ptr<HBPlugin::TaskConfigSO> Config() {
  auto config = std::make_shared<HBPlugin::TaskConfigSO>();
  FTask prototype;
  prototype.UID = "PLAY";
  prototype.ImplUID = "CombatResult";
  prototype.State = FTask::EState::IDLE;
  prototype.Progress = Item("QM", "Play", 1, 3);
  prototype.Reward = Item("Resource", "TASK_POINTS", 2, 4);
  config->AllTasks = {prototype};
  config->DifficultyMultipliers = {{1.0f, 1.0f}};
  config->TasksDifficultiesBlueprint = {FTask::EDifficulty::EASY, FTask::EDifficulty::EASY};
  config->FirstTasksPack = {"PLAY"};
  config->RewardRoadConfig.Key = "FuzzRoad";
  config->RewardRoadConfig.Levels = {{0, std::nullopt}, {10, std::nullopt}};
  // Called by hand after all the fields are set, since this object is built directly and not
  // loaded through the registry.
  config->OnEnable();
  return config;
}

/// What a correct reader accepts without a word.
bool UsableRecord(const std::string& text) {
  FUserTasks record;
  engine::JsonReadReport report;
  // Three filters in turn: the text must parse, no field may be reported invalid, and DamageOf
  // must find nothing wrong with the values. The last one catches records that are well-formed
  // JSON but hold unusable tasks.
  if (!engine::FromJsonText(text, record, &report) || !report.Invalid.empty()) return false;
  return ATaskMaster::DamageOf(record).empty();
}

bool LoggedAProblem(const qvtest::LogCapture& log) {
  for (const engine::LogEntry& entry : log.Entries()) {
    if (entry.Level >= engine::LogLevel::Warning) return true;
  }
  return false;
}

// Member order matters: clock must exist before scopedClock takes it, and because members are
// destroyed in reverse, the scoped prefs and clock are released before the world.
class TaskRecordFuzzTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
  std::shared_ptr<engine::FakeWallClock> clock = std::make_shared<engine::FakeWallClock>();
  engine::ScopedWallClock scopedClock{clock};
  engine::ScopedPrefs prefs{std::make_shared<engine::MemoryPrefStore>()};
};

TEST_F(TaskRecordFuzzTest, DamagedStoredTasksNeverCrashAndAreAlwaysReported) {
  auto* master = engine::GameObject::Create("Game")->AddComponent<ATaskMaster>();
  master->AllTasks = Config();
  // With empty prefs this first start stores a fresh record, which is read back below as the valid
  // text that the variants are made from.
  master->BeginPlay(nullptr);
  const std::string valid = HBPlugin::Persistence::LoadEncryptedText(master->SaveKey());
  ASSERT_TRUE(UsableRecord(valid)) << valid;

  int checked = 0;
  for (const std::string& text : FuzzTexts(valid, 1104)) {
    // Each text is tried twice: written raw under the key, which skips the encryption, and then
    // through SaveEncryptedText, which puts the damage inside a properly encrypted value.
    for (const bool encrypted : {false, true}) {
      // Clears what the previous round left under the key, including anything the master saved
      // itself, so that this round reads its own text.
      engine::Prefs::DeleteAll();
      if (encrypted) {
        HBPlugin::Persistence::SaveEncryptedText(master->SaveKey(), text);
      } else {
        engine::Prefs::SetString(master->SaveKey(), text);
      }
      // Cleared after storing and right before the restart, so that the messages judged below come
      // from reading this text.
      tw.Log().Clear();
      master->BeginPlay(std::make_unique<HBPlugin::TaskImplementationFactory>());
      const bool nothingStored = encrypted && text.empty();  // an empty text is never written
      // The rule runs one way: an unusable record must be reported, but a usable one may be logged
      // as well without failing.
      if (!nothingStored && !UsableRecord(text)) {
        ASSERT_TRUE(LoggedAProblem(tw.Log())) << "unreported: '" << text << "'";
      }
      ASSERT_TRUE(master->SaveData.has_value());
      for (const FTask& task : master->SaveData->Data) {
        ASSERT_TRUE(task.Valid()) << text;
        // Every action on whatever was read is safe.
        master->ClaimReward(task.Index);
      }
      ++checked;
    }
  }
  // Guards against a run that tests next to nothing. Each text counts twice, so more than 500
  // texts are needed: 500 give exactly 1000 and fail, 501 give 1002 and pass.
  EXPECT_GT(checked, 1000);
}

TEST_F(TaskRecordFuzzTest, TheAssetReaderTakesAnyTextWithoutCrashing) {
  const std::string valid =
      R"({"AllTasks":[{"Index":0,"UID":"PLAY","ImplUID":"CombatResult","State":2,"Difficulty":0,)"
      R"("Progress":{"Type":"QM","UID":"Play","Amount":1,"MaxAmount":3},)"
      R"("Reward":{"Type":"Resource","UID":"TASK_POINTS","Amount":2,"MaxAmount":4}}],)"
      R"("RewardRoadConfig":{"Key":"R","ProgressItem":{"Type":"Resource","UID":"TASK_POINTS","Amount":0,"MaxAmount":0},)"
      R"("Levels":[{"Required":0,"Reward":null},{"Required":10,"Reward":null}]},)"
      R"("DifficultyMultipliers":[{"x":1,"y":1},{"x":1.5,"y":2}],"TasksDifficultiesBlueprint":[0,1,3],)"
      R"("FirstTasksPack":["PLAY"]})";
  // The three record texts that FuzzTexts adds are fed in here too. They parse as JSON but have
  // the shape of a task record, not of a config, so FromJson has to reject them with an error or
  // yield a config the master can run on.
  for (const std::string& text : FuzzTexts(valid, 9)) {
    const engine::ParseResult parsed = engine::ParseJson(text);
    if (!parsed.ok) continue;  // the registry reports texts that are not JSON
    auto config = std::make_shared<HBPlugin::TaskConfigSO>();
    std::string error;
    if (!HBPlugin::TaskConfigSO::FromJson(parsed.value, *config, error)) {
      ASSERT_FALSE(error.empty()) << text;
      continue;
    }
    // Whatever was read must be safe to generate from.
    engine::Prefs::DeleteAll();
    // Each accepted config gets a fresh object and master, destroyed at the end of the round, so
    // neither tasks nor objects carry over to the next text.
    engine::GameObject* go = engine::GameObject::Create("M");
    auto* master = go->AddComponent<ATaskMaster>();
    master->AllTasks = config;
    master->BeginPlay(nullptr);
    // A mutated config may leave no task and no road level at index 0, so both calls must cope
    // with an index that does not exist.
    master->ReplaceTask(0);
    master->ClaimRewardRoad(0);
    engine::DestroyImmediate(go);
  }
}

}  // namespace
