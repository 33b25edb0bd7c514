/*
 * Checks how text tables on disk turn into looked-up strings, timer postfixes and label texts. A
 * case writes JSON tables into its folder, points a test world's asset registry at it, adds a
 * locale component and steps frames until the init event is raised; lookups, stored language and
 * log are then compared. The system language source, the timer postfixes and the registered locale
 * are reached through static calls, so the fixture resets the first two around each case, and
 * cases that loop build a new world per round. The label cases extend the same fixture with text
 * objects that are woken, filled directly or refreshed by a language change.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/json/JsonRecord.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/locale/LocaleText.h"
#include "framework/utils/TimerFormat.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::Lang;
using HBPlugin::Locale;
using HBPlugin::LocaleText;
using HBPlugin::TimerFormat;

// Each case gets its own folder of tables, so a test can leave one out or break one.
class LocaleTest : public testing::Test {
 protected:
  void SetUp() override {
    TimerFormat::ResetTimePostfixes();
    // The lambda reads the field when it is called, so a case can still assign systemLanguage
    // after SetUp, as long as it does so before Init.
    Locale::SetSystemLanguageSource([this] { return systemLanguage; });
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Suite and test name together keep the folders of different cases apart.
    root = std::filesystem::temp_directory_path() /
           ("qv_locale_" + std::string(info->test_suite_name()) + "_" + info->name());
    // An aborted run skips TearDown, so a leftover folder is cleared before the new one is made.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "locale");
    engine::AssetRegistry::Of(tw.World()).SetRoot(root);
  }
  void TearDown() override {
    // The source set in SetUp captures this fixture, so it has to be replaced before the fixture
    // is destroyed.
    Locale::SetSystemLanguageSource(nullptr);
    TimerFormat::ResetTimePostfixes();
    std::filesystem::remove_all(root);
  }

  void WriteTable(const std::string& code, const std::string& text) {
    // The temporary stream is closed at the end of the statement, so the table is complete on disk
    // when the call returns. Writing the same code again replaces the old content.
    std::ofstream(root / "locale" / ("Locale_" + code + ".json")) << text;
  }
  void WriteStandardTables() {
    // Apart from the plain entries, the English table holds a duplicate key, an empty key, a null
    // entry and a padded key, which loading has to survive. In the raw string, the JSON escape in
    // SID_TWO_LINES loads as one backslash followed by N.
    WriteTable("en", R"({"LanguageCode":"en","Data":[
      {"SID":"SID_PLAY","LString":"Play"},
      {"SID":"SID_DUP","LString":"first"},
      {"SID":"SID_DUP","LString":"second"},
      {"SID":"","LString":"no key"},
      null,
      {"SID":" SID_PADDED ","LString":"stored with blanks"},
      {"SID":"SID_TWO_LINES","LString":"A\\NB"},
      {"SID":"SID_TIME_FORMAT","LString":"d,h,m,s"}]})");
    WriteTable("ru", R"({"LanguageCode":"ru","Data":[
      {"SID":"SID_PLAY","LString":"Играть"},
      {"SID":"SID_TIME_FORMAT","LString":"д,ч,м,с"}]})");
  }

  Locale* MakeLocale() {
    auto* go = engine::GameObject::Create("App");
    Locale* locale = go->AddComponent<Locale>();
    // The listener is added before Init is called, so the end of loading cannot be missed.
    locale->OnInitDone.Add(this, "done", [this](bool read) {
      done = true;
      result = read;
    });
    return locale;
  }
  // Runs the whole initialisation; true when it ended.
  bool Initialise(Locale* locale) {
    // The flag done is not cleared here, so a second call within one case would see the first end
    // and not wait.
    locale->Init();
    return tw.StepUntil([this] { return done; }, 600);
  }

  qvtest::TestWorld tw;
  std::filesystem::path root;
  // English by default, so cases that store no language and do not set this field start with the
  // English table.
  std::string systemLanguage = "en_US.UTF-8";
  bool done = false;
  // The value passed with the event: true when a table was read, which includes the English one
  // read as a fallback.
  bool result = false;
};

TEST_F(LocaleTest, LookUpTrimsTheKeyFallsBackToTheTrimmedKeyAndKeepsTheFirstEntry) {
  WriteStandardTables();
  Locale* locale = MakeLocale();
  ASSERT_TRUE(Initialise(locale));
  ASSERT_TRUE(result);

  struct Case {
    const char* key;
    const char* expected;
  };
  // Blanks are cut from both ends before the lookup, and a miss hands back the cut key:
  // "SID_MISSING " gives "SID_MISSING", and three blanks give an empty string. Case counts, so
  // sid_play is a miss although SID_PLAY exists.
  const Case cases[] = {
      {"SID_PLAY", "Play"},
      {"  SID_PLAY \t\r\n", "Play"},
      {"\xC2\xA0SID_PLAY\xE3\x80\x80", "Play"},  // no-break space and ideographic space
      {"SID_MISSING ", "SID_MISSING"},
      {" \tSID_MISSING", "SID_MISSING"},
      {"", ""},
      {"   ", ""},
      {"SID_DUP", "first"},
      // Stored keys are not trimmed, so a padded key in the table is never reached.
      {"SID_PADDED", "SID_PADDED"},
      {"sid_play", "sid_play"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "key '" << c.key << "'");
    EXPECT_EQ(locale->Get(c.key), c.expected);
    // The static call goes through the registered locale and has to agree with the direct one.
    EXPECT_EQ(Locale::GetText(c.key), c.expected);
  }
  ASSERT_TRUE(locale->CurrentLocaleDictionary.has_value());
  EXPECT_EQ(locale->CurrentLocaleDictionary->count(""), 0u) << "entries without a key are skipped";
}

TEST_F(LocaleTest, BeforeInitialisationHasEndedEveryKeyComesBackUnchanged) {
  WriteStandardTables();
  Locale* locale = MakeLocale();
  // Without a registered locale the key keeps its blanks. This differs from a miss after loading,
  // which returns the trimmed key.
  EXPECT_EQ(Locale::GetText("  SID_PLAY "), "  SID_PLAY ");
  EXPECT_EQ(Locale::I(), nullptr);

  locale->Init();
  tw.Step();
  EXPECT_FALSE(done) << "the table is read on a later frame";
  EXPECT_EQ(Locale::GetText("  SID_PLAY "), "  SID_PLAY ") << "not yet registered while loading";
  ASSERT_TRUE(tw.StepUntil([this] { return done; }, 600));
  EXPECT_EQ(Locale::I(), locale);
  EXPECT_EQ(Locale::GetText("  SID_PLAY "), "Play");

  // Destroying the object must also clear the static registration, or the next static lookup would
  // go through a dead component. The local pointer is not to be used after this line.
  engine::DestroyImmediate(&locale->Owner());
  EXPECT_EQ(Locale::I(), nullptr);
  EXPECT_EQ(Locale::GetText(" SID_PLAY"), " SID_PLAY") << "a destroyed locale answers nothing";
}

TEST_F(LocaleTest, FirstStartChoosesFromTheSystemLanguageAndStoresIt) {
  WriteStandardTables();
  struct Case {
    const char* system;
    int stored;
    Lang language;
    const char* play;
  };
  // The stored number is the value of the language: 0 for English, 1 for Russian. Whatever is not
  // recognised as Russian, an empty name included, ends as English.
  const Case cases[] = {
      {"ru_RU.UTF-8", 1, Lang::ru, "Играть"}, {"Russian", 1, Lang::ru, "Играть"},
      {"de_DE.UTF-8", 0, Lang::en, "Play"},   {"", 0, Lang::en, "Play"},
      {"rus", 0, Lang::en, "Play"},  // not a Russian locale code
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.system);
    // A new world for each round, because a language stored by the previous round would win over
    // the system language and hide the choice being tested.
    qvtest::TestWorld world;
    engine::AssetRegistry::Of(world.World()).SetRoot(root);
    systemLanguage = c.system;
    done = false;
    auto* locale = engine::GameObject::Create("App")->AddComponent<Locale>();
    bool ended = false;
    locale->OnInitDone.Add(this, "case", [&](bool) { ended = true; });
    locale->Init();
    ASSERT_TRUE(world.StepUntil([&] { return ended; }, 600));
    // The default of -1 tells a preference that was never stored from a stored 0, which means
    // English.
    EXPECT_EQ(engine::Prefs::GetInt("Lang", -1), c.stored);
    EXPECT_EQ(locale->CurrentLanguage, c.language);
    EXPECT_EQ(Locale::GetText("SID_PLAY"), c.play);
  }
}

TEST_F(LocaleTest, AStoredLanguageWinsOverTheSystemLanguage) {
  WriteStandardTables();
  // Stored before Init, since the language is chosen during initialisation. The value 0 is used on
  // purpose: it must count as a choice and not as "nothing stored", even though the system asks
  // for Russian.
  tw.Prefs().SetInt("Lang", 0);
  systemLanguage = "ru_RU";
  Locale* locale = MakeLocale();
  ASSERT_TRUE(Initialise(locale));
  EXPECT_EQ(locale->CurrentLanguage, Lang::en);
  EXPECT_EQ(engine::Prefs::GetInt("Lang", -1), 0);
}

TEST_F(LocaleTest, AMissingRussianTableFallsBackToEnglishWithoutChangingThePreference) {
  // No Russian table is written, so loading language 1 has to fail first.
  WriteTable("en", R"({"LanguageCode":"en","Data":[{"SID":"SID_PLAY","LString":"Play"}]})");
  tw.Prefs().SetInt("Lang", 1);
  Locale* locale = MakeLocale();
  ASSERT_TRUE(Initialise(locale));
  EXPECT_TRUE(result);
  EXPECT_EQ(locale->CurrentLanguage, Lang::en);
  EXPECT_EQ(Locale::GetText("SID_PLAY"), "Play");
  // The current language is now English while the preference still says 1, so a later start asks
  // for Russian again.
  EXPECT_EQ(engine::Prefs::GetInt("Lang", -1), 1);
  EXPECT_TRUE(tw.Log().Contains("[ERROR] Can't load Language Data with Lang = ru"));
  const engine::LogEntry* line = tw.Log().Find("Can't load locale ru. Try to load English");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Level, engine::LogLevel::Error);
}

TEST_F(LocaleTest, UnreadableTablesStillEndInitialisationWithFalseAndTrimmedKeys) {
  // Text is written through WriteTable, while the other shapes decide what kind of thing, if any,
  // lies at the table's path. A plain read of a FIFO without a writer would block, and /dev/zero
  // has no end, so neither may be read like a normal file.
  enum class Shape { Text, Missing, Folder, Fifo, LinkToDevZero };
  struct Case {
    const char* name;
    Shape shape;
    std::string english;
  };
  const Case cases[] = {
      {"missing", Shape::Missing, ""},
      {"empty file", Shape::Text, ""},
      {"not JSON", Shape::Text, "{\"LanguageCode\":"},
      {"cut short", Shape::Text, R"({"LanguageCode":"en","Data":[{"SID":"SID_PLAY","LStr)"},
      {"invalid UTF-8", Shape::Text, "{\"LanguageCode\":\"en\",\"Data\":[{\"SID\":\"\xFF\",\"LString\":\"x\"}]}"},
      {"not a table", Shape::Text, "[1, 2, 3]"},
      {"a folder", Shape::Folder, ""},
      {"a FIFO", Shape::Fifo, ""},
      {"a link to /dev/zero", Shape::LinkToDevZero, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qvtest::TestWorld world;
    // The previous round may have left a folder, a FIFO or a link at the table's path, and writing
    // text there would fail, block or go through the link. Removing the folder deletes the link
    // itself, not its target.
    std::filesystem::remove_all(root / "locale");
    std::filesystem::create_directories(root / "locale");
    const std::filesystem::path table = root / "locale" / "Locale_en.json";
    switch (c.shape) {
      case Shape::Text: WriteTable("en", c.english); break;
      case Shape::Missing: break;
      case Shape::Folder: std::filesystem::create_directories(table); break;
      case Shape::Fifo: ASSERT_EQ(::mkfifo(table.c_str(), 0644), 0); break;
      case Shape::LinkToDevZero: std::filesystem::create_symlink("/dev/zero", table); break;
    }
    engine::AssetRegistry::Of(world.World()).SetRoot(root);
    // English is the language asked for, so there is no other table left to fall back to.
    world.Prefs().SetInt("Lang", 0);
    auto* locale = engine::GameObject::Create("App")->AddComponent<Locale>();
    // A list instead of a flag, so that a second raise would show up as a second element.
    std::vector<bool> raised;
    locale->OnInitDone.Add(this, "case", [&](bool read) { raised.push_back(read); });
    locale->Init();
    ASSERT_TRUE(world.StepUntil([&] { return !raised.empty(); }, 600));
    // Further frames after the first raise give a wrongly repeated event the chance to appear.
    world.StepFrames(3);
    EXPECT_EQ(raised, std::vector<bool>{false}) << "raised once, with false";
    EXPECT_EQ(Locale::I(), locale) << "the locale is usable even without a table";
    EXPECT_FALSE(locale->CurrentLocaleDictionary.has_value());
    // The key comes back trimmed, which shows that the locale is registered and answering; before
    // initialisation the blanks would remain.
    EXPECT_EQ(Locale::GetText(" SID_PLAY "), "SID_PLAY");
    EXPECT_TRUE(world.Log().Contains("[ERROR] Can't load Language Data with Lang = en"));
    EXPECT_EQ(TimerFormat::TimeIds(), TimerFormat::DefaultTimeIds());
  }
}

TEST_F(LocaleTest, TheTimeFormatSetsThePostfixesOnlyWithAtLeastFourPieces) {
  struct Case {
    const char* format;
    std::array<std::string, 4> expected;
  };
  // The format is split at commas and the first four pieces are taken, so "d, h,,s,extra" yields
  // "d", " h", "" and "s" and drops the fifth. "dhms" is a single piece; its expected values are
  // the defaults, not its letters.
  const Case cases[] = {
      {"D,H,M,S", {"D", "H", "M", "S"}},
      {"d, h,,s,extra", {"d", " h", "", "s"}},  // pieces are not trimmed; empty ones count
      {"d,h,m", {"d", "h", "m", "s"}},          // three pieces: the defaults stay
      {"dhms", {"d", "h", "m", "s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    // The postfixes are static and outlive the world. Without this reset the three-piece round
    // would still show the " h" and the empty piece of the round before it.
    TimerFormat::ResetTimePostfixes();
    qvtest::TestWorld world;
    // The format is pasted into the JSON as it stands, so a case must not contain quotes or
    // backslashes.
    WriteTable(
        "en", std::string(R"({"LanguageCode":"en","Data":[{"SID":"SID_TIME_FORMAT","LString":")") + c.format + "\"}]}");
    engine::AssetRegistry::Of(world.World()).SetRoot(root);
    world.Prefs().SetInt("Lang", 0);
    auto* locale = engine::GameObject::Create("App")->AddComponent<Locale>();
    bool ended = false;
    locale->OnInitDone.Add(this, "case", [&](bool) { ended = true; });
    locale->Init();
    ASSERT_TRUE(world.StepUntil([&] { return ended; }, 600));
    EXPECT_EQ(TimerFormat::TimeIds(), c.expected);
  }
}

TEST_F(LocaleTest, BothShippedTablesLoadWithTheSameKeysAndUsableTimePostfixes) {
  const std::filesystem::path shipped = QV_SOURCE_ASSETS_DIR;
  // Indexed by the number of the language: 0 holds the English keys, 1 the Russian ones.
  std::set<std::string> keysOf[2];
  for (const Lang lang : {Lang::en, Lang::ru}) {
    SCOPED_TRACE(HBPlugin::LangToStr(lang));
    TimerFormat::ResetTimePostfixes();
    qvtest::TestWorld world;
    engine::AssetRegistry::Of(world.World()).SetRoot(shipped);
    world.Prefs().SetInt("Lang", static_cast<int>(lang));
    auto* locale = engine::GameObject::Create("App")->AddComponent<Locale>();
    bool read = false;
    bool ended = false;
    locale->OnInitDone.Add(this, "case", [&](bool r) {
      ended = true;
      read = r;
    });
    locale->Init();
    ASSERT_TRUE(world.StepUntil([&] { return ended; }, 600));
    EXPECT_TRUE(read);
    EXPECT_EQ(locale->CurrentLanguage, lang);
    EXPECT_EQ(world.Log().Count("", engine::LogLevel::Error), 0);
    ASSERT_TRUE(locale->CurrentLocaleDictionary.has_value());
    for (const auto& [key, text] : *locale->CurrentLocaleDictionary) {
      // Searching backwards from position 0 can only match at the start, so this is a prefix test.
      EXPECT_EQ(key.rfind("SID_", 0), 0u) << key;
      EXPECT_EQ(Locale::TrimKey(key), key) << "a padded key could never be looked up";
      EXPECT_FALSE(text.empty()) << key;
      keysOf[static_cast<int>(lang)].insert(key);
    }
    // Four non-empty pieces, taken as the postfixes: "SID_TIME_FORMAT" is a key the framework needs.
    const std::string format = Locale::GetText("SID_TIME_FORMAT");
    // A missing key would be returned as itself, so this inequality proves that the table has the
    // entry.
    ASSERT_NE(format, "SID_TIME_FORMAT");
    std::string joined;
    for (const std::string& postfix : TimerFormat::TimeIds()) {
      EXPECT_FALSE(postfix.empty());
      joined += (joined.empty() ? "" : ",") + postfix;
    }
    // Joining the four postfixes must rebuild the whole format. A fifth piece in the table would
    // be dropped by the split and make the two differ.
    EXPECT_EQ(joined, format);
  }
  EXPECT_EQ(keysOf[0], keysOf[1]) << "every key is authored in both languages";
  // Russian is loaded last in the loop above, so the static postfixes are still the Russian ones
  // here.
  EXPECT_EQ(TimerFormat::TimeIds()[1], "ч");
}

// ---- labels ---------------------------------------------------------------------------------------

class LocaleTextTest : public LocaleTest {
 protected:
  void SetUp() override {
    // The base has to run first, because it creates the folder that the tables are written into.
    LocaleTest::SetUp();
    WriteStandardTables();
    tw.Prefs().SetInt("Lang", 0);
  }
  // A label object with an authored text, built inactive so its fields are set before it wakes.
  LocaleText* MakeLabel(const std::string& sid, bool newline, engine::GameObject* parent = nullptr) {
    auto* go = engine::GameObject::Create("Label", parent);
    go->SetActive(false);
    // This text is neither a key nor a translation, so a label that still shows it has not been
    // touched by any lookup.
    go->AddComponent<engine::Text>()->SetText("authored");
    auto* text = go->AddComponent<LocaleText>(sid, newline);
    return text;
  }
  // The text component is used without a null check, so the label has to come from MakeLabel.
  static std::string Shown(const LocaleText* label) { return label->Owner().GetComponent<engine::Text>()->GetText(); }
};

TEST_F(LocaleTextTest, BackslashNBecomesALineBreakOnlyWhenAsked) {
  ASSERT_TRUE(Initialise(MakeLocale()));
  struct Case {
    bool newline;
    const char* expected;
  };
  for (const Case c : {Case{true, "A\nB"}, Case{false, "A\\NB"}}) {
    SCOPED_TRACE(c.newline);
    LocaleText* label = MakeLabel("SID_TWO_LINES", c.newline);
    label->Owner().SetActive(true);
    EXPECT_EQ(Shown(label), c.expected) << "first activation";

    label->SetText("x\\Ny\\n\\\\N", "SID_OTHER");
    // The input holds a backslash with N, a backslash with a small n, and two backslashes before
    // N. With replacement on, the first becomes a break, the second stays, and of the two
    // backslashes only the one next to N is used up, leaving one in front of the break.
    EXPECT_EQ(Shown(label), c.newline ? "x\ny\\n\\\n" : "x\\Ny\\n\\\\N") << "SetText shows the text itself";
    EXPECT_EQ(label->Sid, "SID_OTHER");

    // Changing the key alone does not alter what is shown; UpdateText does the lookup.
    label->Sid = "SID_TWO_LINES";
    label->UpdateText(*Locale::I());
    EXPECT_EQ(Shown(label), c.expected) << "UpdateText looks the key up";
  }
  // The backslash at the very end has no N after it and is kept.
  EXPECT_EQ(LocaleText::ReplaceNewlines("\\N\\N\\"), "\n\n\\");
  EXPECT_EQ(LocaleText::ReplaceNewlines("\\n"), "\\n") << "only a capital N";
}

TEST_F(LocaleTextTest, ALabelKeepsItsTextWhenItWakesBeforeTheLocaleOrAfterSetText) {
  LocaleText* early = MakeLabel("SID_PLAY", false);
  early->Owner().SetActive(true);
  EXPECT_EQ(Shown(early), "authored") << "no locale yet";

  Locale* locale = MakeLocale();
  ASSERT_TRUE(Initialise(locale));
  // The label has already used up its first activation without a locale, so waking it again must
  // not start a lookup now that one exists.
  early->Owner().SetActive(false);
  early->Owner().SetActive(true);
  EXPECT_EQ(Shown(early), "authored") << "only the first activation looks the key up";

  LocaleText* filled = MakeLabel("SID_PLAY", false);
  // SID_SCORE is in no table, so a lookup on waking would replace the score with the key and be
  // noticed.
  filled->SetText("Score: 10", "SID_SCORE");
  EXPECT_EQ(Shown(filled), "Score: 10") << "a hidden label is filled at once";
  filled->Owner().SetActive(true);
  EXPECT_EQ(Shown(filled), "Score: 10") << "SetText came first";

  LocaleText* fresh = MakeLabel(" SID_PLAY ", false);
  fresh->Owner().SetActive(true);
  EXPECT_EQ(Shown(fresh), "Play");
}

TEST_F(LocaleTextTest, ChangingTheLanguageRefreshesEveryLabelUnderTheMainCanvas) {
  Locale* locale = MakeLocale();
  ASSERT_TRUE(Initialise(locale));
  auto* canvas = engine::GameObject::Create("Canvas");
  // The refresh is limited to labels below the main canvas, so the tag is set before the language
  // changes.
  canvas->SetTag("MainCanvas");
  LocaleText* shown = MakeLabel("SID_PLAY", false, canvas);
  shown->Owner().SetActive(true);
  auto* hiddenParent = engine::GameObject::Create("Hidden", canvas);
  LocaleText* hidden = MakeLabel("SID_PLAY", false, hiddenParent);
  hiddenParent->SetActive(false);
  // The label's own flag is on but its parent is off, so a search over active objects alone would
  // miss it.
  hidden->Owner().SetActive(true);
  LocaleText* outside = MakeLabel("SID_PLAY", false);
  outside->Owner().SetActive(true);
  // Confirms that this label really shows a translation, so the later "Play" means it was skipped
  // and not that it never worked.
  ASSERT_EQ(Shown(outside), "Play");

  int changed = 0;
  locale->OnLanguageChangedEvent.Add(this, "changed", [&] { ++changed; });
  locale->ChangeLanguage(Lang::ru);
  // The change ends on a later frame. Once the event has been seen, the preference, labels and
  // postfixes are expected to be in place as well.
  ASSERT_TRUE(tw.StepUntil([&] { return changed > 0; }, 600));
  EXPECT_EQ(locale->CurrentLanguage, Lang::ru);
  EXPECT_EQ(engine::Prefs::GetInt("Lang", -1), 1);
  EXPECT_EQ(Shown(shown), "Играть");
  EXPECT_EQ(Shown(hidden), "Играть") << "inactive labels are refreshed too";
  EXPECT_EQ(Shown(outside), "Play") << "only labels under the main canvas";
  EXPECT_EQ(TimerFormat::TimeIds()[0], "д");

  // A table that cannot be read changes nothing and raises nothing.
  std::filesystem::remove(root / "locale" / "Locale_en.json");
  locale->ChangeLanguage(Lang::en);
  // A failed change raises no event to wait for, so a fixed number of frames is run before
  // checking that nothing moved. Unlike at the start, no other table is tried in its place.
  tw.StepFrames(30);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(locale->CurrentLanguage, Lang::ru);
  EXPECT_EQ(engine::Prefs::GetInt("Lang", -1), 1);
  EXPECT_EQ(Locale::GetText("SID_PLAY"), "Играть");
}

}  // namespace
