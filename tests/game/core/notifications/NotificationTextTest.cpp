/*
 * Checks the text helpers that notification titles and bodies pass through: filling placeholders,
 * resolving escapes, upper-casing and splitting. Most tests run a table of inputs with exact
 * expected outputs, so a new rule usually means a new row. The common thread is tolerance: text
 * that cannot be handled is kept as written, and Format also reports a problem. A separate run
 * over damaged strings checks only output sizes, since no exact result is known for them.
 */
#include "game/core/notifications/NotificationText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/FuzzTexts.h"

namespace Notifications {
namespace {

TEST(NotificationTextTest, FormatFillsWhatItCanAndKeepsTheRestAsWritten) {
  // Two arguments make {2} the first index out of range. An alignment or format suffix is accepted
  // but has no effect, so {0,5} gives a plain 2 without padding.
  const std::vector<std::string> args{"2", "3"};
  const struct {
    std::string text;
    std::string out;
    bool problem;
  } cases[] = {
      {"Day {0}, then day {1}", "Day 2, then day 3", false},
      {"{1} after {0}, {0} again", "3 after 2, 2 again", false},
      {"aligned {0,5} and formatted {1:D2}", "aligned 2 and formatted 3", false},
      {"{{literal}} {0}", "{literal} 2", false},
      {"no placeholders", "no placeholders", false},
      {"", "", false},
      {"Day {2}", "Day {2}", true},
      {"Day {0} of {99999999999999999999}", "Day 2 of {99999999999999999999}", true},
      {"open {0", "open {0", true},
      {"lone } brace {0}", "lone } brace 2", true},
      {"{name}", "{name}", true},
      {"{}", "{}", true},
      {"{-1}", "{-1}", true},
      {"{ 0}", "{ 0}", true},
  };
  for (const auto& c : cases) {
    // Starts non-empty so that Format has to clear it on success; a row expecting no problem would
    // otherwise fail.
    std::string problem = "stale";
    EXPECT_EQ(NotificationText::Format(c.text, args, &problem), c.out) << c.text;
    EXPECT_EQ(!problem.empty(), c.problem) << c.text << ": " << problem;
  }
}

// Locale texts are data: no damaged one may crash or run away (the sanitizers watch the rest).
TEST(NotificationTextTest, DamagedTextsNeverBreakTheHelpers) {
  for (const std::string& text : qvtest::FuzzTexts(R"({0}{1}{{}}{2,3:x}\n\u0414\x4|Ñ)", 300)) {
    std::string problem;
    // With one single-character argument, {0} shrinks from three characters to one and other text
    // is kept or shortened, so the result can never be longer than the input.
    EXPECT_LE(NotificationText::Format(text, {"a"}, &problem).size(), text.size());
    EXPECT_LE(NotificationText::Unescape(text).size(), text.size() + 2);
    EXPECT_EQ(NotificationText::ToUpper(text).size(), text.size());
  }
}

TEST(NotificationTextTest, UnescapeResolvesTheKnownSequencesOnly) {
  const struct {
    std::string text;
    std::string out;
  } cases[] = {
      {R"(one\ntwo)", "one\ntwo"},
      {R"(tab\there\r)", "tab\there\r"},
      {R"(quote \" and \' and \\)", "quote \" and ' and \\"},
      {R"(\u0414\u0430)", "\xD0\x94\xD0\xB0"},
      {R"(\x41)", "A"},
      {R"(\uD800)", "\xEF\xBF\xBD"},
      {R"(\q stays)", R"(\q stays)"},
      {R"(\u12 short)", R"(\u12 short)"},
      {R"(ends with \)", R"(ends with \)"},
      {R"(\N is the locale's own)", R"(\N is the locale's own)"},
  };
  for (const auto& c : cases) EXPECT_EQ(NotificationText::Unescape(c.text), c.out) << c.text;
}

TEST(NotificationTextTest, UpperCaseCoversLatinAndCyrillic) {
  const struct {
    std::string text;
    std::string out;
  } cases[] = {
      {"Common chest", "COMMON CHEST"},
      {"Обычный сундук", "ОБЫЧНЫЙ СУНДУК"},
      {"ёжик", "ЁЖИК"},
      {"café ÷ ß", "CAFÉ ÷ ß"},
      {"123 !?", "123 !?"},
      {"\xD0", "\xD0"},  // a cut-off character is left alone
  };
  for (const auto& c : cases) EXPECT_EQ(NotificationText::ToUpper(c.text), c.out) << c.text;
}

TEST(NotificationTextTest, SplitKeepsEmptyParts) {
  EXPECT_EQ(NotificationText::Split("a|b|c", '|'), (std::vector<std::string>{"a", "b", "c"}));
  // The number of parts is the number of separators plus one: two bars give three parts, and an
  // empty text gives one empty part.
  EXPECT_EQ(NotificationText::Split("a||", '|'), (std::vector<std::string>{"a", "", ""}));
  EXPECT_EQ(NotificationText::Split("", '|'), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace Notifications
