/*
 * Tests the guarded file reading and the naming and clean-up of temporary files. A table of cases
 * puts one thing at a path, reads it under a byte limit and compares status, bytes and error text;
 * a separate test covers reading just the head of a file. The last test creates temporary files
 * named after different process ids and checks which of them the clean-up removes.
 */
#include "engine/platform/FileRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../prefs/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WriteFileText;

// One row of the table: how to set up the path, the limit to read with, and what must come back.
struct ReadCase {
  const char* Name;
  /// Puts something at the path.
  std::function<void(const fs::path&)> Make;
  // The limit is inclusive: with 5, "hello" is read whole, while the six bytes of "hello!" are
  // refused and none of them returned.
  size_t Cap;
  FileReadStatus Status;
  std::string Bytes;
  /// A word the error must hold; empty when Ok.
  std::string ErrorHolds;
};

class FileReadTest : public ::testing::TestWithParam<ReadCase> {
 protected:
  TempFolder folder_;
};

// A plain open of a FIFO waits for a writer and /dev/zero has no end, so a reader that trusted the
// path would hang here rather than fail an expectation.
TEST_P(FileReadTest, ReadsOnlyBoundedRegularFilesAndNeverBlocks) {
  const ReadCase& c = GetParam();
  // Nothing exists at this path until the case makes it, which is why the Missing case has an
  // empty function.
  const fs::path path = folder_.Path() / "input";
  c.Make(path);
  const FileReadResult read = ReadRegularFile(path, c.Cap);
  EXPECT_EQ(read.Status, c.Status) << read.Error;
  EXPECT_EQ(read.Bytes, c.Bytes);
  if (c.ErrorHolds.empty()) {
    EXPECT_TRUE(read.Error.empty()) << read.Error;
  } else {
    EXPECT_NE(read.Error.find(c.ErrorHolds), std::string::npos) << read.Error;
  }
}

// Links are followed and judged by what they lead to: a file is read, a device is refused, and a
// link to nothing counts as missing.
const ReadCase kReadCases[] = {
    {"RegularFile", [](const fs::path& p) { WriteFileText(p, "hello"); }, 5, FileReadStatus::Ok, "hello", ""},
    {"EmptyFile", [](const fs::path& p) { WriteFileText(p, ""); }, 5, FileReadStatus::Ok, "", ""},
    {"OneByteOverTheCap", [](const fs::path& p) { WriteFileText(p, "hello!"); }, 5, FileReadStatus::TooLarge, "",
     "larger than 5 bytes"},
    {"Missing", [](const fs::path&) {}, 5, FileReadStatus::Missing, "", "does not exist"},
    {"Directory", [](const fs::path& p) { fs::create_directories(p); }, 5, FileReadStatus::NotRegular, "",
     "directory"},
    {"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, 5, FileReadStatus::NotRegular, "",
     "FIFO"},
    {"LinkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, 5, FileReadStatus::NotRegular,
     "", "device"},
    {"LinkToAFile",
     [](const fs::path& p) {
       WriteFileText(fs::path(p.string() + "-target"), "abc");
       fs::create_symlink(p.string() + "-target", p);
     },
     5, FileReadStatus::Ok, "abc", ""},
    {"DanglingLink", [](const fs::path& p) { fs::create_symlink(p.string() + "-nowhere", p); }, 5,
     FileReadStatus::Missing, "", "does not exist"},
};

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Shapes, FileReadTest, ::testing::ValuesIn(kReadCases),
                         [](const ::testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.Name); });

TEST(FileReadPrefixTest, ReadsTheHeadOfALongFileAndRefusesWhatIsNotAFile) {
  TempFolder folder;
  const fs::path file = folder.Path() / "long";
  WriteFileText(file, "0123456789");
  // Unlike the capped read, a longer file is no error here: of ten bytes the first four come back
  // with an Ok status.
  const FileReadResult head = ReadRegularFilePrefix(file, 4);
  EXPECT_TRUE(head.Ok());
  EXPECT_EQ(head.Bytes, "0123");
  const fs::path fifo = folder.Path() / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  EXPECT_EQ(ReadRegularFilePrefix(fifo, 4).Status, FileReadStatus::NotRegular);
  // Four bytes could be had from the device without trouble, yet it is refused for its kind.
  EXPECT_EQ(ReadRegularFilePrefix("/dev/zero", 4).Status, FileReadStatus::NotRegular);
}

TEST(TempFilesTest, NamesAreUniquePerProcessAndOnlyDeadProcessesLeftoversGo) {
  TempFolder folder;
  const fs::path file = folder.Path() / "prefs.json";
  const fs::path mine = TempPathFor(file);
  EXPECT_EQ(mine.filename().string(), "prefs.json.tmp-" + std::to_string(::getpid()));

  // A child that has ended: its pid is free (and not reused within this test).
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // _exit ends the child without running the exit handlers or flushing the output buffers it
  // inherited from the test program.
  if (child == 0) ::_exit(0);
  // Until it is waited for, an ended child still occupies its pid as a zombie and could pass for a
  // running process.
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const fs::path dead = fs::path(file.string() + ".tmp-" + std::to_string(child));
  // The parent is a handy process other than this one that is still running.
  const fs::path alive = fs::path(file.string() + ".tmp-" + std::to_string(::getppid()));
  const fs::path legacy = fs::path(file.string() + ".tmp");
  const fs::path unrelated = fs::path(file.string() + ".tmp-notanumber");
  for (const fs::path& p : {mine, dead, alive, legacy, unrelated}) WriteFileText(p, "partial");

  // The calling process's own file goes too, although its pid is alive, so this belongs before a
  // save begins and not during one. The old name without a pid is also removed, while a suffix
  // that is not a number is left alone.
  RemoveStaleTemps(file);
  EXPECT_FALSE(fs::exists(mine));
  EXPECT_FALSE(fs::exists(dead));
  EXPECT_FALSE(fs::exists(legacy));
  EXPECT_TRUE(fs::exists(alive)) << "a running process's save in progress is left alone";
  EXPECT_TRUE(fs::exists(unrelated));
}

}  // namespace
}  // namespace engine
