#include "app/HeadlessRunner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "engine/prefs/DataDirLock.h"
#include "engine/prefs/FilePrefStore.h"
#include "engine/time/Clock.h"

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

class HeadlessRunnerTest : public ::testing::Test {
 protected:
  HeadlessRunnerTest() {
    folder_ = fs::temp_directory_path() / ("qv-headless-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  ~HeadlessRunnerTest() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  int Run(std::string& out, std::string& err) {
    qvapp::Options options;
    options.Seconds = 0.1;
    options.SeedGiven = true;
    options.Seed = 3;
    options.DataDir = folder_.string();
    std::ostringstream o;
    std::ostringstream e;
    const int code = qvapp::RunHeadless(options, o, e);
    out = o.str();
    err = e.str();
    return code;
  }

  int32_t StoredRuns() const {
    engine::FilePrefStore store(engine::FilePrefStore::FileIn(folder_));
    return store.GetInt("HeadlessRuns", -1);
  }

  fs::path folder_;
};

TEST_F(HeadlessRunnerTest, TheRunCountStopsAtItsLargestValue) {
  struct Case {
    const char* Name;
    int32_t Stored;
    int32_t After;
  };
  const Case cases[] = {
      {"counts on", 41, 42},
      {"one below the top", std::numeric_limits<int32_t>::max() - 1, std::numeric_limits<int32_t>::max()},
      {"at the top", std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    {
      engine::FilePrefStore store(engine::FilePrefStore::FileIn(folder_));
      store.SetInt("HeadlessRuns", c.Stored);
      ASSERT_TRUE(store.Save());
    }
    std::string out;
    std::string err;
    EXPECT_EQ(Run(out, err), 0) << err;
    EXPECT_NE(out.find("run " + std::to_string(c.After)), std::string::npos) << out;
    EXPECT_EQ(StoredRuns(), c.After);
  }
}

// A second instance on the same folder would save over the first one's progress.
TEST_F(HeadlessRunnerTest, ARunIsRefusedWhileAnotherHoldsTheDataFolder) {
  std::string error;
  std::unique_ptr<engine::DataDirLock> held = engine::DataDirLock::Acquire(folder_, error);
  ASSERT_NE(held, nullptr) << error;
  std::string out;
  std::string err;
  EXPECT_EQ(Run(out, err), 1);
  EXPECT_NE(err.find("another instance (process " + std::to_string(::getpid()) +
                     ") is already running on the data folder " + folder_.string()),
            std::string::npos)
      << err;
  EXPECT_FALSE(fs::exists(engine::FilePrefStore::FileIn(folder_))) << "the refused run touched nothing";

  held.reset();
  EXPECT_EQ(Run(out, err), 0) << err;
  EXPECT_EQ(StoredRuns(), 1);
}

TEST_F(HeadlessRunnerTest, ABadScriptIsRefusedWithItsReason) {
  struct Case {
    const char* Name;
    std::string Path;
    std::string Says;
  };
  const fs::path fifo = folder_ / "script.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const Case cases[] = {
      {"endless device", "/dev/zero", "is a device, not a file"},
      {"FIFO", fifo.string(), "is a FIFO, not a file"},
      {"folder", folder_.string(), "is a directory, not a file"},
      {"missing", (folder_ / "none.txt").string(), "cannot open the file: it does not exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    qvapp::Options options;
    options.Seconds = 0.1;
    options.DataDir = (folder_ / "data").string();
    options.Script = c.Path;
    std::ostringstream o;
    std::ostringstream e;
    EXPECT_EQ(qvapp::RunHeadless(options, o, e), 2);
    EXPECT_NE(e.str().find("bad input script: " + c.Path + ": " + c.Says), std::string::npos) << e.str();
  }
}

}  // namespace

namespace {

namespace fs = std::filesystem;

class RunReportTest : public HeadlessRunnerTest {
 protected:
  int RunFor(double seconds, const std::string& script = {}) {
    qvapp::Options options;
    options.Seconds = seconds;
    options.SeedGiven = true;
    options.Seed = 3;
    options.DataDir = folder_.string();
    options.Report = report_.string();
    options.Script = script;
    std::ostringstream o;
    std::ostringstream e;
    const int code = qvapp::RunHeadless(options, o, e);
    out_ = o.str();
    err_ = e.str();
    return code;
  }
  nlohmann::ordered_json Report() const {
    std::ifstream in(report_);
    return nlohmann::ordered_json::parse(in, nullptr, false);
  }
  bool Lists(const nlohmann::ordered_json& array, const std::string& value) const {
    for (const auto& entry : array) {
      if (entry == value) return true;
    }
    return false;
  }

  fs::path report_ = folder_ / "report.json";
  std::string out_;
  std::string err_;
};

TEST_F(RunReportTest, AFirstStartReportsItsScreenItemsBoxesTasksAndDecodedRecords) {
  ASSERT_EQ(RunFor(5.0), 0) << err_;
  const nlohmann::ordered_json r = Report();
  ASSERT_TRUE(r.is_object()) << "the report is JSON";
  EXPECT_EQ(r["Scene"], "Loading");
  EXPECT_TRUE(Lists(r["Panels"], "LoadingCanvas/TermsPanel")) << r["Panels"].dump();
  EXPECT_TRUE(r["CurrencyBar"].is_null()) << "the bar belongs to the lobby";

  ASSERT_TRUE(r["BoxSlots"].is_array());
  ASSERT_GE(r["BoxSlots"].size(), 2u);
  EXPECT_EQ(r["BoxSlots"][0]["UID"], "SUPPLY_Box");
  EXPECT_EQ(r["BoxSlots"][0]["State"], "READY_TO_OPEN");
  EXPECT_EQ(r["BoxSlots"][0]["TimeLeft"], 0);
  EXPECT_TRUE(r["BoxSlots"][1]["UID"].is_null());
  EXPECT_EQ(r["BoxSlots"][1]["Slot"], 1);

  EXPECT_GT(r["Inventory"]["Data"]["Resource"]["SOFT"]["Amount"].get<int>(), 0) << r["Inventory"].dump();
  ASSERT_TRUE(r["Tasks"].is_array());
  EXPECT_FALSE(r["Tasks"].empty()) << "a new player has the day's tasks";

  for (const char* key : {"HeadlessRuns", "Inventory_cr", "LootBoxesKey_cr", "UserData_cr"}) {
    EXPECT_TRUE(Lists(r["RecordKeys"], key)) << key;
  }
  // The stored records, decoded, are what the live game holds after the run's save.
  EXPECT_EQ(r["Records"]["Inventory"], r["Inventory"]);
  EXPECT_EQ(r["Records"]["LootBoxesKey"]["Slots"][0]["UID"], "SUPPLY_Box");
  EXPECT_TRUE(r["UndecodableRecords"].empty()) << r["UndecodableRecords"].dump();

  for (const auto& entry : fs::directory_iterator(folder_)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << entry.path();
  }
}

// The report only looks: a record it cannot open is named, not moved to a backup as a read by the
// game would, and an old report is replaced whole.
TEST_F(RunReportTest, AnUndecodableRecordIsNamedAndLeftAsItIs) {
  ASSERT_EQ(RunFor(0.5), 0) << err_;
  {
    engine::FilePrefStore store(engine::FilePrefStore::FileIn(folder_));
    store.SetString("Broken_cr", "%%% not a record %%%");
    ASSERT_TRUE(store.Save());
  }
  { std::ofstream(report_) << "an old report that is much longer than nothing"; }
  ASSERT_EQ(RunFor(0.5), 0) << err_;
  const nlohmann::ordered_json r = Report();
  ASSERT_TRUE(r.is_object());
  EXPECT_TRUE(Lists(r["UndecodableRecords"], "Broken_cr")) << r["UndecodableRecords"].dump();
  EXPECT_FALSE(r["Records"].contains("Broken"));
  EXPECT_TRUE(r["Records"].contains("Inventory"));
  engine::FilePrefStore store(engine::FilePrefStore::FileIn(folder_));
  EXPECT_EQ(store.GetString("Broken_cr"), "%%% not a record %%%");
  EXPECT_FALSE(store.HasKey("Broken_cr_bad")) << "reporting made a backup";
}

TEST_F(RunReportTest, AReportThatCannotBeWrittenFailsTheRunButKeepsItsSave) {
  report_ = folder_ / "no-such-folder" / "report.json";
  EXPECT_EQ(RunFor(0.5), 1);
  EXPECT_NE(err_.find("no report written: cannot write '" + report_.string() + ".tmp-"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(report_));
  EXPECT_EQ(StoredRuns(), 1) << "the run's own save is not lost";
}

TEST_F(RunReportTest, ClockStepsMoveAStepClockOnlyForTheRunAndTapsAreCounted) {
  const std::shared_ptr<engine::IWallClock> before = engine::WallClock::Get();
  const fs::path script = folder_ / "steps.txt";
  {
    std::ofstream(script) << "0.1 clock +3600\n"
                             "0.2 tap LoadingCanvas/NoSuchButton\n"
                             "0.3 clock +60\n";
  }
  ASSERT_EQ(RunFor(0.5, script.string()), 0) << err_;
  EXPECT_NE(out_.find(", 1 taps (1 refused), 2 clock steps"), std::string::npos) << out_;
  EXPECT_EQ(engine::WallClock::Get(), before) << "the run's clock is put back";

  const fs::path plain = folder_ / "plain.txt";
  { std::ofstream(plain) << "0.1 key W down\n"; }
  ASSERT_EQ(RunFor(0.5, plain.string()), 0) << err_;
  EXPECT_EQ(out_.find("clock steps"), std::string::npos) << out_;
}

}  // namespace
