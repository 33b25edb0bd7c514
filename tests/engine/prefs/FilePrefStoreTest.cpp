/*
 * Pins down how preferences are kept in one JSON file and what happens when that file or a save
 * goes wrong. Opening a store loads the file, sets a load status, and moves or copies damaged
 * content aside under a numbered name. Setters change memory; Save writes a temporary file and
 * renames it over the old one, and destruction does not save. Tests imitate restarts by opening
 * another store on the same path, and share a list of reported messages that they clear before the
 * step they count.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TempFolder.h"
#include "engine/json/Json.h"
#include "engine/prefs/FilePrefStore.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileText;
using testing_support::TempFolder;
using testing_support::WriteFileText;

class FilePrefStoreTest : public ::testing::Test {
 protected:
  /// A store on the test's file, as a new run of the game would open it.
  std::unique_ptr<FilePrefStore> Open() {
    // The message is copied into a string because a string_view does not own its text. The
    // callback points back at the fixture, which outlives the stores opened in a test body.
    return std::make_unique<FilePrefStore>(File(),
                                           [this](std::string_view message) { reports_.emplace_back(message); });
  }
  fs::path File() const { return FilePrefStore::FileIn(folder_.Path()); }
  // Set-aside names count up from 1, and the first free number is taken.
  fs::path Aside(int n) const { return fs::path(File().string() + ".bad-" + std::to_string(n)); }
  // The name carries the process id of the saver, which is this process, since the tests save
  // in-process.
  fs::path Temp() const { return fs::path(File().string() + ".tmp-" + std::to_string(::getpid())); }

  /// A file holding Lang = 1 and Name = "old", written through the store.
  std::string WriteOldFile() {
    // Starts from whatever the file already holds, so a caller that needs exactly these two values
    // removes the file first. The returned text is used later to compare or restore the file byte
    // for byte.
    auto store = Open();
    store->SetInt("Lang", 1);
    store->SetString("Name", "old");
    EXPECT_TRUE(store->Save());
    return ReadFileText(File());
  }

  // A fresh folder for each test, so numbers of set-aside files start at 1 again.
  TempFolder folder_;
  // Collects messages from every store the test opens through Open, in order.
  std::vector<std::string> reports_;
};

TEST_F(FilePrefStoreTest, EveryValueSurvivesAReopenWithItsType) {
  // Values that a careless text format would lose: 0.1 is not exact in binary, 1e-45 becomes the
  // smallest denormal, negative zero has a sign to keep, and NaN and infinity have no JSON number
  // form.
  const float floats[] = {0.1f,
                          -0.0f,
                          1e-45f,
                          std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::quiet_NaN(),
                          -std::numeric_limits<float>::infinity()};
  {
    auto store = Open();
    EXPECT_EQ(store->LoadStatus(), PrefLoadStatus::NoFile);
    store->SetInt("min", INT32_MIN);
    store->SetInt("max", INT32_MAX);
    for (size_t i = 0; i < std::size(floats); ++i) store->SetFloat("f" + std::to_string(i), floats[i]);
    // An empty key is a legal key, and below an empty text is a value distinct from an absent one.
    store->SetString("", "empty key");
    store->SetString("text", "ключ \"quoted\" \\ \n\t\x01 end");
    store->SetString("blank", "");
    store->SetString("a.b/c", "{\"json\":[1,2]}");
    ASSERT_TRUE(store->Save());
    store->SetInt("after", 1);  // not saved
  }
  auto store = Open();
  EXPECT_EQ(store->LoadStatus(), PrefLoadStatus::Loaded);
  EXPECT_TRUE(reports_.empty());
  EXPECT_EQ(store->GetInt("min"), INT32_MIN);
  EXPECT_EQ(store->GetInt("max"), INT32_MAX);
  for (size_t i = 0; i < std::size(floats); ++i) {
    const std::string key = "f" + std::to_string(i);
    // The type is checked first, so that a float such as the largest one cannot pass after coming
    // back as another kind of value.
    ASSERT_EQ(store->TypeOf(key), PrefType::Float) << key;
    // Bits are compared because NaN is not equal to itself, and because -0.0 == 0.0 would hide a
    // lost sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(store->GetFloat(key)), std::bit_cast<uint32_t>(floats[i])) << key;
  }
  EXPECT_EQ(store->GetString(""), "empty key");
  EXPECT_EQ(store->GetString("text"), "ключ \"quoted\" \\ \n\t\x01 end");
  EXPECT_EQ(store->TypeOf("blank"), PrefType::String);
  EXPECT_EQ(store->GetString("a.b/c"), "{\"json\":[1,2]}");
  EXPECT_FALSE(store->HasKey("after"));
  EXPECT_FALSE(store->HasUnsavedChanges());
}

// The format is documented in the header; this pins it.
TEST_F(FilePrefStoreTest, FileHoldsSortedTypedEntries) {
  auto store = Open();
  // The keys are set in reverse order, so the sorted output cannot come from insertion order.
  store->SetString("Name", "Kai");
  store->SetFloat("Music", 0.5f);
  store->SetInt("Lang", 1);
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(ReadFileText(File()), R"({"version":1,"values":{"Lang":{"t":"i","v":1},"Music":{"t":"f","v":0.5},)"
                                  R"("Name":{"t":"s","v":"Kai"}}})"
                                  "\n");
  EXPECT_FALSE(fs::exists(Temp()));
}

TEST_F(FilePrefStoreTest, SaveCreatesAMissingFolderAndDeletesReachTheFile) {
  const fs::path nested = folder_.Path() / "a" / "b" / FilePrefStore::kFileName;
  {
    // Built without a report callback, which is optional.
    FilePrefStore store(nested);
    store.SetInt("Lang", 2);
    store.SetInt("Gone", 1);
    ASSERT_TRUE(store.Save());
    // The first save put this key into the file, so the second save must rewrite the file without
    // it.
    store.DeleteKey("Gone");
    ASSERT_TRUE(store.Save());
  }
  FilePrefStore reopened(nested);
  EXPECT_EQ(reopened.GetInt("Lang"), 2);
  EXPECT_FALSE(reopened.HasKey("Gone"));
  reopened.DeleteAll();
  ASSERT_TRUE(reopened.Save());
  EXPECT_TRUE(FilePrefStore(nested).Keys().empty());
}

// A crash at any byte of the write leaves the previous file whole and readable.
TEST_F(FilePrefStoreTest, CrashDuringSaveLeavesThePreviousFileReadable) {
  const std::string oldText = WriteOldFile();
  std::string newText;
  {
    // A full save in advance gives the exact bytes a crash will cut short; the old text is then
    // put back, so the loop starts from the old file.
    auto probe = Open();
    probe->SetInt("Lang", 2);
    probe->SetString("Name", std::string(300, 'n'));
    ASSERT_TRUE(probe->Save());
    newText = ReadFileText(File());
    WriteFileText(File(), oldText);
  }
  // The cuts range from an empty temporary file to a complete one. Even the complete one does not
  // count, because the rename never happened: the reopened store must still read Lang as 1.
  for (size_t bytes : {size_t{0}, size_t{1}, newText.size() / 2, newText.size() - 1, newText.size()}) {
    SCOPED_TRACE(bytes);
    {
      auto store = Open();
      store->SetInt("Lang", 2);
      store->SetString("Name", std::string(300, 'n'));
      // Arms one fault: the save stops after this many bytes as if the process had died there, so
      // the usual cleanup is skipped as well.
      store->SetSaveFaultForTest({FilePrefStore::SaveFault::Stage::Crash, bytes});
      EXPECT_FALSE(store->Save());
      // What the dying process left behind: the partial new text beside the untouched old file.
      EXPECT_EQ(ReadFileText(Temp()), newText.substr(0, bytes));
      EXPECT_EQ(ReadFileText(File()), oldText);
    }
    reports_.clear();
    auto reopened = Open();
    EXPECT_EQ(reopened->LoadStatus(), PrefLoadStatus::Loaded);
    EXPECT_EQ(reopened->GetInt("Lang"), 1);
    EXPECT_EQ(reopened->GetString("Name"), "old");
    // A leftover temporary file is an expected trace of a crash, not damage, so it is removed
    // without a message.
    EXPECT_TRUE(reports_.empty());
    EXPECT_FALSE(fs::exists(Temp())) << "the leftover of the crashed save is cleared at load";
  }
}

TEST_F(FilePrefStoreTest, FailedSaveStepsKeepTheOldFileAndLaterSavesWork) {
  using Stage = FilePrefStore::SaveFault::Stage;
  const std::string oldText = WriteOldFile();
  // Pairs each failing step with the word its report must contain.
  for (const auto& [stage, name] :
       {std::pair{Stage::Write, "writing"}, std::pair{Stage::Sync, "flushing"}, std::pair{Stage::Rename, "renaming"}}) {
    SCOPED_TRACE(name);
    auto store = Open();
    store->SetInt("Lang", 5);
    store->SetSaveFaultForTest({stage, 0});
    reports_.clear();
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(store->HasUnsavedChanges());
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find(name), std::string::npos) << reports_[0];
    EXPECT_EQ(store->LastError(), reports_[0]);
    EXPECT_EQ(ReadFileText(File()), oldText);
    // Unlike the simulated crash, a save that fails while the process lives on removes its
    // temporary file.
    EXPECT_FALSE(fs::exists(Temp()));
    EXPECT_EQ(store->GetInt("Lang"), 5) << "the values stay in memory for a retry";

    // The fault was for one save; the retry writes.
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(Open()->GetInt("Lang"), 5);
    // The retry changed the file, so the old text is restored for the next stage.
    WriteFileText(File(), oldText);
  }
}

struct DamageCase {
  const char* Name;
  std::string Content;
};

// A damaged file is moved aside untouched, reported, and the store starts empty.
TEST_F(FilePrefStoreTest, DamagedFileIsSetAsideAndReported) {
  // None of these leaves a single entry to recover. "cut short" breaks off inside its only entry,
  // which makes the status Damaged rather than Salvaged. "binary" passes its length of 4 because
  // the text starts with a NUL and would otherwise be empty.
  const DamageCase cases[] = {
      {"empty", ""},
      {"cut short", R"({"version":1,"values":{"Lang":{"t":"i","v")"},
      {"not json", "Lang=1\n"},
      {"array", "[1,2]"},
      {"no version", R"({"values":{}})"},
      {"newer version", R"({"version":2,"values":{}})"},
      {"fractional version", R"({"version":1.5,"values":{}})"},
      {"no values", R"({"version":1})"},
      {"values not an object", R"({"version":1,"values":[]})"},
      {"binary", std::string("\x00\xFF\xFE{", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Frees number 1, which the previous case used; otherwise this case would be set aside as
    // number 2.
    fs::remove(Aside(1));
    WriteFileText(File(), c.Content);
    reports_.clear();
    auto store = Open();
    EXPECT_EQ(store->LoadStatus(), PrefLoadStatus::Damaged);
    EXPECT_TRUE(store->Keys().empty());
    EXPECT_EQ(store->SetAsidePath(), Aside(1));
    // A file with nothing usable is moved, not copied, so its place is free for the next save.
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(ReadFileText(Aside(1)), c.Content);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find(File().string()), std::string::npos) << reports_[0];
    EXPECT_NE(reports_[0].find(Aside(1).string()), std::string::npos) << reports_[0];

    // The store is usable: a save makes a fresh, good file next to the one kept aside.
    store->SetInt("Lang", 3);
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(Open()->GetInt("Lang"), 3);
    EXPECT_EQ(ReadFileText(Aside(1)), c.Content);
  }
}

TEST_F(FilePrefStoreTest, EarlierSetAsideFilesAreNeverOverwritten) {
  WriteFileText(File(), "first damage");
  // The temporary store loads and sets the file aside in its constructor, then ends at once. That
  // is all this step needs.
  Open();
  WriteFileText(File(), "second damage");
  const auto store = Open();
  EXPECT_EQ(store->SetAsidePath(), Aside(2));
  EXPECT_EQ(ReadFileText(Aside(1)), "first damage");
  EXPECT_EQ(ReadFileText(Aside(2)), "second damage");
}

// Bad entries are dropped, the good ones kept, and a copy of the whole file kept for inspection.
TEST_F(FilePrefStoreTest, FileWithSomeBadEntriesKeepsTheGoodOnes) {
  // Seven entries are bad: Big is one above the int32 maximum, Frac is not whole, Kind has an
  // unknown type, Text holds a number, Bare is not an object, 1e39 exceeds a float, and NoValue
  // lacks its value. Half is good, since NaN is stored as text. The report counts "2 more", which
  // leaves five to be named.
  const std::string text = R"({"version":1,"values":{)"
                           R"("Good":{"t":"i","v":7},"Words":{"t":"s","v":"hi"},"Half":{"t":"f","v":"NaN"},)"
                           R"("Big":{"t":"i","v":2147483648},"Frac":{"t":"i","v":1.5},"Kind":{"t":"x","v":1},)"
                           R"("Text":{"t":"s","v":5},"Bare":3,"Float":{"t":"f","v":1e39},"NoValue":{"t":"i"}}})";
  WriteFileText(File(), text);
  auto store = Open();
  EXPECT_EQ(store->LoadStatus(), PrefLoadStatus::PartlyDamaged);
  EXPECT_EQ(store->Keys(), (std::vector<std::string>{"Good", "Half", "Words"}));
  EXPECT_EQ(store->GetInt("Good"), 7);
  EXPECT_TRUE(std::isnan(store->GetFloat("Half")));
  EXPECT_EQ(store->SetAsidePath(), Aside(1));
  // The damaged file is copied here, not moved, because part of it is still in use; the original
  // stays in place until a save replaces it.
  EXPECT_EQ(ReadFileText(Aside(1)), text);
  EXPECT_EQ(ReadFileText(File()), text) << "nothing is written before a save";
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("\"Big\""), std::string::npos) << reports_[0];
  EXPECT_NE(reports_[0].find("2 more"), std::string::npos) << reports_[0];
}

// When the damaged file cannot be put aside it is the only copy left, so it is never overwritten.
TEST_F(FilePrefStoreTest, DamagedFileThatCannotBeSetAsideIsNeverOverwritten) {
  // Occupies every number the store is willing to try, so no free name is left for the damaged
  // file.
  for (int n = 1; n <= 1000; ++n) WriteFileText(Aside(n), "");
  WriteFileText(File(), "{damaged");
  auto store = Open();
  EXPECT_EQ(store->LoadStatus(), PrefLoadStatus::Unreadable);
  EXPECT_TRUE(store->SetAsidePath().empty());
  store->SetInt("Lang", 1);
  reports_.clear();
  // Refusing costs the new value its place on disk, but writing would destroy the one remaining
  // copy of the old content.
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(reports_.size(), 1u);
  EXPECT_EQ(ReadFileText(File()), "{damaged");
}

TEST_F(FilePrefStoreTest, AFolderInPlaceOfTheFileIsSetAside) {
  // The folder is not empty, so the test can see that it was moved with its content and not
  // deleted and recreated.
  fs::create_directories(File() / "inside");
  auto store = Open();
  EXPECT_EQ(store->LoadStatus(), PrefLoadStatus::Damaged);
  EXPECT_TRUE(fs::is_directory(Aside(1) / "inside"));
  store->SetInt("Lang", 4);
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(Open()->GetInt("Lang"), 4);
}

TEST_F(FilePrefStoreTest, TextThatIsNotUtf8IsSavedWithReplacementsAndReported) {
  {
    auto store = Open();
    // The byte FF cannot occur in UTF-8. On disk it becomes U+FFFD, the three bytes EF BF BD
    // expected below, because a JSON file with the raw byte would count as damaged at the next
    // load.
    store->SetString("Name", "ok\xFF");
    ASSERT_TRUE(store->Save());
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_NE(reports_[0].find("UTF-8"), std::string::npos) << reports_[0];
  }
  EXPECT_EQ(Open()->GetString("Name"), "ok\xEF\xBF\xBD");
}

struct SalvageCase {
  const char* Name;
  std::string Content;
  // In key order, since it is compared with Keys() directly.
  std::vector<std::string> Kept;
  /// Words the report must hold about what was lost.
  std::vector<std::string> Lost;
};

// Adds a parameter to the ordinary fixture, so the salvage cases use the same folder, paths and
// message list.
class FilePrefStoreSalvageTest : public FilePrefStoreTest, public ::testing::WithParamInterface<SalvageCase> {};

// Must stay above kSalvageCases: objects in one source file are initialised in order of
// definition, and the cases cut pieces out of this string. It is a valid file with four entries
// and ends in three braces and a newline.
const std::string kWhole = R"({"version":1,"values":{"Coins":{"t":"i","v":250},"Lang":{"t":"i","v":1},)"
                           R"("Name":{"t":"s","v":"Kai"},"UserData_cr":{"t":"s","v":"QUJD"}}})"
                           "\n";

// One bad byte must not cost the whole profile: every entry the damage did not touch is recovered
// and saved at once, the damaged file is copied aside, and the report names what was lost.
TEST_P(FilePrefStoreSalvageTest, EntriesTheDamageDidNotTouchAreRecovered) {
  const SalvageCase& c = GetParam();
  WriteFileText(File(), c.Content);
  auto store = Open();
  EXPECT_EQ(store->LoadStatus(), PrefLoadStatus::Salvaged);
  EXPECT_EQ(store->Keys(), c.Kept);
  EXPECT_EQ(store->SetAsidePath(), Aside(1));
  EXPECT_EQ(ReadFileText(Aside(1)), c.Content) << "the damaged file is kept as it was";
  ASSERT_EQ(reports_.size(), 1u);
  for (const std::string& word : c.Lost) EXPECT_NE(reports_[0].find(word), std::string::npos) << reports_[0];
  // Loading has already written the recovered entries, so the second open finds a good file,
  // reports nothing and makes no further copy.
  EXPECT_FALSE(store->HasUnsavedChanges()) << "what was recovered is on disk already";
  reports_.clear();
  auto reopened = Open();
  EXPECT_EQ(reopened->LoadStatus(), PrefLoadStatus::Loaded);
  EXPECT_EQ(reopened->Values(), store->Values());
  EXPECT_TRUE(reports_.empty());
}

// How much survives depends on where the damage sits. Dropping the last two characters removes the
// newline and the outermost brace, so all four entries remain. A bad byte inside a string leaves
// its quotes intact, so Lang after it is still found; if the byte is in the key, the report uses
// the position, "entry 2". A NUL between entries breaks the structure, and Lang behind it is lost.
const SalvageCase kSalvageCases[] = {
    {"LastByteCut", kWhole.substr(0, kWhole.size() - 2),
     {"Coins", "Lang", "Name", "UserData_cr"},
     {"4 entries were recovered", "lost nothing"}},
    {"CutInsideTheLastEntry", kWhole.substr(0, kWhole.find("QUJD")),
     {"Coins", "Lang", "Name"},
     {"3 entries were recovered", "whatever followed"}},
    {"BadByteInAText",
     R"({"version":1,"values":{"Coins":{"t":"i","v":250},"Name":{"t":"s","v":"K)"
     "\xFF"
     R"(i"},"Lang":{"t":"i","v":1}}})",
     {"Coins", "Lang"},
     {"2 entries were recovered", "lost \"Name\""}},
    {"BadByteInAKey",
     R"({"version":1,"values":{"Coins":{"t":"i","v":250},"N)"
     "\xC3"
     R"(":{"t":"s","v":"x"},"Lang":{"t":"i","v":1}}})",
     {"Coins", "Lang"},
     {"2 entries were recovered", "lost \"entry 2\""}},
    {"NulByteBetweenEntries",
     std::string(R"({"version":1,"values":{"Coins":{"t":"i","v":250},)") + std::string(1, '\0') +
         R"("Lang":{"t":"i","v":1}}})",
     {"Coins"},
     {"1 entries were recovered", "whatever followed"}},
};

// The case names become part of the test names, where GoogleTest accepts letters, digits and
// underscores but no spaces; they must also be unique.
INSTANTIATE_TEST_SUITE_P(Damage, FilePrefStoreSalvageTest, ::testing::ValuesIn(kSalvageCases),
                         [](const ::testing::TestParamInfo<SalvageCase>& param) { return std::string(param.param.Name); });

TEST_F(FilePrefStoreTest, AFileThatIsNotOursRecoversNothingAndIsSetAsideWhole) {
  // The text is cut after a complete Lang entry, which salvage could recover if it did not check
  // the version first.
  const std::string text = R"({"version":2,"values":{"Lang":{"t":"i","v":1},)";
  WriteFileText(File(), text);
  auto store = Open();
  EXPECT_EQ(store->LoadStatus(), PrefLoadStatus::Damaged) << "another format's entries are not guessed at";
  EXPECT_TRUE(store->Keys().empty());
  EXPECT_EQ(ReadFileText(Aside(1)), text);
}

TEST_F(FilePrefStoreTest, AKeyNamedTwiceKeepsTheLastAndACopy) {
  // This is readable JSON, so nothing else would reveal that the value 1 was dropped. Hence the
  // status and the copy of the original.
  const std::string text = R"({"version":1,"values":{"Lang":{"t":"i","v":1},"Lang":{"t":"i","v":2}}})";
  WriteFileText(File(), text);
  auto store = Open();
  EXPECT_EQ(store->LoadStatus(), PrefLoadStatus::PartlyDamaged);
  EXPECT_EQ(store->GetInt("Lang"), 2);
  EXPECT_EQ(ReadFileText(Aside(1)), text);
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("\"Lang\" more than once"), std::string::npos) << reports_[0];
}

// The store must never write what it will refuse to read at the next start.
TEST_F(FilePrefStoreTest, ASaveLargerThanTheReadLimitIsRefusedAndTheOldFileKept) {
  const std::string oldText = WriteOldFile();
  auto store = Open();
  // The old file takes 75 bytes and fits, while the text of 300 characters alone exceeds the
  // limit. The limit is set after loading, so it affects just the saves here.
  store->SetMaxFileBytesForTest(200);
  store->SetString("Big", std::string(300, 'x'));
  reports_.clear();
  EXPECT_FALSE(store->Save());
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_NE(reports_[0].find("more than the 200"), std::string::npos) << reports_[0];
  EXPECT_EQ(ReadFileText(File()), oldText);
  EXPECT_FALSE(fs::exists(Temp()));
  // Within the limit again, saving works.
  store->DeleteKey("Big");
  EXPECT_TRUE(store->Save());
}

TEST_F(FilePrefStoreTest, AFifoInPlaceOfTheFileIsSetAsideWithoutBlocking) {
  // A blocking open would wait for a writer that never comes, so a regression would show up as a
  // hang.
  ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
  auto store = Open();
  EXPECT_EQ(store->LoadStatus(), PrefLoadStatus::Damaged);
  ASSERT_EQ(reports_.size(), 1u);
  // The message names what was found, which tells the reader why no text was read.
  EXPECT_NE(reports_[0].find("FIFO"), std::string::npos) << reports_[0];
  store->SetInt("Lang", 4);
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(Open()->GetInt("Lang"), 4);
}

TEST_F(FilePrefStoreTest, TheSaveHookSeesEachSaveBeforeAndAfterItsRename) {
  auto store = Open();
  std::vector<std::pair<int, bool>> seen;
  // The number starts at 1 and grows with each save that writes. At number 1 before the rename no
  // file exists yet; at number 2 the one from the first save does. The temporary file exists
  // before the rename and is gone after it.
  store->SetSaveHook([&](int number, FilePrefStore::SavePoint point) {
    const bool renamed = point == FilePrefStore::SavePoint::Renamed;
    // Before the rename the file is still the old one; after it, the new one.
    EXPECT_EQ(fs::exists(File()), renamed || number > 1);
    EXPECT_EQ(fs::exists(Temp()), !renamed);
    seen.emplace_back(number, renamed);
  });
  store->SetInt("Lang", 1);
  ASSERT_TRUE(store->Save());
  store->SetInt("Lang", 2);
  ASSERT_TRUE(store->Save());
  ASSERT_TRUE(store->Save());  // nothing changed: no write, so the hook is not called
  EXPECT_EQ(seen, (std::vector<std::pair<int, bool>>{{1, false}, {1, true}, {2, false}, {2, true}}));
}

// One shape of change made to a store holding Lang = 1 and Name = "old" (WriteOldFile).
struct ChangeCase {
  const char* Name;
  std::function<void(FilePrefStore&)> Change;
  /// Whether the change is a real one, so that the first save after it writes the file.
  bool Writes;
};

// Every change reaches the file with the first save after it, a second save writes nothing more,
// and the next start reads exactly what the store held.
TEST_F(FilePrefStoreTest, AChangeIsWrittenOnceHoweverOftenItIsSaved) {
  // Whether a change is real is decided against the value in memory, including its type: text "1"
  // over int 1 writes. Negative zero over zero writes too, though the two compare equal as floats.
  // Setting 7 and then 1 again still writes, because the store remembers that something changed
  // and does not compare with the file.
  const ChangeCase cases[] = {
      {"new int", [](FilePrefStore& s) { s.SetInt("Coins", 5); }, true},
      {"changed int", [](FilePrefStore& s) { s.SetInt("Lang", 2); }, true},
      {"same int", [](FilePrefStore& s) { s.SetInt("Lang", 1); }, false},
      {"new float", [](FilePrefStore& s) { s.SetFloat("Music", 0.5f); }, true},
      {"negative zero over zero", [](FilePrefStore& s) { s.SetFloat("Zero", -0.0f); }, true},
      {"changed text", [](FilePrefStore& s) { s.SetString("Name", "new"); }, true},
      {"same text", [](FilePrefStore& s) { s.SetString("Name", "old"); }, false},
      {"same digits as another type", [](FilePrefStore& s) { s.SetString("Lang", "1"); }, true},
      {"deleted key", [](FilePrefStore& s) { s.DeleteKey("Name"); }, true},
      {"deleting an absent key", [](FilePrefStore& s) { s.DeleteKey("Absent"); }, false},
      {"everything deleted", [](FilePrefStore& s) { s.DeleteAll(); }, true},
      {"changed and changed back", [](FilePrefStore& s) { s.SetInt("Lang", 7); s.SetInt("Lang", 1); }, true},
      {"nothing", [](FilePrefStore&) {}, false},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Without this, WriteOldFile would load the previous case's file and keep its extra keys, such
    // as Coins, and "new int" style cases would no longer start from the same state.
    fs::remove(File());
    WriteOldFile();
    {
      // Adds the entry that the negative zero case overwrites, so each case starts from Lang, Name
      // and Zero.
      auto zero = Open();
      zero->SetFloat("Zero", 0.0f);
      ASSERT_TRUE(zero->Save());
    }
    auto store = Open();
    int writes = 0;
    // The hook runs twice for each write; counting the second point counts completed renames. It
    // is set after the preparation, so the saves above are not included.
    store->SetSaveHook([&](int, FilePrefStore::SavePoint point) {
      if (point == FilePrefStore::SavePoint::Renamed) ++writes;
    });
    c.Change(*store);
    EXPECT_EQ(store->HasUnsavedChanges(), c.Writes);
    ASSERT_TRUE(store->Save());
    // The repeat must succeed without writing, which the count below proves by staying at 1 or 0.
    ASSERT_TRUE(store->Save());
    EXPECT_EQ(writes, c.Writes ? 1 : 0);
    EXPECT_FALSE(store->HasUnsavedChanges());
    const auto restarted = Open();
    EXPECT_EQ(restarted->LoadStatus(), PrefLoadStatus::Loaded);
    EXPECT_EQ(restarted->Values(), store->Values());
  }
}

// A save that fails leaves its change unsaved: the next save writes it, even with no new change.
TEST_F(FilePrefStoreTest, AFailedSaveIsRetriedByTheNextSaveWithoutANewChange) {
  using Stage = FilePrefStore::SaveFault::Stage;
  for (const auto& [stage, name] : {std::pair{Stage::Crash, "crash"}, std::pair{Stage::Write, "writing"},
                                    std::pair{Stage::Sync, "flushing"}, std::pair{Stage::Rename, "renaming"}}) {
    SCOPED_TRACE(name);
    // Starts each stage with a file of just Lang = 1 and Name = "old", whatever the previous stage
    // saved.
    fs::remove(File());
    WriteOldFile();
    auto store = Open();
    store->SetInt("Lang", 9);
    // Arms a single fault. In the crash stage, 3 is the number of bytes that reach the temporary
    // file.
    store->SetSaveFaultForTest({stage, 3});
    ASSERT_FALSE(store->Save());
    EXPECT_TRUE(store->HasUnsavedChanges());
    // This second store opens while the first is alive. In the crash stage it also clears the
    // leftover temporary file, so the retry below has to create a new one.
    EXPECT_EQ(Open()->GetInt("Lang"), 1) << "the failed save left the old file";
    // No setter has run since the failure, so this writes only if the failed save left the change
    // marked as pending.
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(store->HasUnsavedChanges());
    EXPECT_EQ(Open()->GetInt("Lang"), 9);
  }
}

// A fault set for a save that has nothing to write waits for the save that does write.
TEST_F(FilePrefStoreTest, ASaveWithNothingToWriteLeavesAPendingFaultForTheNextWrite) {
  WriteOldFile();
  auto store = Open();
  store->SetSaveFaultForTest({FilePrefStore::SaveFault::Stage::Write, 0});
  // Nothing has changed, so this save returns before any step that could fail and the fault stays
  // armed.
  EXPECT_TRUE(store->Save());
  store->SetInt("Lang", 2);
  // The first save that really writes meets the fault and uses it up, so the one after it
  // succeeds.
  EXPECT_FALSE(store->Save());
  EXPECT_TRUE(store->Save());
  EXPECT_EQ(Open()->GetInt("Lang"), 2);
}

// A file whose bad entries the load dropped is rewritten by the next save even without a change,
// so the next start loads it whole instead of meeting (and copying aside) the damage again.
TEST_F(FilePrefStoreTest, AFileWithBadEntriesIsRewrittenByTheNextSaveWithoutAChange) {
  WriteFileText(File(), R"({"version":1,"values":{"Good":{"t":"i","v":7},"Bad":{"t":"x","v":1}}})");
  {
    auto store = Open();
    ASSERT_EQ(store->LoadStatus(), PrefLoadStatus::PartlyDamaged);
    // No caller changed a value, so this is false although the next Save will write. Code that
    // saves only when this is true would leave the bad entries in the file.
    EXPECT_FALSE(store->HasUnsavedChanges());
    ASSERT_TRUE(store->Save());
  }
  reports_.clear();
  auto reopened = Open();
  EXPECT_EQ(reopened->LoadStatus(), PrefLoadStatus::Loaded);
  EXPECT_EQ(reopened->Keys(), std::vector<std::string>{"Good"});
  EXPECT_TRUE(reports_.empty());
  // The first load made copy number 1. A second copy would mean that the reopened store had met
  // the damage again.
  EXPECT_FALSE(fs::exists(Aside(2)));
}

}  // namespace
}  // namespace engine
