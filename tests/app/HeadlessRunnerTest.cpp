/*
 * Tests how a headless run treats its data folder and its input script: the stored run count, the
 * lock against a second instance, and script paths that are not regular files. The tests plant or
 * read the stored state through a preference store of their own, before and after the run, so they
 * check what reached the disk as well as what was printed.
 */
#include "app/HeadlessRunner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "engine/prefs/DataDirLock.h"
#include "engine/prefs/FilePrefStore.h"

namespace {

namespace fs = std::filesystem;

class HeadlessRunnerTest : public ::testing::Test {
 protected:
  HeadlessRunnerTest() {
    // The process id keeps test programs running at the same time out of each other's folders.
    folder_ = fs::temp_directory_path() / ("qv-headless-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  ~HeadlessRunnerTest() override {
    std::error_code ignored;
    // The overload with an error code does not throw on a failed delete; an exception leaving a
    // destructor would end the program.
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

  // Opens the file anew, so it sees only what the run saved. The fallback of -1 cannot be mistaken
  // for a real count.
  int32_t StoredRuns() const {
    engine::FilePrefStore store(engine::FilePrefStore::FileIn(folder_));
    return store.GetInt("HeadlessRuns", -1);
  }

  fs::path folder_;
};

// The count goes from 41 to 42 as usual but stays at the top once there, since adding 1 to the
// largest int32_t overflows, which is undefined in C++.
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
  // The lock is taken by this same process, so the refusal must name our own process id.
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

  // Releasing the lock lets the next run in. Its count is 1, so the refused run was not counted.
  held.reset();
  EXPECT_EQ(Run(out, err), 0) << err;
  EXPECT_EQ(StoredRuns(), 1);
}

// The kind of file matters before any reading starts: /dev/zero never ends, and opening a FIFO for
// reading normally blocks until somebody writes to it.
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
