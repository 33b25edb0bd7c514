// Every reader of the engine against the same damaged shapes of its file: each must report the
// damage in words, fall back as documented, and neither crash, block (a FIFO), read without end
// (a link to /dev/zero) nor read a huge file into memory.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../prefs/TempFolder.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Sprite.h"
#include "engine/input/InputScript.h"
#include "engine/platform/Notifications.h"
#include "engine/prefs/FilePrefStore.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WriteFileText;

enum class Shape { Directory, Fifo, LinkToDevZero, Huge, Garbage, Empty, CutShort };

const char* ShapeName(Shape shape) {
  switch (shape) {
    case Shape::Directory: return "Directory";
    case Shape::Fifo: return "Fifo";
    case Shape::LinkToDevZero: return "LinkToDevZero";
    case Shape::Huge: return "Huge";
    case Shape::Garbage: return "Garbage";
    case Shape::Empty: return "Empty";
    case Shape::CutShort: return "CutShort";
  }
  return "?";
}

/// Puts the damaged shape at `path`; `whole` is a good file of the reader's kind, cut for CutShort.
void Make(Shape shape, const fs::path& path, const std::string& whole) {
  fs::create_directories(path.parent_path());
  switch (shape) {
    case Shape::Directory: fs::create_directories(path / "inside"); break;
    case Shape::Fifo: ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); break;
    case Shape::LinkToDevZero: fs::create_symlink("/dev/zero", path); break;
    case Shape::Huge: {
      // Sparse: far over every reader's cap while taking no room on the disk.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      ASSERT_GE(fd, 0);
      ASSERT_EQ(::ftruncate(fd, off_t{80} << 20), 0);
      ::close(fd);
      break;
    }
    case Shape::Garbage: WriteFileText(path, std::string("\x00\xFF\xFE{{\x01", 6)); break;
    case Shape::Empty: WriteFileText(path, ""); break;
    case Shape::CutShort: WriteFileText(path, whole.substr(0, whole.size() / 2)); break;
  }
}

/// What a reader made of its file.
struct Outcome {
  /// The documented fallback was taken (and nothing of the damaged file was used).
  bool FellBack = false;
  /// Everything it reported.
  std::string Messages;
};

struct SpeedRecord {
  float Speed = 1.0f;
  static bool FromJson(const nlohmann::ordered_json& json, SpeedRecord& out, std::string& error) {
    if (!json.is_object() || !json.contains("Speed") || !json["Speed"].is_number()) {
      error = "expected an object with a number 'Speed'";
      return false;
    }
    out.Speed = json["Speed"].get<float>();
    return true;
  }
};

struct Reader {
  const char* Name;
  /// The reader's file, relative to the test folder.
  const char* File;
  /// A good file of its kind.
  std::string Whole;
  std::function<Outcome(const fs::path& folder, qvtest::TestWorld& world)> Read;
};

Outcome ReadStore(const fs::path& folder, qvtest::TestWorld&) {
  Outcome outcome;
  FilePrefStore store(FilePrefStore::FileIn(folder),
                      [&](std::string_view message) { outcome.Messages += std::string(message) + "\n"; });
  // The fallback: an empty store (nothing of the damaged file recovered), the file kept aside,
  // and a store that saves again.
  outcome.FellBack = store.Keys().empty() && !store.SetAsidePath().empty() && fs::exists(store.SetAsidePath());
  store.SetInt("Lang", 1);
  outcome.FellBack = outcome.FellBack && store.Save();
  return outcome;
}

template <class T>
Outcome ReadAsset(const fs::path& folder, qvtest::TestWorld& world, const char* address) {
  Outcome outcome;
  AssetRegistry& registry = AssetRegistry::Of(world.World());
  registry.SetRoot(folder / "assets");
  AssetHandle<T> handle = registry.LoadAsync<T>(address);
  world.StepFrames(2);
  outcome.Messages = handle.Error();
  outcome.FellBack = handle.Status() == AssetStatus::Failed && handle.Result() == nullptr;
  return outcome;
}

Outcome ReadSprite(const fs::path& folder, qvtest::TestWorld& world) {
  Outcome outcome;
  AssetRegistry& registry = AssetRegistry::Of(world.World());
  registry.SetRoot(folder / "assets");
  AssetHandle<Sprite> handle = registry.LoadAsync<Sprite>("images/Icon");
  world.StepFrames(2);
  outcome.Messages = handle.Error();
  // A file that is there but not a PNG is a sprite of no size; anything else fails the load.
  const Sprite* sprite = handle.Result();
  outcome.FellBack = handle.Status() == AssetStatus::Failed
                         ? sprite == nullptr
                         : sprite != nullptr && sprite->Width == 0 && sprite->Height == 0;
  if (handle.Status() != AssetStatus::Failed) outcome.Messages = "a sprite of no size";
  return outcome;
}

Outcome ReadScript(const fs::path& folder, qvtest::TestWorld&) {
  Outcome outcome;
  const InputScriptResult result = InputScript::LoadFile(folder / "run.txt");
  outcome.FellBack = !result.Ok();
  if (!result.Ok()) outcome.Messages = result.Error().ToString();
  return outcome;
}

Outcome ReadSchedule(const fs::path& folder, qvtest::TestWorld& world) {
  Outcome outcome;
  world.Log().Clear();
  {
    DesktopNotifications service(folder);
    outcome.FellBack = service.Scheduled().empty();
  }
  for (const LogEntry& entry : world.Log().Entries()) outcome.Messages += entry.Message + "\n";
  return outcome;
}

const std::vector<Reader>& Readers() {
  static const std::vector<Reader> readers = {
      {"Store", "prefs.json", R"({"version":1,"values":{"Lang":{"t":"i","v":1}}})", ReadStore},
      {"Config", "assets/config/Speed.json", R"({"Speed": 2.5})",
       [](const fs::path& f, qvtest::TestWorld& w) { return ReadAsset<SpeedRecord>(f, w, "config/Speed"); }},
      {"Text", "assets/locale/Words.txt", "hello=Hello\nbye=Bye\n",
       [](const fs::path& f, qvtest::TestWorld& w) { return ReadAsset<std::string>(f, w, "locale/Words"); }},
      {"Image", "assets/images/Icon.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(24, '\0'), ReadSprite},
      {"Script", "run.txt", "0.5 key W down\n1 key W up\n", ReadScript},
      {"Schedule", "notifications.json", R"({"version":1,"channels":[],"scheduled":[],"displayed":[]})",
       ReadSchedule},
  };
  return readers;
}

struct DamageCase {
  size_t ReaderIndex;
  Shape Damage;
  /// What the report must hold; empty when the shape is fine for this reader (an empty text).
  std::string Says;
  /// Whether the reader must fall back (false: the damaged file is still a usable file).
  bool FallsBack = true;
};

std::string CaseName(const DamageCase& c) {
  return std::string(Readers()[c.ReaderIndex].Name) + "_" + ShapeName(c.Damage);
}

class DamagedInputTest : public ::testing::TestWithParam<DamageCase> {
 protected:
  TempFolder folder_;
  qvtest::TestWorld world_;
};

TEST_P(DamagedInputTest, IsReportedAndFallsBackWithoutBlocking) {
  const DamageCase& c = GetParam();
  const Reader& reader = Readers()[c.ReaderIndex];
  Make(c.Damage, folder_.Path() / reader.File, reader.Whole);
  const Outcome outcome = reader.Read(folder_.Path(), world_);
  EXPECT_EQ(outcome.FellBack, c.FallsBack) << outcome.Messages;
  if (!c.Says.empty()) {
    EXPECT_NE(outcome.Messages.find(c.Says), std::string::npos) << outcome.Messages;
  }
}

std::vector<DamageCase> AllCases() {
  enum { kStore, kConfig, kText, kImage, kScript, kSchedule };
  return {
      {kStore, Shape::Directory, "is a directory"},
      {kStore, Shape::Fifo, "is a FIFO"},
      {kStore, Shape::LinkToDevZero, "is a device"},
      {kStore, Shape::Huge, "is larger than"},
      {kStore, Shape::Garbage, "is not valid JSON"},
      {kStore, Shape::Empty, "is not valid JSON"},
      {kStore, Shape::CutShort, "is not valid JSON"},
      // Asset look-up only ever picks regular files: anything else is as if nothing were there.
      {kConfig, Shape::Directory, "couldn't be loaded"},
      {kConfig, Shape::Fifo, "couldn't be loaded"},
      {kConfig, Shape::LinkToDevZero, "couldn't be loaded"},
      {kConfig, Shape::Huge, "is larger than"},
      {kConfig, Shape::Garbage, "invalid JSON"},
      {kConfig, Shape::Empty, "invalid JSON"},
      {kConfig, Shape::CutShort, "invalid JSON"},
      {kText, Shape::Directory, "couldn't be loaded"},
      {kText, Shape::Fifo, "couldn't be loaded"},
      {kText, Shape::LinkToDevZero, "couldn't be loaded"},
      {kText, Shape::Huge, "is larger than"},
      {kText, Shape::Garbage, "", false},
      {kText, Shape::Empty, "", false},
      {kImage, Shape::Directory, "couldn't be loaded"},
      {kImage, Shape::Fifo, "couldn't be loaded"},
      {kImage, Shape::LinkToDevZero, "couldn't be loaded"},
      {kImage, Shape::Huge, "a sprite of no size"},
      {kImage, Shape::Garbage, "a sprite of no size"},
      {kImage, Shape::Empty, "a sprite of no size"},
      {kImage, Shape::CutShort, "a sprite of no size"},
      {kScript, Shape::Directory, "is a directory"},
      {kScript, Shape::Fifo, "is a FIFO"},
      {kScript, Shape::LinkToDevZero, "is a device"},
      {kScript, Shape::Huge, "is larger than 16 MiB"},
      {kScript, Shape::Garbage, "run.txt:1:"},
      {kScript, Shape::CutShort, "run.txt:1:"},
      {kSchedule, Shape::Directory, "is a directory"},
      {kSchedule, Shape::Fifo, "is a FIFO"},
      {kSchedule, Shape::LinkToDevZero, "is a device"},
      {kSchedule, Shape::Huge, "far too large"},
      {kSchedule, Shape::Garbage, "is not valid JSON"},
      {kSchedule, Shape::Empty, "is not valid JSON"},
      {kSchedule, Shape::CutShort, "is not valid JSON"},
  };
}

INSTANTIATE_TEST_SUITE_P(Readers, DamagedInputTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<DamageCase>& param) { return CaseName(param.param); });

}  // namespace
}  // namespace engine
