// Random, truncated and spoiled texts fed to every record reader of the framework: nothing may
// crash (the sanitizers watch), and every text that is refused must leave a log line naming
// what was refused. Deterministic: the texts come from engine::Random with a fixed seed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"
#include "engine/math/Random.h"
#include "framework/items/BigInteger.h"
#include "framework/items/BigNumStore.h"
#include "framework/items/FStats.h"
#include "framework/items/ItemStore.h"
#include "framework/items/ItemsSO.h"
#include "framework/items/Stats.h"
#include "framework/persistence/Base64.h"
#include "framework/persistence/Persistence.h"
#include "framework/persistence/SaveLoadData.h"
#include "framework/persistence/XOREncryption.h"
#include "framework/progress/AProgress.h"
#include "framework/progress/ProgressConfigSO.h"
#include "framework/progress/TrophyRoad.h"
#include "framework/progress/TrophyRoadConfig.h"
#include "framework/progress/TrophyRoadStatics.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::Item;
using HBPlugin::Persistence;

// Fields hands each member to the visitor with its JSON name, so this one record covers an
// integer, a string, a list of nested records, a date and an optional record. A member added here
// also needs a line in Fields, or the readers and writers will not see it.
struct Loadout {
  int32_t Level = 1;
  std::string Name;
  std::vector<Item> Parts;
  engine::DateTime Bought;
  std::optional<Item> Spare;
  template <class V>
  void Fields(V& v) {
    v("Level", Level);
    v("Name", Name);
    v("Parts", Parts);
    v("Bought", Bought);
    v("Spare", Spare);
  }
};

// The upper bound of Range is exclusive, so each byte is 0 to 255. Zero bytes are kept because the
// string carries its own length, and most results are not valid UTF-8.
std::string RandomBytes(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(engine::Random::Range(0, 256)));
  return text;
}

/// Text made of JSON's own pieces, so the parser gets far before it fails (or does not fail).
std::string RandomJsonSoup(int pieces) {
  static const char* const kPieces[] = {"{",
                                        "}",
                                        "[",
                                        "]",
                                        ",",
                                        ":",
                                        "\"Type\"",
                                        "\"UID\"",
                                        "\"Amount\"",
                                        "\"Data\"",
                                        "\"Levels\"",
                                        "\"x\"",
                                        "1",
                                        "-7",
                                        "2147483648",
                                        "1e400",
                                        "0.5",
                                        "null",
                                        "true",
                                        "\"\"",
                                        "\"\\u0000\"",
                                        "\"\\ud800\"",
                                        "\"ж\"",
                                        "\xff",
                                        " ",
                                        "\"visitedTimes\"",
                                        "\"FloatData\"",
                                        "\"CurrentLevel\""};
  // Taken from the array, so a new piece is drawn without further edits. It also changes which
  // texts the fixed seed produces.
  constexpr int kCount = static_cast<int>(sizeof(kPieces) / sizeof(kPieces[0]));
  std::string text;
  for (int i = 0; i < pieces; ++i) text += kPieces[engine::Random::Range(0, kCount)];
  return text;
}

/// Valid texts of every record kind, all their truncations, and random texts.
std::vector<std::string> Corpus() {
  Loadout loadout;
  // Cyrillic letters take two bytes each in UTF-8, so some of the byte-wise truncations below end
  // in the middle of a character.
  loadout.Name = "Пилот";
  loadout.Parts = {Item("PartGun", "LASER", 2, 3), Item("PartBase", "WALKER", 1, 1)};
  loadout.Spare = Item("Resource", "SOFT", 5, 0);
  HBPlugin::ItemStore store;
  store.Add(Item("Resource", "SOFT", 150, 0));
  HBPlugin::FStats stats = HBPlugin::FStats::New();
  HBPlugin::BigNumStore big;
  // Thirty digits do not fit a 64-bit integer, so the amount has to travel as a big number. Parse
  // returns an optional, which is dereferenced directly because this literal must parse.
  big.Add(HBPlugin::BigNum("GOLD", *HBPlugin::BigInteger::Parse("123456789012345678901234567890")));

  const std::vector<std::string> valid = {
      engine::ToJsonText(loadout),
      engine::ToJsonText(store),
      engine::ToJsonText(stats),
      engine::ToJsonText(big),
      R"({"CurrentLevel":2,"CurrentProgress":{"x":40,"y":45,"z":90},"UnclaimedReward":[1,2]})",
      R"({"visitedTimes":[0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23]})",
      R"({"Key":"Road","ProgressItem":{"Type":"Resource","UID":"TP","Amount":0,"MaxAmount":0},"Levels":[{"Required":0},{"Required":10,"Reward":{"Type":"Resource","UID":"SOFT","Amount":5,"MaxAmount":0}}]})",
      R"({"WithCost":[{"Data":{"Type":"PartGun","UID":"A","Amount":1,"MaxAmount":0},"Cost":null}],"OverrideItemsType":""})",
      R"({"SaveKey":"T","Rewards":[],"Requirements":{"A":1e38,"B":-3.4e38,"C":"NaN"}})",
      "-42",
      "\"2024-12-31T23:05:00.0000000Z\"",
      "12/31/2024 23:05:07",
  };
  std::vector<std::string> corpus;
  for (const std::string& text : valid) {
    // The bound is inclusive, so the full text goes in along with its truncations: "-42" yields
    // "", "-", "-4" and "-42". Every valid text therefore adds one empty string, which is why the
    // tests leave empty texts out of their log checks.
    for (size_t length = 0; length <= text.size(); ++length) corpus.push_back(text.substr(0, length));
  }
  // gtest builds a new fixture for each test and the fixture builds the corpus, so every test
  // starts from the same seed whatever ran before it. Numbers the tests draw later continue this
  // sequence, so adding or removing a draw here changes them too.
  engine::Random::InitState(20240531);
  for (int i = 0; i < 150; ++i) corpus.push_back(RandomBytes(engine::Random::Range(1, 200)));
  for (int i = 0; i < 150; ++i) corpus.push_back(RandomJsonSoup(engine::Random::Range(1, 40)));
  // 100000 nested arrays that never close: a parser that recursed once per bracket without a limit
  // would run out of stack.
  corpus.push_back(std::string(100000, '['));
  corpus.push_back("{\"Level\":" + std::string(5000, '9') + "}");
  // The explicit length of 14 keeps the zero byte inside the name. Without it the string would end
  // at that byte and hold only {"Name":"a.
  corpus.push_back(std::string("{\"Name\":\"a\0b\"}", 14));
  return corpus;
}

class RecordFuzzTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, so world already exists while Corpus() runs.
  // InstallId is called here, ahead of every Log().Clear() in the tests, so nothing it logs can be
  // counted as a reader's message.
  RecordFuzzTest() : corpus(Corpus()) { Persistence::InstallId(); }

  /// Stores `text` three ways (encrypted, legacy, raw in the encrypted entry) and reads it back
  /// as T; whenever the reader fell back to the default, an error naming the key is required.
  template <class T>
  void FuzzRecord(const char* key, T sentinel, const std::function<bool(const T&)>& isSentinel) {
    // The log has to name the plain key, even when the refused text was stored under the entry
    // with the _cr suffix.
    const std::string quoted = "record '" + std::string(key) + "'";
    const std::string encryptedKey = std::string(key) + "_cr";
    int fallbacks = 0;
    for (const std::string& text : corpus) {
      for (int mode = 0; mode < 3; ++mode) {
        // Both entries are removed before each mode, so the reader sees only the text stored for
        // this mode and not one left by the previous round.
        engine::Prefs::DeleteKey(key);
        engine::Prefs::DeleteKey(encryptedKey);
        if (mode == 0)
          engine::Prefs::SetString(encryptedKey, HBPlugin::XOREncryption::Encrypt(text, Persistence::CryptoKey()));
        if (mode == 1) engine::Prefs::SetString(key, text);
        if (mode == 2) engine::Prefs::SetString(encryptedKey, text);
        world.Log().Clear();
        const T read = Persistence::GetEncrypted<T>(key, sentinel);
        // The sentinel doubles as the fallback detector, so it must hold a value that no corpus
        // text can produce. Otherwise a successful read would look like a refusal and the check
        // below would demand an error that was never due.
        if (text.empty() || !isSentinel(read)) continue;
        ++fallbacks;
        EXPECT_GE(world.Log().Count(quoted, engine::LogLevel::Error), 1)
            << key << " mode " << mode << " text " << testing::PrintToString(text.substr(0, 80));
      }
    }
    // Guards against a test that passes without checking anything: if nearly every text were
    // accepted, the log expectation above would hardly ever run.
    EXPECT_GT(fallbacks, 100) << key;  // the corpus really exercised the failure paths
  }

  qvtest::TestWorld world;
  std::vector<std::string> corpus;
};

TEST_F(RecordFuzzTest, EncryptedAndLegacyRecords) {
  Loadout sentinel;
  sentinel.Name = "sentinel";
  FuzzRecord<Loadout>("Loadout", sentinel, [](const Loadout& r) { return r.Name == "sentinel"; });

  HBPlugin::ItemStore storeSentinel;
  storeSentinel.Add(Item("Sentinel", "S", 1, 0));
  FuzzRecord<HBPlugin::ItemStore>("Inventory", storeSentinel,
                                  [](const HBPlugin::ItemStore& s) { return s.Get("Sentinel", "S") != nullptr; });

  // A bare integer has no spare field to mark, so the sentinel is simply a number that the corpus
  // does not contain.
  FuzzRecord<int32_t>("Counter", 987654321, [](const int32_t& v) { return v == 987654321; });

  const engine::DateTime when = *engine::DateTime::TryCreate(1999, 9, 9, 9, 9, 9);
  FuzzRecord<engine::DateTime>("PrevBattleTime", when, [when](const engine::DateTime& v) { return v == when; });

  HBPlugin::FStats statsSentinel;
  statsSentinel.StringData["sentinel"] = "1";
  // The record type is itself optional here. The predicate tests for presence first, because an
  // empty optional is a different result from the sentinel and must not be dereferenced.
  FuzzRecord<std::optional<HBPlugin::FStats>>("MyStats", statsSentinel, [](const std::optional<HBPlugin::FStats>& s) {
    return s && s->StringData.count("sentinel") == 1;
  });

  HBPlugin::TrophyRoad roadSentinel;
  roadSentinel.CurrentLevel = -12345;
  FuzzRecord<std::optional<HBPlugin::TrophyRoad>>(
      "Trophies", roadSentinel,
      [](const std::optional<HBPlugin::TrophyRoad>& r) { return r && r->CurrentLevel == -12345; });

  HBPlugin::BigNumStore bigSentinel;
  bigSentinel.Add(HBPlugin::BigNum("Sentinel", 1));
  FuzzRecord<HBPlugin::BigNumStore>("Big", bigSentinel,
                                    [](const HBPlugin::BigNumStore& s) { return s.Get("Sentinel").Amount == 1; });
}

TEST_F(RecordFuzzTest, ReadersThatBuildOnRecords) {
  auto progressConfig = std::make_shared<HBPlugin::ProgressConfigSO>();
  progressConfig->Key = "Road";
  // Required amounts rise from level to level, starting at 0 for the first.
  for (int32_t required : {0, 10, 30}) progressConfig->Levels.push_back({required, Item("Resource", "R", 1, 0)});
  auto roadConfig = std::make_shared<HBPlugin::TrophyRoadConfig>();
  roadConfig->SaveKey = "Trophies";
  roadConfig->Requirements = {10, 0, 0};

  for (const std::string& text : corpus) {
    const std::string encrypted = HBPlugin::XOREncryption::Encrypt(text, Persistence::CryptoKey());
    for (const char* key : {"Road_Progress_cr", "Road_Level_cr", "Road_RwdIndex_cr", "Trophies_cr", "MyStats_cr"}) {
      // The draw is made per key, so one round can mix encrypted and raw texts among the five
      // entries. Every entry is overwritten in each round, so whatever the objects below save does
      // not carry over into the next.
      engine::Prefs::SetString(key, engine::Random::Range(0, 2) == 0 ? encrypted : text);
    }
    HBPlugin::AProgress track(progressConfig);
    track.Init(0);
    track.Load();
    track.ReportProgress(engine::Random::Range(-1000, 1000));
    (void)track.GetUnclaimedRewards();
    track.SetLevel(track.CurrentLevel);

    const auto road = HBPlugin::TrophyRoadStatics::Load(roadConfig);
    // Whatever the stored text was, loading must give a usable road. The assertion stops the test
    // here because the lines below dereference the pointer.
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(HBPlugin::TrophyRoadStatics::IsValid(road.get()));
    road->UpdateProgress(engine::Random::Range(-100, 100000));
    (void)road->GetUnclaimedRewards();

    (void)HBPlugin::Stats::Load("MyStats");
  }
}

TEST_F(RecordFuzzTest, VisitHistogramAndTimeTexts) {
  for (const std::string& text : corpus) {
    engine::Prefs::SetString("VisitedTime", text);
    world.Log().Clear();
    const auto counts = Persistence::ReadVisitedTimes();
    if (!counts && !text.empty()) {
      EXPECT_TRUE(world.Log().Contains("'VisitedTime'")) << testing::PrintToString(text.substr(0, 80));
    }
    const int hour = Persistence::GetMostVisitedTime();
    // Without a readable histogram the answer must be hour 11. Otherwise it must be an index into
    // the counts: 24 counts allow 0 to 23, and an empty list allows only 0, because max raises its
    // size to 1.
    EXPECT_TRUE(hour >= 0 && (counts ? hour < static_cast<int>(std::max<size_t>(counts->size(), 1)) : hour == 11));
    engine::Prefs::DeleteKey("LastActiveTime");
    Persistence::AddVisitedTime(*engine::DateTime::TryCreate(2024, 1, 1, 23, 0, 0));
    const auto after = Persistence::ReadVisitedTimes();
    ASSERT_TRUE(after.has_value());
    // The visit added above is at 23:00, and index 23 needs at least 24 entries, even when the
    // stored text was unreadable or held a shorter list.
    EXPECT_GE(after->size(), 24u);

    world.Log().Clear();
    for (bool seconds : {false, true}) {
      // A default DateTime signals failure, but a text that spells out that very moment yields it
      // legitimately, so such texts are excluded. Calling rfind with position 0 is a prefix test.
      if (Persistence::GetTimeFromPersist(text, seconds) == engine::DateTime() && !text.empty() &&
          text.rfind("01/01/0001 00:00", 0) != 0) {
        EXPECT_TRUE(world.Log().Contains("Error parsing Time!")) << testing::PrintToString(text.substr(0, 80));
      }
    }
  }
}

TEST_F(RecordFuzzTest, ConfigurationReaders) {
  int refused = 0;
  for (const std::string& text : corpus) {
    const engine::ParseResult parsed = engine::ParseJson(text);
    if (!parsed.ok) continue;  // the asset registry refuses and logs these before any reader runs
    std::string error;

    HBPlugin::ItemsSO items;
    if (!HBPlugin::ItemsSO::FromJson(parsed.value, items, error)) {
      EXPECT_FALSE(error.empty());
      ++refused;
    }
    (void)items.Get("A");

    HBPlugin::ProgressConfigSO progress;
    // Each reader starts with an empty error. A message left by the previous reader would satisfy
    // the check below even if this one refused silently.
    error.clear();
    if (!HBPlugin::ProgressConfigSO::FromJson(parsed.value, progress, error)) {
      EXPECT_FALSE(error.empty());
    }
    int32_t current = 0;
    int32_t next = 0;
    (void)progress.GetLevel(engine::Random::Range(-100, 100), current, next);

    auto road = std::make_shared<HBPlugin::TrophyRoadConfig>();
    error.clear();
    if (!HBPlugin::TrophyRoadConfig::FromJson(parsed.value, *road, error)) {
      EXPECT_FALSE(error.empty());
    }
    // Set after reading, so the road is created under a fixed key whatever the text supplied.
    road->SaveKey = "FuzzRoad";
    auto made = HBPlugin::TrophyRoadStatics::New(road);
    ASSERT_NE(made, nullptr);
    // Draws from practically the whole int32_t range, so adding up progress or stepping through
    // levels must neither overflow nor pass kMaxLevel.
    made->SetProgress(engine::Random::Range(INT32_MIN, INT32_MAX));
    EXPECT_LE(made->CurrentLevel, HBPlugin::TrophyRoad::kMaxLevel);
  }
  EXPECT_GT(refused, 0);
}

TEST_F(RecordFuzzTest, TextDecodersAndFiles) {
  // The process id keeps test runs in parallel processes from overwriting each other's file.
  const auto folder = std::filesystem::temp_directory_path() / ("qv-record-fuzz-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  HBPlugin::SaveLoadData::SetResourcesRoot(folder);
  int index = 0;
  for (const std::string& text : corpus) {
    (void)HBPlugin::Base64::Decode(text);
    (void)HBPlugin::XOREncryption::Decrypt(text, Persistence::CryptoKey());
    (void)HBPlugin::BigInteger::Parse(text);

    // Files are slow: every seventh text goes through the file readers.
    if (index++ % 7 != 0) continue;
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the readers open it. Binary mode keeps the bytes exactly as they are in the
    // corpus.
    std::ofstream(folder / "Fuzz.json", std::ios::binary | std::ios::trunc) << text;
    world.Log().Clear();
    const auto loaded = HBPlugin::SaveLoadData::LoadObjectFromJSONRes<Loadout>("Fuzz");
    if (!loaded && !text.empty()) {
      EXPECT_TRUE(world.Log().Contains("'Fuzz'")) << testing::PrintToString(text);
    }
    world.Log().Clear();
    if (!Persistence::LoadSettings(folder / "Fuzz.json")) {
      EXPECT_TRUE(world.Log().Contains("Persistence:"));
    }
  }
  // The settings and the resources root outlive this test, and LoadSettings may have accepted one
  // of the texts. Both are put back so that later tests in the same process do not depend on the
  // corpus or on the folder removed below.
  Persistence::Configure({std::string(Persistence::kFallbackKeySuffix)});
  HBPlugin::SaveLoadData::SetResourcesRoot("assets");
  std::filesystem::remove_all(folder);
}

}  // namespace
