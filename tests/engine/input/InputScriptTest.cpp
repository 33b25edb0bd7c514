/*
 * Pins down the script text format: which lines parse, what events they become, and what error a
 * bad line gives. Parse turns text into a result that holds either a script, with events in file
 * order, or an error with a source, a line and a message. The bad lines sit in a table that one
 * parameterised test runs through. LoadFile is checked against real files in a temporary
 * directory, where the path becomes the error's source.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

namespace engine {
namespace {

using Kind = InputScriptEvent::Kind;

// Goes through key, joystick and pointer lines; taps and clock steps have their own case below.
TEST(InputScriptTest, ParsesEveryCommand) {
  const auto result = InputScript::Parse(
      "# comment\n"
      "0.5 key W down\n"
      "1.0 key W up\n"
      "1.2 joystick 0.5 -1\n"
      "2.0 joystick 0 0\n"
      "2.5 pointer 100 200 down\n"
      "2.6 pointer 100 200 up\n");
  ASSERT_TRUE(result.Ok()) << result.Error().ToString();
  const auto& events = result.Script().Events();
  ASSERT_EQ(events.size(), 6u);

  EXPECT_EQ(events[0].time, 0.5);
  EXPECT_EQ(events[0].kind, Kind::Key);
  EXPECT_EQ(events[0].key, KeyCode::W);
  EXPECT_TRUE(events[0].pressed);
  EXPECT_EQ(events[0].line, 2u);

  EXPECT_EQ(events[1].kind, Kind::Key);
  EXPECT_FALSE(events[1].pressed);

  // Exact comparison is meant: the text 1.2 must give the same double as the literal in the code.
  EXPECT_EQ(events[2].time, 1.2);
  EXPECT_EQ(events[2].kind, Kind::Joystick);
  // The parser keeps the value as written though its length is above 1; Input shortens it once it
  // is fed.
  EXPECT_EQ(events[2].value, glm::vec2(0.5f, -1.0f));

  EXPECT_EQ(events[3].value, glm::vec2(0.0f, 0.0f));

  EXPECT_EQ(events[4].kind, Kind::Pointer);
  EXPECT_EQ(events[4].value, glm::vec2(100.0f, 200.0f));
  EXPECT_TRUE(events[4].pressed);
  EXPECT_FALSE(events[5].pressed);
  EXPECT_EQ(events[5].line, 7u);

  // The duration is the time of the last event.
  EXPECT_EQ(result.Script().Duration(), 2.6);
}

TEST(InputScriptTest, LayoutIsForgiving) {
  // BOM, CRLF, tabs, runs of spaces, indented and trailing comments, blank lines, no final
  // newline, key names in any case, every number form.
  const auto result = InputScript::Parse(
      "\xEF\xBB\xBF"
      "0 key space down\r\n"
      "\r\n"
      "   # indented comment\n"
      "\t.25\tkey\tSPACE   up   # trailing comment\n"
      "1e-0 joystick -.5 1\n"
      "1 pointer -3.5 1e3 down\n"
      "   \t  \n"
      "2 key leftarrow down");
  ASSERT_TRUE(result.Ok()) << result.Error().ToString();
  const auto& events = result.Script().Events();
  // Eight lines of text, of which two are blank and one is a lone comment, leave five events.
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].time, 0.0);
  EXPECT_EQ(events[0].key, KeyCode::Space);
  EXPECT_EQ(events[1].time, 0.25);
  EXPECT_EQ(events[1].line, 4u);
  EXPECT_EQ(events[2].time, 1.0);
  EXPECT_EQ(events[2].value, glm::vec2(-0.5f, 1.0f));
  // Equal times are allowed and keep file order.
  EXPECT_EQ(events[3].time, 1.0);
  // The exponent form 1e3 gives 1000, and unlike a joystick value a pointer coordinate may lie
  // outside [-1, 1].
  EXPECT_EQ(events[3].value, glm::vec2(-3.5f, 1000.0f));
  EXPECT_EQ(events[4].key, KeyCode::LeftArrow);
  // The last line has no newline at its end and is still read.
  EXPECT_EQ(events[4].line, 8u);
}

TEST(InputScriptTest, EmptyAndCommentOnlyTextsAreEmptyScripts) {
  // Covers no text at all, bare newlines, and comments with and without indentation or CRLF.
  for (std::string_view text : {"", "\n\n", "# nothing\n   # here\r\n"}) {
    const auto result = InputScript::Parse(text);
    ASSERT_TRUE(result.Ok()) << result.Error().ToString();
    EXPECT_TRUE(result.Script().Empty());
    // With no last event to take a time from, the duration falls back to 0.
    EXPECT_EQ(result.Script().Duration(), 0.0);
  }
}

// A second down is a move with the pointer held, and a second up is a move with it released, so
// neither is an error. Keys are stricter: the table below rejects a repeated down or up.
TEST(InputScriptTest, PointerMayPressTwiceToDrag) {
  const auto result = InputScript::Parse(
      "1 pointer 0 0 down\n2 pointer 5 5 down\n3 pointer 5 5 up\n"
      "4 pointer 9 9 up\n");
  ASSERT_TRUE(result.Ok()) << result.Error().ToString();
  EXPECT_EQ(result.Script().Events().size(), 4u);
}

// Three kinds of event are mixed here, two of them at the same time 0.5, and must come out in file
// order.
TEST(InputScriptTest, TapsAndClockStepsKeepTheirOrderAmongTheOtherEvents) {
  const auto result = InputScript::Parse(
      "0.5 tap LobbyCanvas/Hub/Boxes/Slot0\n"
      "0.5 key W down\n"
      "1 clock +14400\n"
      "1.5\ttap   LobbyCanvas/Hub/Panels/OpenedBoxPanel[1]/CollectButton  # the second copy\n"
      "2 clock +0.25\n"
      "3 clock +315360000\n");
  ASSERT_TRUE(result.Ok()) << result.Error().ToString();
  const auto& events = result.Script().Events();
  ASSERT_EQ(events.size(), 6u);
  EXPECT_EQ(events[0].kind, Kind::Tap);
  EXPECT_EQ(events[0].path, "LobbyCanvas/Hub/Boxes/Slot0");
  EXPECT_EQ(events[1].kind, Kind::Key);
  EXPECT_EQ(events[2].kind, Kind::Clock);
  // The '+' is part of the syntax and not of the value, which is kept in seconds.
  EXPECT_EQ(events[2].seconds, 14400.0);
  EXPECT_EQ(events[2].line, 3u);
  // The index in brackets stays in the path as written, while the run of spaces before it and the
  // trailing comment are dropped.
  EXPECT_EQ(events[3].path, "LobbyCanvas/Hub/Panels/OpenedBoxPanel[1]/CollectButton");
  EXPECT_EQ(events[4].seconds, 0.25);
  // The largest step is itself allowed: 315360000 is 10 years of 365 days at 86400 seconds. One
  // second more is refused in the table below.
  EXPECT_EQ(events[5].seconds, InputScript::kMaxClockStepSeconds);
  EXPECT_TRUE(result.Script().Has(Kind::Tap));
  EXPECT_TRUE(result.Script().Has(Kind::Clock));
  EXPECT_FALSE(result.Script().Has(Kind::Pointer));
  EXPECT_FALSE(InputScript::Parse("1 key W down\n2 tap A").Script().Has(Kind::Clock))
      << "only a script that steps the clock asks for a steppable one";
}

// One row of the error table: a script that must fail, with the line and message expected.
struct BadScript {
  const char* name;
  const char* text;
  // The line where the fault lies, counted from 1 with blank and comment lines included.
  std::size_t line;
  const char* message;  // a part the message must contain
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the struct's raw
// bytes.
void PrintTo(const BadScript& bad, std::ostream* os) { *os << bad.name; }

class InputScriptErrorTest : public ::testing::TestWithParam<BadScript> {};

// Runs once per row of the table below and checks that a failed parse gives the right line and
// message and no events.
TEST_P(InputScriptErrorTest, NamesTheLineAndTheFault) {
  const BadScript& bad = GetParam();
  const auto result = InputScript::Parse(bad.text);
  ASSERT_FALSE(result.Ok());
  // The result also converts to bool, and that must agree with Ok().
  EXPECT_FALSE(result);
  EXPECT_EQ(result.Error().line, bad.line) << result.Error().ToString();
  EXPECT_NE(result.Error().message.find(bad.message), std::string::npos) << "message: " << result.Error().message;
  EXPECT_TRUE(result.Script().Empty());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, InputScriptErrorTest,
    ::testing::Values(BadScript{"TimeNotANumber", "abc key W down", 1, "expected a time in seconds, found 'abc'"},
                      BadScript{"TimeWithPlus", "+1 key W down", 1, "found '+1'"},
                      BadScript{"TimeWithComma", "1,5 key W down", 1, "found '1,5'"},
                      BadScript{"TimeHex", "0x10 key W down", 1, "found '0x10'"},
                      BadScript{"TimeInfinite", "inf key W down", 1, "found 'inf'"},
                      BadScript{"TimeNaN", "nan key W down", 1, "found 'nan'"},
                      BadScript{"TimeNegative", "-1 key W down", 1, "time -1 is negative"},
                      BadScript{"TimeBackwards", "1.0 key W down\n0.5 key W up", 2,
                                "time 0.5 is earlier than the previous event's 1"},
                      BadScript{"TimeBackwardsAcrossComments", "2 key W down\n# c\n\n1.5 key W up", 4, "earlier"},
                      BadScript{"LineCountSkipsNothing", "1 key W down # ok\n\n# c\r\n2x key W up", 4, "'2x'"},
                      BadScript{"OnlyATime", "0.5", 1, "missing command"},
                      BadScript{"UnknownCommand", "1 kee W down", 1, "unknown command 'kee'"},
                      BadScript{"CommandUpperCase", "1 KEY W down", 1, "unknown command 'KEY'"},
                      BadScript{"MissingKeyName", "1 key", 1, "missing key name"},
                      BadScript{"UnknownKey", "1 key Q1 down", 1, "unknown key 'Q1'"},
                      BadScript{"NoneIsNotAKey", "1 key None down", 1, "unknown key 'None'"},
                      BadScript{"MissingKeyState", "1 key W", 1, "missing 'down' or 'up'"},
                      BadScript{"BadKeyState", "1 key W press", 1, "expected 'down' or 'up', found 'press'"},
                      BadScript{"KeyStateUpperCase", "1 key W DOWN", 1, "found 'DOWN'"},
                      BadScript{"KeyTrailingField", "1 key W down extra", 1, "unexpected 'extra'"},
                      BadScript{"KeyAlreadyDown", "1 key W down\n2 key A down\n3 key w down", 3,
                                "key W is already down (since line 1)"},
                      BadScript{"KeyUpWithoutDown", "1 key W down\n2 key W up\n3 key W up", 3, "key W is not down"},
                      BadScript{"JoystickMissingY", "1 joystick 0.5", 1, "missing joystick y"},
                      BadScript{"JoystickMissingBoth", "1 joystick", 1, "missing joystick x"},
                      BadScript{"JoystickOutOfRange", "1 joystick 1.5 0", 1, "joystick x must be a number in [-1, 1]"},
                      BadScript{"JoystickYOutOfRange", "1 joystick 0 -1.01", 1, "joystick y must be"},
                      BadScript{"JoystickNaN", "1 joystick nan 0", 1, "found 'nan'"},
                      BadScript{"JoystickTrailingField", "1 joystick 0 0 0", 1, "unexpected '0'"},
                      BadScript{"PointerMissingState", "1 pointer 10 20", 1, "missing 'down' or 'up'"},
                      BadScript{"PointerNotANumber", "1 pointer ten 20 down", 1, "pointer x must be"},
                      BadScript{"PointerBeyondFloat", "1 pointer 0 1e39 down", 1, "pointer y must be a finite number"},
                      BadScript{"PointerInfinite", "1 pointer -inf 0 down", 1, "found '-inf'"},
                      BadScript{"ManyTrailingFields", "1 pointer 1 2 down a b c d", 1, "unexpected 'a'"},
                      BadScript{"StrayCarriageReturn", "1 key W\rdown", 1, "unknown key"},
                      BadScript{"TapWithoutPath", "1 tap", 1, "missing the path of the element to tap"},
                      BadScript{"TapPathWithEmptyPart", "1 tap Canvas//OkButton", 1, "path 'Canvas//OkButton' has an empty part"},
                      BadScript{"TapPathLeadingSlash", "1 tap /Canvas/OkButton", 1, "has an empty part"},
                      BadScript{"TapPathTrailingSlash", "1 tap Canvas/OkButton/", 1, "has an empty part"},
                      BadScript{"TapPathWithSpace", "1 tap Canvas/Ok Button", 1, "unexpected 'Button'"},
                      BadScript{"TapUpperCase", "1 TAP Canvas/OkButton", 1, "unknown command 'TAP'"},
                      BadScript{"ClockWithoutStep", "1 clock", 1, "missing the clock step"},
                      BadScript{"ClockWithoutPlus", "1 clock 14400", 1, "a clock step is '+' and seconds above 0"},
                      BadScript{"ClockBackwards", "1 clock -60", 1, "found '-60'"},
                      BadScript{"ClockPlusMinus", "1 clock +-60", 1, "found '+-60'"},
                      BadScript{"ClockDoublePlus", "1 clock ++60", 1, "found '++60'"},
                      BadScript{"ClockPlusOnly", "1 clock +", 1, "found '+'"},
                      BadScript{"ClockZero", "1 clock +0", 1, "found '+0'"},
                      BadScript{"ClockNotANumber", "1 clock +4h", 1, "found '+4h'"},
                      BadScript{"ClockInfinite", "1 clock +inf", 1, "found '+inf'"},
                      BadScript{"ClockBeyondTenYears", "1 clock +315360001", 1, "at most 315360000"},
                      BadScript{"ClockTrailingField", "1 clock +60 s", 1, "unexpected 's'"},
                      BadScript{"TapAfterLaterEvent", "2 clock +60\n1 tap A/B", 2, "earlier than the previous"}),
    [](const ::testing::TestParamInfo<BadScript>& test) { return std::string(test.param.name); });

TEST(InputScriptTest, ErrorTextNamesSourceAndLine) {
  EXPECT_EQ((InputScriptError{"", 3, "unknown key 'Q'"}).ToString(), "line 3: unknown key 'Q'");
  EXPECT_EQ((InputScriptError{"run.txt", 3, "unknown key 'Q'"}).ToString(), "run.txt:3: unknown key 'Q'");
  EXPECT_EQ((InputScriptError{"run.txt", 0, "cannot open the file"}).ToString(), "run.txt: cannot open the file");
}

// Gives each case its own directory on disk and removes it afterwards.
class InputScriptFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep cases apart when several test processes run at once.
    dir_ = std::filesystem::temp_directory_path() / ("qv_input_script_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code, remove_all reports failure instead of throwing, so a failed cleanup
    // can't fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::filesystem::path Write(const std::string& name, std::string_view text) {
    const auto path = dir_ / name;
    // Binary mode writes the bytes unchanged. The stream is a temporary that closes at the end of
    // this statement, so the text is on disk before the path is returned.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::filesystem::path dir_;
};

TEST_F(InputScriptFileTest, LoadsAFile) {
  const auto path = Write("ok.txt", "0.5 key W down\n1 key W up\n");
  const auto result = InputScript::LoadFile(path);
  ASSERT_TRUE(result.Ok()) << result.Error().ToString();
  EXPECT_EQ(result.Script().Events().size(), 2u);
}

TEST_F(InputScriptFileTest, BadLineInAFileNamesThePath) {
  const auto path = Write("bad.txt", "0.5 key W down\n0.1 key W up\n");
  const auto result = InputScript::LoadFile(path);
  ASSERT_FALSE(result.Ok());
  EXPECT_EQ(result.Error().source, path.string());
  EXPECT_EQ(result.Error().line, 2u);
  // rfind with position 0 can match at the start alone, so this checks that the text begins with
  // the path and line.
  EXPECT_EQ(result.Error().ToString().rfind(path.string() + ":2: ", 0), 0u) << result.Error().ToString();
}

TEST_F(InputScriptFileTest, UnreadablePathsAreErrorsAtLineZero) {
  // One path does not exist and the other is a directory, which exists but is no script file.
  for (const auto& path : {dir_ / "missing.txt", dir_}) {
    const auto result = InputScript::LoadFile(path);
    ASSERT_FALSE(result.Ok()) << path;
    EXPECT_EQ(result.Error().source, path.string());
    // No line was read, so there is none to blame.
    EXPECT_EQ(result.Error().line, 0u);
    EXPECT_FALSE(result.Error().message.empty());
  }
}

}  // namespace
}  // namespace engine
