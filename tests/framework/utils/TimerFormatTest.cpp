/*
 * Checks the texts made from a duration in seconds. The value is first turned into whole
 * milliseconds and then split into days, hours, minutes and seconds, which each format prints in
 * its own way. The unit postfixes come from a list shared by all calls unless a call passes its
 * own, so the fixture resets that list after every test.
 */
#include "framework/utils/TimerFormat.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace HBPlugin {
namespace {

class TimerFormatTest : public ::testing::Test {
 protected:
  void TearDown() override { TimerFormat::ResetTimePostfixes(); }
};

struct TimeCase {
  double seconds;
  // Two neighbouring units, starting with the largest non-zero one but no lower than minutes, so
  // 59 s still shows 00m.
  const char* shortTime;
  // Hours, minutes and seconds are shown even at zero; days are put in front only when there are
  // some.
  const char* longTime;
  const char* zeroesFree;
  // The largest non-zero unit alone, with the rest cut off: 3725 s is 1h. A zero duration gives
  // 0s.
  const char* oneDigit;
  // Minutes and seconds at least; hours and days join in only when the duration reaches them.
  const char* withoutLocale;
};

TEST_F(TimerFormatTest, EveryFormatForTheDocumentedDurations) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // The first row splits as 3600 + 2*60 + 5 and the second as 86400 + 3600 + 60 + 1. Negative
  // values and NaN count as zero, while 1e300 and infinity both stop at the same ceiling of
  // 10675199 days, 2 hours, 48 minutes and 5 seconds.
  const TimeCase cases[] = {
      {3725.0, "01h 02m", "01h 02m 05s", "1h 2m", "1h", "01:02:05"},
      {90061.0, "01d 01h", "01d 01h 01m 01s", "1d 1h", "1d", "01:01:01:01"},
      {59.0, "00m 59s", "00h 00m 59s", "0m 59s", "59s", "00:59"},
      {0.0, "00m 00s", "00h 00m 00s", "0m 0s", "0s", "00:00"},
      // Whole milliseconds first: 59.9996 s is 60,000 ms, 59.9994 s is 59,999 ms.
      {59.9996, "01m 00s", "00h 01m 00s", "1m 0s", "1m", "01:00"},
      {59.9994, "00m 59s", "00h 00m 59s", "0m 59s", "59s", "00:59"},
      {86399.9996, "01d 00h", "01d 00h 00m 00s", "1d 0h", "1d", "01:00:00:00"},
      {3600.0, "01h 00m", "01h 00m 00s", "1h 0m", "1h", "01:00:00"},
      {600.0, "10m 00s", "00h 10m 00s", "10m 0s", "10m", "10:00"},
      // Days keep all their digits.
      {100.0 * 86400.0 + 5.0, "100d 00h", "100d 00h 00m 05s", "100d 0h", "100d", "100:00:00:05"},
      // Run-out, nonsense and absurd inputs still give a text.
      {-5.0, "00m 00s", "00h 00m 00s", "0m 0s", "0s", "00:00"},
      {nan, "00m 00s", "00h 00m 00s", "0m 0s", "0s", "00:00"},
      {-inf, "00m 00s", "00h 00m 00s", "0m 0s", "0s", "00:00"},
      {1e300, "10675199d 02h", "10675199d 02h 48m 05s", "10675199d 2h", "10675199d", "10675199:02:48:05"},
      {inf, "10675199d 02h", "10675199d 02h 48m 05s", "10675199d 2h", "10675199d", "10675199:02:48:05"},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s");
    EXPECT_EQ(TimerFormat::ShortTime(c.seconds), c.shortTime);
    EXPECT_EQ(TimerFormat::LongTime(c.seconds), c.longTime);
    EXPECT_EQ(TimerFormat::ShortTime_ZeroesFree(c.seconds), c.zeroesFree);
    EXPECT_EQ(TimerFormat::OneDigitTime(c.seconds), c.oneDigit);
    EXPECT_EQ(TimerFormat::TimeWithoutLocale(c.seconds), c.withoutLocale);
  }
}

TEST_F(TimerFormatTest, FourNewPostfixesChangeEveryText) {
  // The order is days, hours, minutes, seconds. These letters take two bytes each in UTF-8, so a
  // postfix has to be handled as a string, not as one char.
  TimerFormat::SetTimePostfixes({"д", "ч", "м", "с"});
  EXPECT_EQ(TimerFormat::ShortTime(3725.0), "01ч 02м");
  EXPECT_EQ(TimerFormat::LongTime(90061.0), "01д 01ч 01м 01с");
  EXPECT_EQ(TimerFormat::ShortTime_ZeroesFree(3725.0), "1ч 2м");
  EXPECT_EQ(TimerFormat::OneDigitTime(0.0), "0с");
  EXPECT_EQ(TimerFormat::TimeWithoutLocale(3725.0), "01:02:05");  // never has postfixes
}

TEST_F(TimerFormatTest, TooFewPostfixesChangeNothingAndExtraOnesAreIgnored) {
  // A list of three is refused as a whole; its letters are not mixed with the defaults.
  TimerFormat::SetTimePostfixes({"д", "ч", "м"});
  EXPECT_EQ(TimerFormat::TimeIds(), TimerFormat::DefaultTimeIds());
  TimerFormat::SetTimePostfixes({});
  EXPECT_EQ(TimerFormat::ShortTime(3725.0), "01h 02m");

  // Postfixes are appended exactly as given, so the space before each word has to be part of the
  // postfix.
  TimerFormat::SetTimePostfixes({" days", " hours", " min", " sec", "extra"});
  EXPECT_EQ(TimerFormat::LongTime(90061.0), "01 days 01 hours 01 min 01 sec");
}

TEST_F(TimerFormatTest, ExplicitPostfixesApplyToOneCallOnly) {
  const std::vector<std::string> letters = {"D", "H", "M", "S"};
  EXPECT_EQ(TimerFormat::ShortTime(90061.0, letters), "01D 01H");
  EXPECT_EQ(TimerFormat::LongTime(3725.0, letters), "01H 02M 05S");
  EXPECT_EQ(TimerFormat::ShortTime(90061.0), "01d 01h");

  // A short array falls back to the postfixes in use rather than reading past its end.
  TimerFormat::SetTimePostfixes({"д", "ч", "м", "с"});
  // The fallback is the list set just above, not the built-in one, which would give 00m 59s.
  EXPECT_EQ(TimerFormat::ShortTime(59.0, {"x"}), "00м 59с");
  EXPECT_EQ(TimerFormat::LongTime(59.0, {}), "00ч 00м 59с");
}

}  // namespace
}  // namespace HBPlugin
