/*
 * Checks that a data folder has at most one holder at a time, within one process and across two.
 * Acquire returns an owning pointer, or null with a reason in the error text, and destroying the
 * pointer frees the folder. The lock file names its holder's process id, which the refusal quotes.
 */
#include "engine/prefs/DataDirLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileText;
using testing_support::TempFolder;

TEST(DataDirLockTest, OneHolderAtATimeAndFreeAgainWhenReleased) {
  TempFolder folder;
  std::string error;
  std::unique_ptr<DataDirLock> first = DataDirLock::Acquire(folder.Path(), error);
  ASSERT_NE(first, nullptr) << error;
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(ReadFileText(folder.Path() / DataDirLock::kFileName), std::to_string(::getpid()) + "\n");

  // The same process asks again and must be refused too. A POSIX record lock made with fcntl would
  // not do that, since such locks do not conflict inside one process.
  EXPECT_EQ(DataDirLock::Acquire(folder.Path(), error), nullptr);
  EXPECT_EQ(error, "another instance (process " + std::to_string(::getpid()) + ") is already running on the data folder " +
                       folder.Path().string() + "; only one instance may use a data folder at a time");

  first.reset();
  error.clear();
  // The new lock is a temporary, released again at the end of this statement.
  EXPECT_NE(DataDirLock::Acquire(folder.Path(), error), nullptr) << error;
}

// The kernel drops the lock with its process, however it ends: a killed game leaves no stale lock.
TEST(DataDirLockTest, AKilledHolderLeavesTheFolderFree) {
  TempFolder folder;
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string childError;
    auto held = DataDirLock::Acquire(folder.Path(), childError);
    // One byte tells the parent how Acquire went; the parent's read waits for it, so its own
    // attempt cannot come too early. The child then sleeps until it is killed, and no destructor
    // gets to release the lock.
    const char byte = held ? 'y' : 'n';
    [[maybe_unused]] const ssize_t written = ::write(ready[1], &byte, 1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  std::string error;
  EXPECT_EQ(DataDirLock::Acquire(folder.Path(), error), nullptr);
  EXPECT_NE(error.find("(process " + std::to_string(child) + ")"), std::string::npos) << error;

  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // By now waitpid has returned, so the child is gone and its lock with it. Trying right after the
  // kill could still meet the dying holder.
  error.clear();
  EXPECT_NE(DataDirLock::Acquire(folder.Path(), error), nullptr) << error;
}

TEST(DataDirLockTest, SomethingOtherThanAFileInPlaceOfTheLockIsRefusedWithoutBlocking) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "folder");
    TempFolder folder;
    const fs::path lock = folder.Path() / DataDirLock::kFileName;
    if (fifo) {
      ASSERT_EQ(::mkfifo(lock.c_str(), 0644), 0);
    } else {
      fs::create_directories(lock);
    }
    // The FIFO has no reader or writer at the other end, so a plain blocking open of it would hang
    // here.
    std::string error;
    EXPECT_EQ(DataDirLock::Acquire(folder.Path(), error), nullptr);
    EXPECT_NE(error.find(lock.string()), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine
