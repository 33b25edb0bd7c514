/*
 * Exercises an asset registry end to end: loading text, sprites, configs and templates by address,
 * instantiating, failing, caching and releasing. The fixture gives each test a new world and a
 * temporary directory, writes files under its asset root and requests handles, which start out
 * Loading and settle as frames are stepped. Expectations then read the handle, the registry's
 * counts and the world's log. The counts of handles, cached assets, instances and pending requests
 * are the main evidence that a release or a failure leaves nothing behind. The last tests cover
 * handles and registries when a world ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "PngBytes.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "support/Probe.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using qvtest::TestWorld;

/// A record that counts how often it is read, and fails the ways real records do.
struct SpeedConfig {
  float Speed = 1.0f;
  std::string Label = "default";

  // Shared by the whole test program, so SetUp sets it back to zero before each test.
  static inline int Reads = 0;

  static bool FromJson(const nlohmann::ordered_json& json, SpeedConfig& out, std::string& error) {
    // Counted before any check, so a refused record counts as a read as well. Zero therefore
    // proves the reader was never reached.
    ++Reads;
    if (!json.is_object()) {
      error = "expected an object";
      return false;
    }
    // A missing field is no error: Speed then keeps its default of 1.0.
    if (auto it = json.find("Speed"); it != json.end()) {
      if (!it->is_number()) {
        error = "field 'Speed': expected a number";
        return false;
      }
      out.Speed = it->get<float>();
    }
    // Left unchecked on purpose: a wrong type throws, as a careless reader would.
    if (json.contains("Label")) out.Label = json.at("Label").get<std::string>();
    return true;
  }
};

// The root is a subdirectory of the temporary directory, which leaves room for a file beside it
// that addresses must not reach.
class AssetRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv_assets_XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in the buffer with the name it made, so it needs the string's
    // own writable storage, and base_ may be set only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    root_ = base_ / "assets";
    fs::create_directories(root_);
    Registry().SetRoot(root_);
    SpeedConfig::Reads = 0;
  }
  void TearDown() override {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing out of the
    // teardown.
    fs::remove_all(base_, ec);
  }

  // Looked up through the fixture's own world, so it stays the right registry even while a test
  // has a second world alive.
  AssetRegistry& Registry() { return AssetRegistry::Of(world_.World()); }

  // Creates missing parent directories and replaces an existing file, which lets tests change an
  // asset after it was loaded. Binary mode keeps the bytes exactly as given.
  void Write(const fs::path& relative, std::string_view content) {
    const fs::path path = root_ / relative;
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }

  TestWorld world_;
  fs::path base_;
  fs::path root_;
};

/// A copy of the loaded asset, or a default one when there is none (the expectations then fail
/// on the value instead of the test dereferencing null).
template <class T>
T ValueOf(const AssetHandle<T>& handle) {
  const T* result = handle.Result();
  return result != nullptr ? *result : T{};
}

// Checks the three marks of a failed load together: the status, no result, and an error containing
// the text. The checks are non-fatal, so one handle can be tested for several texts.
template <class T>
void ExpectFailedNaming(const AssetHandle<T>& handle, const std::string& text) {
  EXPECT_EQ(handle.Status(), AssetStatus::Failed);
  EXPECT_EQ(handle.Result(), nullptr);
  EXPECT_NE(handle.Error().find(text), std::string::npos) << handle.Error();
}

// ---------------------------------------------------------------- latency

struct LatencyCase {
  const char* Name;
  AssetLatency Latency;
  int Frames;  // steps of 1/60 s until the load completes
};
void PrintTo(const LatencyCase& c, std::ostream* os) { *os << c.Name; }

class AssetLatencyTest : public AssetRegistryTest, public ::testing::WithParamInterface<LatencyCase> {};

// Steps one frame at a time and requires the handle to be unfinished on each frame before the
// expected one. With an expected frame of 1 the loop does not run, and the single step after it
// must complete the load. The three extra frames at the end show that the callback is not
// repeated.
TEST_P(AssetLatencyTest, CompletesOnTheFrameItsLatencyEndsAndNotBefore) {
  Write("hello.txt", "hi");
  Registry().SetLatency("hello", GetParam().Latency);
  AssetHandle<std::string> handle = Registry().LoadAsync<std::string>("hello");
  int calls = 0;
  handle.OnCompleted([&](const AssetHandle<std::string>& h) {
    ++calls;
    EXPECT_TRUE(h.Succeeded());
  });
  EXPECT_EQ(handle.Status(), AssetStatus::Loading);

  for (int frame = 1; frame < GetParam().Frames; ++frame) {
    world_.StepFrames(1);
    ASSERT_FALSE(handle.IsDone()) << "frame " << frame;
    ASSERT_EQ(calls, 0);
  }
  world_.StepFrames(1);
  ASSERT_TRUE(handle.Succeeded());
  EXPECT_EQ(ValueOf(handle), "hi");
  EXPECT_EQ(calls, 1);
  world_.StepFrames(3);
  EXPECT_EQ(calls, 1);
}

// Both parts of a latency must have passed, so the longer one decides. At 1/60 s a frame, 0.1 s
// takes 6 frames, which outlasts 2 frames; 0.05 s takes 3, which 10 frames outlast. Zero or
// negative values still cost one frame.
INSTANTIATE_TEST_SUITE_P(Latencies, AssetLatencyTest,
                         ::testing::Values(LatencyCase{"None", {0, 0.0f}, 1},
                                           LatencyCase{"NegativeFramesCountAsOne", {-5, -1.0f}, 1},
                                           LatencyCase{"ThreeFrames", {3, 0.0f}, 3},
                                           LatencyCase{"ATenthOfASecond", {0, 0.1f}, 6},
                                           LatencyCase{"SecondsOutlastFrames", {2, 0.1f}, 6},
                                           LatencyCase{"FramesOutlastSeconds", {10, 0.05f}, 10}),
                         [](const ::testing::TestParamInfo<LatencyCase>& param) { return param.param.Name; });

TEST_F(AssetRegistryTest, LatencyIsPerAddressWithADefaultForTheRest) {
  Write("fast.txt", "f");
  Write("slow.txt", "s");
  Registry().SetDefaultLatency({4, 0.0f});
  Registry().SetLatency("fast", {1, 0.0f});
  auto fast = Registry().LoadAsync<std::string>("fast");
  auto slow = Registry().LoadAsync<std::string>("slow");
  world_.StepFrames(1);
  EXPECT_TRUE(fast.Succeeded());
  EXPECT_FALSE(slow.IsDone());
  world_.StepFrames(3);
  EXPECT_TRUE(slow.Succeeded());

  // Scaled time stops, loading does not.
  Registry().ClearLatency("fast");
  Registry().SetDefaultLatency({0, 0.05f});
  world_.World().Clock().TimeScale = 0.0f;
  // Without this release the cached text would serve the next load after one frame, and the
  // latency would not be seen. The default of 0.05 s now applies to "fast": 3 frames of 1/60 s, so
  // it is still loading after 2.
  Registry().Release(fast);
  auto again = Registry().LoadAsync<std::string>("fast");
  world_.StepFrames(2);
  EXPECT_FALSE(again.IsDone());
  world_.StepFrames(1);
  EXPECT_TRUE(again.Succeeded());
}

// ---------------------------------------------------------------- failures

TEST_F(AssetRegistryTest, AForcedFailureWaitsForItsLatencyAndReachesTheCallback) {
  Write("config/Speed.json", R"({"Speed": 2})");
  bool built = false;
  Registry().RegisterTemplate("Prefabs/Mech", [&](GameObject&) { built = true; });
  // Covers both paths, a file read and a template build. The failure must take the place of the
  // work itself, which the untouched flag and read count confirm below.
  for (const char* address : {"config/Speed", "Prefabs/Mech"}) {
    Registry().SetLatency(address, {2, 0.0f});
    Registry().ForceFailure(address, "disk unplugged");
  }

  auto config = Registry().LoadConfig<SpeedConfig>("config/Speed");
  auto mech = Registry().InstantiateAsync("Prefabs/Mech");
  std::vector<std::string> seen;
  config.OnCompleted(
      [&](const AssetHandle<SpeedConfig>& h) { seen.push_back(AssetStatusName(h.Status()) + h.Error()); });
  mech.OnCompleted([&](const AssetHandle<GameObject>& h) { seen.push_back(AssetStatusName(h.Status()) + h.Error()); });

  world_.StepFrames(1);
  EXPECT_FALSE(config.IsDone());
  EXPECT_FALSE(mech.IsDone());
  world_.StepFrames(1);
  ExpectFailedNaming(config, "config/Speed");
  ExpectFailedNaming(config, "disk unplugged");
  ExpectFailedNaming(mech, "Prefabs/Mech");
  ASSERT_EQ(seen.size(), 2u);
  // The callbacks arrive in the order of the requests, with the error text already readable from
  // the handle they are given.
  EXPECT_EQ(seen[0], "Failed" + config.Error());
  EXPECT_EQ(seen[1], "Failed" + mech.Error());
  EXPECT_EQ(world_.Log().Count("disk unplugged", LogLevel::Error), 2);
  EXPECT_FALSE(built);
  EXPECT_EQ(SpeedConfig::Reads, 0);
  // A failed load holds nothing.
  EXPECT_EQ(Registry().LiveHandleCount(), 0u);
  EXPECT_EQ(Registry().CachedAssetCount(), 0u);

  Registry().ClearFailure("config/Speed");
  auto retry = Registry().LoadConfig<SpeedConfig>("config/Speed");
  // ClearFailure removes the forced failure but not the latency, so the retry again needs two
  // frames.
  world_.StepFrames(2);
  ASSERT_TRUE(retry.Succeeded());
  EXPECT_EQ(ValueOf(retry).Speed, 2.0f);
}

TEST_F(AssetRegistryTest, AForcedFailureOverridesACachedCopyWithoutLosingIt) {
  Write("hello.txt", "hi");
  auto first = Registry().LoadAsync<std::string>("hello");
  world_.StepFrames(1);
  ASSERT_TRUE(first.Succeeded());

  Registry().ForceFailure("hello");
  auto second = Registry().LoadAsync<std::string>("hello");
  world_.StepFrames(1);
  ExpectFailedNaming(second, "hello");
  EXPECT_TRUE(first.Succeeded());
  // The failed second request takes no share in the cached text. What is counted here is still the
  // first handle and its asset.
  EXPECT_EQ(Registry().CachedAssetCount(), 1u);
  EXPECT_EQ(Registry().LiveHandleCount(), 1u);
}

TEST_F(AssetRegistryTest, AnUnknownAddressFailsOnALaterFrameNamingIt) {
  Write("config/Speed.json", "{}");
  auto text = Registry().LoadAsync<std::string>("nowhere/text");
  auto sprite = Registry().LoadAsync<Sprite>("nowhere/sprite");
  auto config = Registry().LoadConfig<SpeedConfig>("nowhere/config");
  auto tpl = Registry().LoadAsync<Template>("nowhere/template");
  auto instance = Registry().InstantiateAsync("nowhere/instance");
  // The file exists, but not as a sprite: the sprite extensions are looked for, not any file.
  auto wrongKind = Registry().LoadAsync<Sprite>("config/Speed");
  // Even an address that cannot be found is not refused inside the call. The caller gets a Loading
  // handle and has a chance to subscribe before the failure is reported.
  for (AssetStatus s :
       {text.Status(), sprite.Status(), config.Status(), tpl.Status(), instance.Status(), wrongKind.Status()}) {
    EXPECT_EQ(s, AssetStatus::Loading);
  }

  world_.StepFrames(1);
  ExpectFailedNaming(text, "nowhere/text");
  ExpectFailedNaming(sprite, "nowhere/sprite");
  ExpectFailedNaming(config, "nowhere/config");
  ExpectFailedNaming(tpl, "nowhere/template");
  ExpectFailedNaming(instance, "nowhere/instance");
  ExpectFailedNaming(wrongKind, "config/Speed");
  for (const char* address :
       {"nowhere/text", "nowhere/sprite", "nowhere/config", "nowhere/template", "nowhere/instance"}) {
    // The quotes around the address make the match exact, and the count of one shows that a
    // failure is logged a single time.
    EXPECT_EQ(world_.Log().Count(std::string("'") + address + "'", LogLevel::Error), 1) << address;
  }
  EXPECT_EQ(Registry().CachedAssetCount(), 0u);
  EXPECT_EQ(Registry().LiveHandleCount(), 0u);
  EXPECT_EQ(Registry().PendingCount(), 0u);
}

// ---------------------------------------------------------------- configuration

TEST_F(AssetRegistryTest, AConfigIsReadOnceAndSharedByEveryHandle) {
  Write("config/Speed.json", R"({"Speed": 2.5, "Label": "fast"})");
  Registry().SetLatency("config/Speed", {3, 0.0f});
  auto first = Registry().LoadConfig<SpeedConfig>("config/Speed");
  // Asked for while the first request is still pending. Both must end up with the same object,
  // which the pointer comparison below checks, and the reader must not run twice.
  auto sameFrame = Registry().LoadConfig<SpeedConfig>("config/Speed");
  world_.StepFrames(3);
  ASSERT_TRUE(first.Succeeded());
  ASSERT_TRUE(sameFrame.Succeeded());
  EXPECT_EQ(first.Result(), sameFrame.Result());
  EXPECT_EQ(ValueOf(first).Speed, 2.5f);
  EXPECT_EQ(ValueOf(first).Label, "fast");

  // A later load is a cache hit: no new read, no latency, the same object, even if the file changed.
  Write("config/Speed.json", R"({"Speed": 9})");
  auto hit = Registry().LoadConfig<SpeedConfig>("config/Speed");
  EXPECT_EQ(hit.Status(), AssetStatus::Loading);
  world_.StepFrames(1);
  ASSERT_TRUE(hit.Succeeded());
  EXPECT_EQ(hit.Result(), first.Result());
  EXPECT_EQ(SpeedConfig::Reads, 1);
  EXPECT_EQ(Registry().CachedAssetCount(), 1u);
  // The handles first, sameFrame and hit are counted one by one although they share one cached
  // asset.
  EXPECT_EQ(Registry().LiveHandleCount(), 3u);

  // The cache is per type: the same file as text is another asset, read anew (after the
  // address's latency).
  auto text = Registry().LoadAsync<std::string>("config/Speed");
  world_.StepFrames(3);
  ASSERT_TRUE(text.Succeeded());
  EXPECT_EQ(ValueOf(text), R"({"Speed": 9})");
  EXPECT_EQ(Registry().CachedAssetCount(), 2u);
}

struct BadConfigCase {
  const char* Name;
  const char* Json;
  const char* Expected;  // besides the path
};
void PrintTo(const BadConfigCase& c, std::ostream* os) { *os << c.Name; }

class BadConfigTest : public AssetRegistryTest, public ::testing::WithParamInterface<BadConfigCase> {};

TEST_P(BadConfigTest, FailsNamingThePathAndWhatIsWrong) {
  Write("config/Bad.json", GetParam().Json);
  auto handle = Registry().LoadConfig<SpeedConfig>("config/Bad");
  world_.StepFrames(1);
  // The error has to name the file found on disk, not merely the address that was asked for.
  const std::string path = (root_ / "config/Bad.json").string();
  ExpectFailedNaming(handle, path);
  ExpectFailedNaming(handle, GetParam().Expected);
  const LogEntry* line = world_.Log().Find(path);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Level, LogLevel::Error);
  EXPECT_EQ(Registry().CachedAssetCount(), 0u);
  EXPECT_EQ(Registry().LiveHandleCount(), 0u);
}

// The cases fail at three different stages. The first three do not parse as JSON, the next two are
// refused by SpeedConfig with its own message, and the last makes the JSON library throw because 5
// is not a string. The registry has to turn that exception into a failed handle too, keeping its
// text.
INSTANTIATE_TEST_SUITE_P(Configs, BadConfigTest,
                         ::testing::Values(BadConfigCase{"Truncated", R"({"Speed": 2,)", "invalid JSON"},
                                           BadConfigCase{"Empty", "", "invalid JSON"},
                                           BadConfigCase{"TrailingText", R"({"Speed": 2} x)", "invalid JSON"},
                                           BadConfigCase{"FieldOfTheWrongType", R"({"Speed": "fast"})",
                                                         "field 'Speed'"},
                                           BadConfigCase{"NotAnObject", "[1, 2]", "expected an object"},
                                           BadConfigCase{"ReaderThrows", R"({"Label": 5})", "type must be string"}),
                         [](const ::testing::TestParamInfo<BadConfigCase>& param) { return param.param.Name; });

TEST_F(AssetRegistryTest, ConfigNestingBeyondTheLimitFailsInsteadOfReachingTheReader) {
  // The brackets balance, so this is valid JSON and nothing but its depth can make it fail. The
  // limit must act before the record's reader, hence a read count of zero.
  Write("config/Deep.json", std::string(100000, '[') + std::string(100000, ']'));
  auto handle = Registry().LoadConfig<SpeedConfig>("config/Deep");
  world_.StepFrames(1);
  ExpectFailedNaming(handle, "nested deeper");
  EXPECT_EQ(SpeedConfig::Reads, 0);
}

// ---------------------------------------------------------------- addresses and file kinds

TEST_F(AssetRegistryTest, AddressesResolveToFilesUnderTheRoot) {
  Write("config/Speed.json", "speed");
  Write("locale/Locale_en.txt", "english");
  Write("notes/readme", "notes");
  Write("a/Twin.txt", "a");
  Write("b/Twin.txt", "b");
  {
    // Lies beside the asset root, where "../secret" would lead if addresses could climb out. The
    // inner scope closes the stream, so the text is on disk before the loads run.
    std::ofstream secret(base_ / "secret.txt");
    secret << "outside";
  }
  Registry().MapAddress("english", "locale/Locale_en.txt");
  // A mapping to a file that does not exist is accepted here; the error comes with the load.
  Registry().MapAddress("gone", "locale/Missing.txt");

  struct Case {
    const char* Address;
    const char* Text;     // null when the load must fail
    const char* Failure;  // part of the error when it fails
  };
  // "Twin" exists in both a and b, so the search by bare name finds two files and must fail rather
  // than pick one. The failure texts are fragments of the error, enough to tell the reasons apart.
  const Case cases[] = {
      {"config/Speed.json", "speed", nullptr},
      {"config/Speed", "speed", nullptr},  // the kind's extension is tried
      {"Locale_en", "english", nullptr},   // a bare name is found anywhere under the root
      {"notes/readme", "notes", nullptr},
      {"english", "english", nullptr},  // an explicit mapping
      {"gone", nullptr, "not a file"},
      {"Twin", nullptr, "ambiguous"},
      {"../secret", nullptr, "under"},
      {"/etc/hostname", nullptr, "under"},
      {"", nullptr, "under"},
  };
  std::vector<AssetHandle<std::string>> handles;
  // The handles are kept in the order of the cases, so the same index serves both below. One frame
  // completes the whole batch.
  for (const Case& c : cases) handles.push_back(Registry().LoadAsync<std::string>(c.Address));
  world_.StepFrames(1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.Address);
    if (c.Text != nullptr) {
      ASSERT_TRUE(handles[i].Succeeded()) << handles[i].Error();
      EXPECT_EQ(ValueOf(handles[i]), c.Text);
    } else {
      ExpectFailedNaming(handles[i], c.Failure);
    }
  }
}

TEST_F(AssetRegistryTest, ASpriteRecordsItsFileAndThePngSize) {
  // The header says 32 by 16, and the bytes after it are mere padding, so the size has to come
  // from the header without the picture being decoded.
  Write("sprites/ui/Icon.png", qvtest::PngHeader(32, 16) + std::string(100, '\0'));
  Write("sprites/Fake.png", "not an image at all, just text");
  auto icon = Registry().LoadAsync<Sprite>("Icon");
  auto fake = Registry().LoadAsync<Sprite>("sprites/Fake");
  world_.StepFrames(1);
  ASSERT_TRUE(icon.Succeeded()) << icon.Error();
  EXPECT_EQ(ValueOf(icon).Name, "Icon");
  // The address stays as it was asked for, while Path holds the full path of the file that the
  // bare name led to.
  EXPECT_EQ(ValueOf(icon).Address, "Icon");
  EXPECT_EQ(ValueOf(icon).Path, (root_ / "sprites/ui/Icon.png").string());
  EXPECT_EQ(ValueOf(icon).Width, 32);
  EXPECT_EQ(ValueOf(icon).Height, 16);
  ASSERT_TRUE(fake.Succeeded()) << fake.Error();
  // A file with the right extension but no PNG header still loads as a sprite; its size is simply
  // left at zero.
  EXPECT_EQ(ValueOf(fake).Width, 0);
  EXPECT_EQ(ValueOf(fake).Height, 0);
}

// ---------------------------------------------------------------- templates

TEST_F(AssetRegistryTest, InstantiatingUnderAParentRunsTheBuilderOnTheCompletingFrame) {
  auto journal = qvtest::MakeJournal();
  uint64_t builtFrame = 0;
  // The journal is captured by value, so the builder keeps its own share of it. Each Probe writes
  // its object's name and the event into it.
  Registry().RegisterTemplate("Prefabs/Turret",
                              [journal](GameObject& root) { root.AddComponent<qvtest::Probe>(journal); });
  Registry().RegisterTemplate("Prefabs/Mech", [&, journal](GameObject& root) {
    // builtFrame starts at 0 and is set when the builder runs, so 0 after the first step means not
    // built yet, and 2 names the completing frame.
    builtFrame = world_.World().Clock().FrameCount;
    root.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
    root.AddComponent<qvtest::Probe>(journal);
    // A builder may instantiate another template inside itself. The turret is placed under the
    // mech that is still being built, so it must not wake before "built" is noted.
    Registry().Instantiate("Prefabs/Turret", &root);
    journal->push_back("built");
  });
  GameObject* arena = GameObject::Create("Arena");
  arena->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
  Registry().SetLatency("Prefabs/Mech", {2, 0.0f});
  auto handle = Registry().InstantiateAsync("Prefabs/Mech", arena);

  world_.StepFrames(1);
  EXPECT_EQ(builtFrame, 0u);
  EXPECT_EQ(arena->ChildCount(), 0u);
  EXPECT_TRUE(journal->empty());

  world_.StepFrames(1);
  EXPECT_EQ(builtFrame, 2u);
  GameObject* mech = handle.Result();
  ASSERT_NE(mech, nullptr);
  EXPECT_EQ(mech->Name(), "Mech");
  EXPECT_EQ(mech->Parent(), arena);
  EXPECT_NE(mech->FindChild("Turret"), nullptr);
  EXPECT_EQ(world_.World().Roots().size(), 1u) << "nothing is left over from building";
  EXPECT_TRUE(Registry().IsInstance(mech));
  const glm::vec3 position = mech->GetTransform().Position();
  // The builder sets a local x of 1 and the arena stands at 10, so the mech ends at 11 in the
  // world.
  EXPECT_FLOAT_EQ(position.x, 11.0f);
  EXPECT_FLOAT_EQ(position.y, 2.0f);
  // Nothing wakes until the whole tree is built and in place, parents first.
  ASSERT_GE(journal->size(), 5u);
  EXPECT_EQ(std::vector<std::string>(journal->begin(), journal->begin() + 5),
            (std::vector<std::string>{"built", "Mech.Awake", "Mech.OnEnable", "Turret.Awake", "Turret.OnEnable"}));
}

TEST_F(AssetRegistryTest, TheBuilderPoseIsLocalWorldOrReplacedAsAsked) {
  Registry().RegisterTemplate("Prefabs/Crate", [](GameObject& root) {
    root.GetTransform().SetLocalPosition({1.0f, 2.0f, 3.0f});
  });
  const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f));
  struct Case {
    const char* What;
    bool WithParent;
    bool WorldPositionStays;
    bool WithPose;
    glm::vec3 World;
  };
  // The builder's pose is (1, 2, 3) and the parents stand at x = 10. Read as local it gives x =
  // 11; with WorldPositionStays it stays at x = 1 under the same parent. The last case passes a
  // world pose of its own, which replaces the builder's pose and ignores the parent's offset.
  const Case cases[] = {
      {"relative to the parent", true, false, false, {11.0f, 2.0f, 3.0f}},
      {"kept in the world", true, true, false, {1.0f, 2.0f, 3.0f}},
      {"a scene root", false, false, false, {1.0f, 2.0f, 3.0f}},
      {"placed by the caller", true, false, true, {5.0f, 6.0f, 7.0f}},
  };
  std::vector<AssetHandle<GameObject>> handles;
  for (const Case& c : cases) {
    GameObject* parent = nullptr;
    if (c.WithParent) {
      parent = GameObject::Create(c.What);
      parent->GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
    }
    handles.push_back(c.WithPose ? Registry().InstantiateAsync("Prefabs/Crate", {5.0f, 6.0f, 7.0f}, quarterTurn, parent)
                                 : Registry().InstantiateAsync("Prefabs/Crate", parent, c.WorldPositionStays));
  }
  world_.StepFrames(1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].What);
    GameObject* crate = handles[i].Result();
    ASSERT_NE(crate, nullptr);
    const glm::vec3 p = crate->GetTransform().Position();
    EXPECT_NEAR(p.x, cases[i].World.x, 1e-5f);
    EXPECT_NEAR(p.y, cases[i].World.y, 1e-5f);
    EXPECT_NEAR(p.z, cases[i].World.z, 1e-5f);
    if (cases[i].WithPose) {
      // A quaternion and its negative describe the same rotation, so the dot product may be 1 or
      // -1; the absolute value accepts both.
      EXPECT_NEAR(std::abs(glm::dot(crate->GetTransform().Rotation(), quarterTurn)), 1.0f, 1e-5f);
    }
  }
}

TEST_F(AssetRegistryTest, AnInstantiationWhoseParentDiedFailsWithoutBuilding) {
  bool built = false;
  Registry().RegisterTemplate("Prefabs/Mech", [&](GameObject&) { built = true; });
  GameObject* arena = GameObject::Create("Arena");
  Registry().SetLatency("Prefabs/Mech", {3, 0.0f});
  auto handle = Registry().InstantiateAsync("Prefabs/Mech", arena);
  world_.StepFrames(1);
  // The parent dies after the first of three frames, while the request is still waiting. On the
  // due frame the request must notice this and fail, not build the mech as a scene root.
  Destroy(arena);
  world_.StepFrames(2);
  ExpectFailedNaming(handle, "parent");
  EXPECT_FALSE(built);
  EXPECT_EQ(world_.World().ObjectCount(), 0u);
  EXPECT_EQ(Registry().LiveInstanceCount(), 0u);
}

TEST_F(AssetRegistryTest, ALoadedTemplateInstantiatesAtOnce) {
  Registry().RegisterTemplate("Prefabs/Gun", [](GameObject& root) { GameObject::Create("Barrel", &root); });
  auto tpl = Registry().LoadAsync<Template>("Prefabs/Gun");
  world_.StepFrames(1);
  ASSERT_TRUE(tpl.Succeeded());
  EXPECT_EQ(ValueOf(tpl).Name, "Gun");
  // Instantiating from a template in hand gives the object at once, with no frame stepped, and its
  // name is the last part of the address.
  GameObject* gun = Registry().Instantiate(ValueOf(tpl));
  ASSERT_NE(gun, nullptr);
  EXPECT_NE(gun->FindChild("Barrel"), nullptr);
  // Counts instances, not objects: the gun and its barrel are one.
  EXPECT_EQ(Registry().LiveInstanceCount(), 1u);
  // An unknown address gives null at once, and the log names it. There is no handle here that
  // could carry the error.
  EXPECT_EQ(Registry().Instantiate("Prefabs/Nothing"), nullptr);
  EXPECT_TRUE(world_.Log().Contains("'Prefabs/Nothing'"));
}

// ---------------------------------------------------------------- release

TEST_F(AssetRegistryTest, ReleasingAnInstanceDestroysOnlyWhatTheRegistryMade) {
  Registry().RegisterTemplate("Prefabs/Mech", [](GameObject&) {});
  auto first = Registry().InstantiateAsync("Prefabs/Mech");
  auto second = Registry().InstantiateAsync("Prefabs/Mech");
  world_.StepFrames(1);
  // Refs follow the objects separately from the handles. The handle lets go of its result at once,
  // while the Ref turns false when the object is really destroyed.
  Ref<GameObject> a = first.Result();
  Ref<GameObject> b = second.Result();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(Registry().LiveInstanceCount(), 2u);

  // Through the handle: counted out at once, destroyed at the end of the frame.
  EXPECT_TRUE(Registry().Release(first));
  EXPECT_EQ(first.Status(), AssetStatus::None);
  EXPECT_EQ(first.Result(), nullptr);
  EXPECT_EQ(Registry().LiveInstanceCount(), 1u);
  world_.StepFrames(1);
  EXPECT_FALSE(a);

  // Through the object, as the game does with a pointer it kept.
  EXPECT_TRUE(Registry().ReleaseInstance(b.Get()));
  // Releasing through the object also empties the handle it came from, though that handle was not
  // passed in.
  EXPECT_EQ(second.Result(), nullptr);
  world_.StepFrames(1);
  EXPECT_FALSE(b);
  EXPECT_EQ(Registry().LiveInstanceCount(), 0u);

  // Not the registry's: reported and left alone.
  Ref<GameObject> stranger = GameObject::Create("Stranger");
  EXPECT_FALSE(Registry().ReleaseInstance(stranger.Get()));
  EXPECT_EQ(world_.Log().Count("'Stranger'", LogLevel::Warning), 1);
  world_.StepFrames(1);
  EXPECT_TRUE(stranger);

  // A second release through the same handle is refused with a warning, and leaves the counts
  // alone.
  EXPECT_FALSE(Registry().Release(first));
  EXPECT_EQ(world_.Log().Count("already released", LogLevel::Warning), 1);
}

TEST_F(AssetRegistryTest, AnInstanceDestroyedBySomeoneElseLeavesItsHandleSafe) {
  Registry().RegisterTemplate("Prefabs/Mech", [](GameObject&) {});
  auto handle = Registry().InstantiateAsync("Prefabs/Mech");
  world_.StepFrames(1);
  ASSERT_NE(handle.Result(), nullptr);
  DestroyImmediate(handle.Result());
  // The status tells how the load went, not whether the object still lives, so code must test
  // Result before using it. The instance count drops without a release, and releasing the handle
  // afterwards is still accepted.
  EXPECT_TRUE(handle.Succeeded());
  EXPECT_EQ(handle.Result(), nullptr);
  EXPECT_EQ(Registry().LiveInstanceCount(), 0u);
  EXPECT_TRUE(Registry().Release(handle));
  world_.StepFrames(1);
  EXPECT_EQ(world_.World().ObjectCount(), 0u);
}

TEST_F(AssetRegistryTest, TheCachedAssetGoesWithTheLastReleasedHandle) {
  Write("hello.txt", "hi");
  auto first = Registry().LoadAsync<std::string>("hello");
  auto second = Registry().LoadAsync<std::string>("hello");
  const AssetHandle<std::string> copyOfFirst = first;
  world_.StepFrames(1);
  // Three handle objects exist, but two requests were made. Copies of a handle share one entry and
  // are not counted separately.
  EXPECT_EQ(Registry().LiveHandleCount(), 2u);

  EXPECT_TRUE(Registry().Release(copyOfFirst));  // any copy releases them all
  EXPECT_EQ(first.Status(), AssetStatus::None);
  EXPECT_EQ(first.Result(), nullptr);
  EXPECT_EQ(Registry().LiveHandleCount(), 1u);
  // The second request still holds the text, so the asset stays cached and readable after the
  // first is released.
  EXPECT_EQ(Registry().CachedAssetCount(), 1u);
  EXPECT_EQ(ValueOf(second), "hi");

  EXPECT_TRUE(Registry().Release(second));
  EXPECT_EQ(Registry().LiveHandleCount(), 0u);
  EXPECT_EQ(Registry().CachedAssetCount(), 0u);

  // Gone from the cache, so the next load reads the file again.
  Write("hello.txt", "hello again");
  auto third = Registry().LoadAsync<std::string>("hello");
  world_.StepFrames(1);
  EXPECT_EQ(ValueOf(third), "hello again");
}

TEST_F(AssetRegistryTest, ReleasingAPendingRequestCancelsItAndItsCallbacks) {
  Write("hello.txt", "hi");
  bool built = false;
  Registry().RegisterTemplate("Prefabs/Mech", [&](GameObject&) { built = true; });
  Registry().SetDefaultLatency({3, 0.0f});
  auto load = Registry().LoadAsync<std::string>("hello");
  auto instance = Registry().InstantiateAsync("Prefabs/Mech");
  int calls = 0;
  load.OnCompleted([&](const AssetHandle<std::string>&) { ++calls; });
  instance.OnCompleted([&](const AssetHandle<GameObject>&) { ++calls; });
  world_.StepFrames(1);
  // Released after one of three frames, so neither request has finished. The five frames that
  // follow go well past the due frame and show that no callback, build or object comes late.
  EXPECT_TRUE(Registry().Release(load));
  EXPECT_TRUE(Registry().Release(instance));
  EXPECT_TRUE(load.IsDone()) << "a routine awaiting it must not wait forever";
  EXPECT_EQ(Registry().PendingCount(), 0u);
  EXPECT_EQ(Registry().CachedAssetCount(), 0u);
  world_.StepFrames(5);
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(built);
  EXPECT_EQ(world_.World().ObjectCount(), 0u);
}

TEST_F(AssetRegistryTest, RepeatedLoadsAndReleasesDoNotAccumulate) {
  Write("config/Speed.json", R"({"Speed": 3})");
  Registry().RegisterTemplate("Prefabs/Shell", [](GameObject& root) { GameObject::Create("Trail", &root); });
  // Each round releases everything it loaded, so the four counts must be back at zero every time,
  // not just after the last one.
  for (int round = 0; round < 50; ++round) {
    auto config = Registry().LoadConfig<SpeedConfig>("config/Speed");
    auto shell = Registry().InstantiateAsync("Prefabs/Shell");
    world_.StepFrames(1);
    ASSERT_TRUE(config.Succeeded());
    ASSERT_TRUE(shell.Succeeded());
    Registry().Release(config);
    Registry().Release(shell);
    ASSERT_EQ(Registry().LiveHandleCount(), 0u);
    ASSERT_EQ(Registry().CachedAssetCount(), 0u);
    ASSERT_EQ(Registry().LiveInstanceCount(), 0u);
    ASSERT_EQ(Registry().PendingCount(), 0u);
  }
  // A released instance is destroyed at the end of a frame, so the last round's shell needs one
  // more frame to go.
  world_.StepFrames(1);
  EXPECT_EQ(world_.World().ObjectCount(), 0u);
}

// ---------------------------------------------------------------- callbacks and routines

TEST_F(AssetRegistryTest, CallbacksRunInRequestOrderAndNeverInsideACall) {
  for (const char* name : {"a", "b", "c", "d"}) Write(std::string(name) + ".txt", name);
  std::vector<std::string> order;
  auto note = [&order](const AssetHandle<std::string>& h) { order.push_back(h.Address()); };

  Registry().SetLatency("a", {3, 0.0f});
  Registry().SetLatency("b", {3, 0.0f});
  Registry().SetLatency("c", {2, 0.0f});
  auto a = Registry().LoadAsync<std::string>("a");
  auto b = Registry().LoadAsync<std::string>("b");
  world_.StepFrames(1);
  auto c = Registry().LoadAsync<std::string>("c");  // asked later, due on the same frame
  // Subscribed in reverse, so the expected order a, b, c can come only from the order of the
  // requests. All three are due on frame 3: a and b after three frames from the start, c after two
  // from frame 1.
  c.OnCompleted(note);
  b.OnCompleted(note);
  a.OnCompleted(note);
  world_.StepFrames(2);
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c"}));

  // Subscribing to a finished handle calls back in the next frame, not inside the call. A load
  // asked for inside a callback completes no sooner than the next frame either.
  order.clear();
  // Declared outside the callback so that the handle loaded there can still be checked after the
  // callback has returned.
  AssetHandle<std::string> fromCallback;
  a.OnCompleted([&](const AssetHandle<std::string>& h) {
    note(h);
    fromCallback = Registry().LoadAsync<std::string>("d");
  });
  EXPECT_TRUE(order.empty());
  world_.StepFrames(1);
  EXPECT_EQ(order, std::vector<std::string>{"a"});
  // "d" has no latency set, yet it is not finished on the frame whose callback asked for it. It
  // takes the following frame, like a load asked for from outside.
  EXPECT_FALSE(fromCallback.IsDone());
  world_.StepFrames(1);
  EXPECT_TRUE(fromCallback.Succeeded());
}

TEST_F(AssetRegistryTest, AnOwnedCallbackEndsWithItsOwnerAndAThrowingOneStopsAtTheRegistry) {
  Write("hello.txt", "hi");
  Registry().SetLatency("hello", {2, 0.0f});
  GameObject* listener = GameObject::Create("Listener");
  auto* probe = listener->AddComponent<qvtest::Probe>(qvtest::MakeJournal());
  auto handle = Registry().LoadAsync<std::string>("hello");
  std::vector<std::string> calls;
  handle.OnCompleted(probe, [&](const AssetHandle<std::string>&) { calls.push_back("owned"); });
  handle.OnCompleted([&](const AssetHandle<std::string>&) {
    calls.push_back("throwing");
    throw std::runtime_error("callback broke");
  });
  handle.OnCompleted([&](const AssetHandle<std::string>&) { calls.push_back("free"); });
  world_.StepFrames(1);
  // Destroys the callback's owner one frame before the load is due, so "owned" must not appear.
  // The exception from the next callback is logged and does not keep "free" from running.
  DestroyImmediate(listener);
  world_.StepFrames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"throwing", "free"}));
  EXPECT_EQ(world_.Log().Count("callback broke", LogLevel::Error), 1);
}

class Loader : public Component {
 public:
  AssetHandle<std::string> Handle;
  uint64_t ResumedFrame = 0;
  std::vector<bool> UpdateSawDone;  // one per frame

  // Suspends until the handle is done and then notes the frame, so a ResumedFrame of 0 means it is
  // still waiting.
  Routine AwaitHandle() {
    co_await Handle;
    ResumedFrame = GetWorld().Clock().FrameCount;
  }

 protected:
  void Update() override { UpdateSawDone.push_back(Handle.IsDone()); }
};

TEST_F(AssetRegistryTest, ARoutineAwaitingAHandleResumesTheFrameItCompletes) {
  Write("hello.txt", "hi");
  Registry().SetLatency("hello", {3, 0.0f});
  auto* loader = GameObject::Create("Loader")->AddComponent<Loader>();
  loader->Handle = Registry().LoadAsync<std::string>("hello");
  ASSERT_TRUE(loader->StartRoutine(loader->AwaitHandle()));
  // The latency is three frames. After two the routine must still be suspended, and the third has
  // to complete the load and resume it within that same frame.
  world_.StepFrames(2);
  EXPECT_EQ(loader->ResumedFrame, 0u);
  world_.StepFrames(1);
  EXPECT_EQ(loader->ResumedFrame, 3u);
  // Completion comes before the frame's updates, so an Update polling the handle sees it too.
  EXPECT_EQ(loader->UpdateSawDone, (std::vector<bool>{false, false, true}));
}

// ---------------------------------------------------------------- worlds

class HandleHolder : public Component {
 public:
  AssetHandle<std::string> Text;
  AssetHandle<GameObject> Instance;

 protected:
  void OnDestroy() override {
    AssetRegistry::Of(GetWorld()).Release(Text);
    AssetRegistry::Of(GetWorld()).Release(Instance);
  }
};

TEST_F(AssetRegistryTest, HandlesOutliveTheirWorldAndEveryWorldStartsClean) {
  Write("hello.txt", "hi");
  Registry().RegisterTemplate("Prefabs/Mech", [](GameObject&) {});
  AssetHandle<std::string> pending;
  AssetHandle<std::string> loaded;
  AssetHandle<GameObject> instance;
  {
    TestWorld other;
    AssetRegistry& registry = AssetRegistry::Of(other.World());
    // The two worlds are alive together and must not share a registry. The template registered in
    // the fixture's world is unknown to the new one, so it is registered there again with a
    // different builder.
    EXPECT_NE(&registry, &Registry());
    EXPECT_FALSE(registry.HasTemplate("Prefabs/Mech"));
    registry.SetRoot(root_);
    registry.RegisterTemplate("Prefabs/Mech", [](GameObject& root) { GameObject::Create("Arm", &root); });
    // A hundred frames against the single one stepped below, so this load is still pending when
    // the world ends.
    registry.SetLatency("slow", {100, 0.0f});
    Write("slow.txt", "slow");
    pending = registry.LoadAsync<std::string>("slow");
    loaded = registry.LoadAsync<std::string>("hello");
    instance = registry.InstantiateAsync("Prefabs/Mech");
    auto* holder = GameObject::Create("Holder")->AddComponent<HandleHolder>();
    holder->Text = registry.LoadAsync<std::string>("hello");
    holder->Instance = registry.InstantiateAsync("Prefabs/Mech");
    other.StepFrames(1);
    ASSERT_TRUE(loaded.Succeeded());
    ASSERT_NE(instance.Result(), nullptr);
  }
  // The end of the world settles the handles in three ways: the pending load fails with a reason,
  // the loaded text stays readable, and the instance is gone along with its world.
  EXPECT_TRUE(pending.Failed());
  EXPECT_NE(pending.Error().find("world ended"), std::string::npos);
  EXPECT_EQ(ValueOf(loaded), "hi") << "a loaded asset stays readable until released";
  EXPECT_EQ(instance.Result(), nullptr);
  // These handles came from the other world's registry, so the fixture's registry refuses to
  // release them.
  EXPECT_FALSE(Registry().Release(loaded));
  EXPECT_FALSE(Registry().Release(instance));
}

TEST_F(AssetRegistryTest, AWorldBuiltWhereAnotherEndedHasARegistryOfItsOwn) {
  // The same storage, so the new world has the old one's address.
  std::optional<World> world;
  world.emplace();
  AssetRegistry::Of(*world).RegisterTemplate("Prefabs/Mech", [](GameObject&) {});
  AssetRegistry::Of(*world).SetLatency("hello", {50, 0.0f});
  auto pending = AssetRegistry::Of(*world).LoadAsync<std::string>("hello");
  // Ends the first world with a template, a latency and a pending load still in its registry. A
  // registry found by the world's address alone would hand these on to the next world, which the
  // checks below rule out.
  world.reset();
  world.emplace();
  AssetRegistry& fresh = AssetRegistry::Of(*world);
  // The most recently built world is the current one. Once it ends, the fixture's world takes that
  // place again.
  EXPECT_EQ(&AssetRegistry::Current(), &fresh);
  EXPECT_FALSE(fresh.HasTemplate("Prefabs/Mech"));
  EXPECT_EQ(fresh.LiveHandleCount(), 0u);
  EXPECT_EQ(fresh.PendingCount(), 0u);
  world.reset();
  EXPECT_EQ(&AssetRegistry::Current(), &Registry()) << "the test's own world is current again";
}

}  // namespace
}  // namespace engine
