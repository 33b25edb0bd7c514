/*
 * Exercises named resource lookup, raw and text file access, JSON objects on disk and the
 * versioned save path. The fixture gives each test an empty folder tree and points the resources
 * root at it. A test then writes files there, calls the static functions and compares the returned
 * optional or bool. Where failures look the same from outside, the log held by the test world
 * tells the reasons apart.
 */
#include "framework/persistence/SaveLoadData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/FileRead.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::SaveLoadData;
namespace fs = std::filesystem;

// Sample object for the JSON tests. Fields pairs each key with its member, and that one list
// serves both saving and loading.
struct Note {
  std::string Title;
  int32_t Count = 0;
  template <class V>
  void Fields(V& v) {
    v("Title", Title);
    v("Count", Count);
  }
};

class SaveLoadDataTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side apart. The old tree has to go before
  // the folders are made, or files left by an earlier process with the same id could match a
  // lookup.
  SaveLoadDataTest() : root(fs::temp_directory_path() / ("qv-saveload-" + std::to_string(::getpid()))) {
    fs::remove_all(root);
    fs::create_directories(root / "locale");
    fs::create_directories(root / "other");
    SaveLoadData::SetResourcesRoot(root);
  }
  // The resources root is static and outlives the fixture, so it is pointed elsewhere before its
  // folder disappears.
  ~SaveLoadDataTest() override {
    SaveLoadData::SetResourcesRoot("assets");
    fs::remove_all(root);
  }
  // Binary mode keeps "\r\n" exactly as given. A stream creates no folders, so the target folder
  // must exist first.
  void Write(const fs::path& relative, const std::string& text) const {
    std::ofstream(root / relative, std::ios::binary) << text;
  }

  qvtest::TestWorld world;
  fs::path root;
};

TEST_F(SaveLoadDataTest, TextResourcesByName) {
  Write("locale/Locale_en.txt", R"({"Title":"Hello","Count":2})");
  Write("locale/Locale_ru.json", "ru");
  Write("top.bytes", "raw");
  Write("other/Twice.txt", "a");
  Write("locale/Twice.json", "b");

  const std::pair<const char*, const char*> found[] = {
      {"Locale_en", R"({"Title":"Hello","Count":2})"},  // anywhere under the root, by file name
      {"locale/Locale_en", R"({"Title":"Hello","Count":2})"},
      {"locale/Locale_en.txt", R"({"Title":"Hello","Count":2})"},
      {"Locale_ru", "ru"},
      {"top", "raw"},
  };
  for (const auto& [name, text] : found) EXPECT_EQ(SaveLoadData::LoadTextFileFromRes(name), text) << name;

  // These names fail for different reasons: no match, two matches ("Twice" has a .txt and a
  // .json), a path climbing out of the root, and an absolute path.
  for (const char* missing : {"Nope", "locale/Nope", "Twice", "../escape", "/etc/passwd", ""}) {
    EXPECT_FALSE(SaveLoadData::LoadTextFileFromRes(missing).has_value()) << missing;
  }
  EXPECT_TRUE(world.Log().Contains("ambiguous"));
  EXPECT_TRUE(world.Log().Contains("refused resource name '../escape'"));

  const auto note = SaveLoadData::LoadObjectFromJSONRes<Note>("Locale_en");
  ASSERT_TRUE(note.has_value());
  EXPECT_EQ(note->Title, "Hello");
  EXPECT_EQ(note->Count, 2);
  // Here the file is found but its text does not parse, while "Nope" is not found at all. Both
  // give an empty optional.
  EXPECT_FALSE(SaveLoadData::LoadObjectFromJSONRes<Note>("Locale_ru").has_value());
  EXPECT_TRUE(world.Log().Contains("'Locale_ru' is not JSON"));
  EXPECT_FALSE(SaveLoadData::LoadObjectFromJSONRes<Note>("Nope").has_value());
  EXPECT_EQ(SaveLoadData::LoadBytesFromResourcesData("top"), (std::vector<uint8_t>{'r', 'a', 'w'}));
}

TEST_F(SaveLoadDataTest, FilesInFolders) {
  const fs::path folder = root / "new" / "deeper";
  // The values 0 and 255 would show up any handling of the data as text.
  const std::vector<uint8_t> bytes = {0, 1, 2, 255};
  // Neither "new" nor "deeper" exists yet, so the save has to create both levels.
  EXPECT_TRUE(SaveLoadData::SaveBytesToFile("blob", folder, bytes, ".bin"));
  EXPECT_EQ(SaveLoadData::LoadBytesFromFile("blob", folder, ".bin"), bytes);
  EXPECT_FALSE(fs::exists(folder / "blob.bin.tmp"));
  EXPECT_FALSE(SaveLoadData::LoadBytesFromFile("absent", folder, ".bin").has_value());

  Write("lines.txt", "one\r\ntwo\nthree");
  // Both kinds of line ending are dropped with nothing put in their place, so the lines run
  // together.
  EXPECT_EQ(SaveLoadData::LoadTextFile(root / "lines.txt"), "onetwothree");
  EXPECT_FALSE(SaveLoadData::LoadTextFile(root / "absent.txt").has_value());

  // A regular file stands where the folder should be, so the folder cannot be made and the save
  // reports false.
  Write("blocker", "x");
  EXPECT_FALSE(SaveLoadData::SaveBytesToFile("f", root / "blocker", bytes, ".bin"));
  EXPECT_TRUE(world.Log().Contains("could not create"));
}

TEST_F(SaveLoadDataTest, ASaveReplacesTheFileWholeWhateverAnEarlierInterruptedSaveLeft) {
  const fs::path folder = root / "saves";
  const std::vector<uint8_t> longer(64, 7);
  ASSERT_TRUE(SaveLoadData::SaveBytesToFile("blob", folder, longer, ".bin"));
  // A save cut short left a longer temporary file behind.
  {
    // At 128 bytes this leftover is longer than the 3 bytes saved next. Reusing it without
    // truncation would leave a tail of 'x' in the result.
    std::ofstream stale(engine::TempPathFor(folder / "blob.bin"), std::ios::binary);
    stale << std::string(128, 'x');
  }
  const std::vector<uint8_t> shorter = {1, 2, 3};
  ASSERT_TRUE(SaveLoadData::SaveBytesToFile("blob", folder, shorter, ".bin"));
  EXPECT_EQ(SaveLoadData::LoadBytesFromFile("blob", folder, ".bin"), shorter);
  EXPECT_FALSE(fs::exists(engine::TempPathFor(folder / "blob.bin")));
}

TEST_F(SaveLoadDataTest, ReadersRefuseWhatIsNotARegularFileWithoutBlocking) {
  // Opening a pipe for reading waits for a writer, and /dev/zero never reaches its end. A reader
  // that did not check the file type first would hang here.
  ASSERT_EQ(::mkfifo((root / "pipe.txt").c_str(), 0644), 0);
  fs::create_directories(root / "folder.txt");
  fs::create_symlink("/dev/zero", root / "zero.txt");
  for (const char* name : {"pipe", "folder", "zero"}) {
    SCOPED_TRACE(name);
    world.Log().Clear();
    EXPECT_FALSE(SaveLoadData::LoadTextFile(root / (std::string(name) + ".txt")).has_value());
    EXPECT_TRUE(world.Log().Contains("not a file")) << "the reason is logged";
    EXPECT_FALSE(SaveLoadData::LoadBytesFromFile(name, root, ".txt").has_value());
  }
}

TEST_F(SaveLoadDataTest, ObjectsAsJsonFiles) {
  const fs::path folder = root / "notes";
  EXPECT_TRUE(SaveLoadData::SaveAsJSON(Note{"b", 2}, folder, "second"));
  EXPECT_TRUE(SaveLoadData::SaveAsJSON(Note{"a", 1}, folder, "first"));
  std::ofstream(folder / "broken.json") << "{";
  std::ofstream(folder / "ignored.txt") << R"({"Title":"x"})";

  // "second" was saved before "first", yet the "first" note comes back at index 0, so the result
  // does not follow the order of saving. The broken file is logged and skipped without losing the
  // others.
  const std::vector<Note> notes = SaveLoadData::LoadObjects<Note>(folder);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].Title, "a");
  EXPECT_EQ(notes[1].Title, "b");
  EXPECT_TRUE(world.Log().Contains("broken.json"));
  EXPECT_EQ(SaveLoadData::LoadObjectFromFile<Note>(folder / "second.json")->Count, 2);
}

TEST_F(SaveLoadDataTest, SaveConfigPathCarriesTheVersion) {
  SaveLoadData::SetApplicationVersion("2.5.1");
  EXPECT_TRUE(SaveLoadData::SaveConfigPath().ends_with("/v2.5.1/")) << SaveLoadData::SaveConfigPath();
  // An explicit path replaces the whole value, and no version folder is added to it.
  SaveLoadData::SetSaveConfigPath("/tmp/x/");
  EXPECT_EQ(SaveLoadData::SaveConfigPath(), "/tmp/x/");
  SaveLoadData::SetApplicationVersion("0.1.0");
}

}  // namespace
