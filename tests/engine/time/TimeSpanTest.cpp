/*
 * Checks TimeSpan, a signed 64-bit count of 100-nanosecond ticks, through its components, its
 * totals as doubles, its factories, its arithmetic and its text form. Two rules recur: a result
 * too large for the count stops at the nearer end instead of wrapping, and the factories that take
 * fractional units round to whole milliseconds. What ToString writes is given to ParseConstant and
 * must yield the same ticks, at both ends of the range too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/time/TimeSpan.h"

namespace engine {
namespace {

struct ComponentCase {
  int64_t Ticks;
  int Days, Hours, Minutes, Seconds, Milliseconds;
  const char* Text;
};

// Components truncate toward zero and keep the sign; the text is the constant form.
TEST(TimeSpanTest, ComponentsAndConstantTextFollowTheTicks) {
  // Minus 90 minutes is -1 hour and -30 minutes, so each nonzero part carries the sign, while the
  // text shows it once. INT64_MIN ends in 808 where INT64_MAX ends in 807: its size does not fit
  // an int64, so simply negating the count before printing would overflow.
  const ComponentCase cases[] = {
      {0, 0, 0, 0, 0, 0, "00:00:00"},
      {TimeSpan::FromParts(1, 2, 3, 4, 500).Ticks(), 1, 2, 3, 4, 500, "1.02:03:04.5000000"},
      {-TimeSpan::FromMinutes(90).Ticks(), 0, -1, -30, 0, 0, "-01:30:00"},
      {1, 0, 0, 0, 0, 0, "00:00:00.0000001"},
      {-1, 0, 0, 0, 0, 0, "-00:00:00.0000001"},
      {TimeSpan::TicksPerDay - 1, 0, 23, 59, 59, 999, "23:59:59.9999999"},
      {INT64_MAX, 10675199, 2, 48, 5, 477, "10675199.02:48:05.4775807"},
      {INT64_MIN, -10675199, -2, -48, -5, -477, "-10675199.02:48:05.4775808"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const TimeSpan span(c.Ticks);
    EXPECT_EQ(span.Days(), c.Days);
    EXPECT_EQ(span.Hours(), c.Hours);
    EXPECT_EQ(span.Minutes(), c.Minutes);
    EXPECT_EQ(span.Seconds(), c.Seconds);
    EXPECT_EQ(span.Milliseconds(), c.Milliseconds);
    EXPECT_EQ(span.ToString(), c.Text);
    const auto parsed = TimeSpan::ParseConstant(c.Text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->Ticks(), c.Ticks);
  }
}

// The thirty-minute visit rule compares TotalMinutes with 30.0, so whole units must be exact.
TEST(TimeSpanTest, TotalsAreExactForWholeUnits) {
  EXPECT_EQ(TimeSpan::FromMinutes(30).TotalMinutes(), 30.0);
  EXPECT_LT(TimeSpan::FromMinutes(29).TotalMinutes(), 30.0);
  // One tick is about 1.7e-9 of a minute, which a double near 30 still resolves, so the total does
  // not round up to 30.
  EXPECT_LT((TimeSpan::FromMinutes(30) - TimeSpan(1)).TotalMinutes(), 30.0);
  EXPECT_EQ(TimeSpan::FromHours(36).TotalDays(), 1.5);
  EXPECT_EQ(TimeSpan::FromParts(0, 0, 0, 90).TotalMinutes(), 1.5);
  // Dividing 10,000 ticks by 10,000,000 gives the double nearest to 0.001, the same one as the
  // literal; EXPECT_EQ allows no tolerance.
  EXPECT_EQ(TimeSpan::FromMilliseconds(1).TotalSeconds(), 0.001);
  EXPECT_EQ(TimeSpan(TimeSpan::TicksPerHour * 5).TotalHours(), 5.0);
}

struct RoundingCase {
  double Seconds;
  int64_t ExpectedTicks;
};

TEST(TimeSpanTest, FromSecondsRoundsToWholeMillisecondsAndSaturates) {
  constexpr int64_t ms = TimeSpan::TicksPerMillisecond;
  // 1.0004 seconds is 1000.4 ms and becomes 1000. NaN turns into zero, and infinities end at the
  // limits like any other value too large.
  const RoundingCase cases[] = {
      {1.0004, 1000 * ms},
      {1.0006, 1001 * ms},
      {0.0016, 2 * ms},
      {-0.0016, -2 * ms},
      {-1.0004, -1000 * ms},
      {0.0004999, 0},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {1e300, INT64_MAX},
      {-1e300, INT64_MIN},
      {std::numeric_limits<double>::infinity(), INT64_MAX},
      {-std::numeric_limits<double>::infinity(), INT64_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Seconds);
    EXPECT_EQ(TimeSpan::FromSeconds(c.Seconds).Ticks(), c.ExpectedTicks);
  }
  EXPECT_EQ(TimeSpan::FromDays(1.5), TimeSpan::FromHours(36));
  EXPECT_EQ(TimeSpan::FromMinutes(-2.5), TimeSpan::FromSeconds(-150));
  // A half goes up to 3 here, not to the even neighbour 2.
  EXPECT_EQ(TimeSpan::FromMilliseconds(2.5).Ticks(), 3 * ms);
}

TEST(TimeSpanTest, ArithmeticSaturatesInsteadOfOverflowing) {
  const TimeSpan one(1);
  EXPECT_EQ(TimeSpan::MaxValue() + one, TimeSpan::MaxValue());
  EXPECT_EQ(TimeSpan::MinValue() - one, TimeSpan::MinValue());
  EXPECT_EQ(TimeSpan::MinValue() + TimeSpan::MinValue(), TimeSpan::MinValue());
  EXPECT_EQ(TimeSpan::MaxValue() - TimeSpan::MinValue(), TimeSpan::MaxValue());
  // INT64_MIN has no positive counterpart, so the result is the largest value, one tick short of
  // the exact one. Duration meets the same case.
  EXPECT_EQ(-TimeSpan::MinValue(), TimeSpan::MaxValue());
  EXPECT_EQ(TimeSpan::MinValue().Duration(), TimeSpan::MaxValue());
  EXPECT_EQ(TimeSpan(-5).Duration(), TimeSpan(5));
  EXPECT_EQ(TimeSpan::FromParts(INT64_MAX, 0, 0, 0), TimeSpan::MaxValue());
  // A billion days is far beyond the roughly 10.7 million that fit.
  EXPECT_EQ(TimeSpan::FromParts(-1'000'000'000, 0, 0, 0), TimeSpan::MinValue());
  // Parts need not stay in their usual ranges or share a sign: 25 hours less 60 minutes is 24
  // hours.
  EXPECT_EQ(TimeSpan::FromParts(0, 25, -60, 0), TimeSpan::FromHours(24));

  TimeSpan total = TimeSpan::FromSeconds(10);
  total += TimeSpan::FromSeconds(5);
  total -= TimeSpan::FromSeconds(20);
  EXPECT_EQ(total, TimeSpan::FromSeconds(-5));
  EXPECT_LT(TimeSpan::FromSeconds(-5), TimeSpan::Zero());
}

TEST(TimeSpanTest, ParseConstantRejectsAnythingElse) {
  // Hours stop at 23 because days have their own field. The last row is one tick above INT64_MAX;
  // with a minus sign the same digits are INT64_MIN and valid, so the limit depends on the sign.
  const char* bad[] = {
      "",
      "-",
      "1:02:03",
      "01:02",
      "24:00:00",
      "00:60:00",
      "00:00:60",
      "00:00:00.",
      "00:00:00.12345678",
      "1.",
      "1.1:00:00",
      " 00:00:00",
      "00:00:00 ",
      "+00:00:00",
      "--00:00:00",
      "00:00:00,5",
      "10675200.00:00:00",
      "99999999.00:00:00",
      "1.2.03:04:05",
      "aa:bb:cc",
      "10675199.02:48:05.4775808",
  };
  for (const char* text : bad) {
    EXPECT_FALSE(TimeSpan::ParseConstant(text).has_value()) << '"' << text << '"';
  }
  EXPECT_EQ(TimeSpan::ParseConstant("00:00:00.5")->Ticks(), 5'000'000);
  // The minus belongs to the whole text. Taking it from the day number alone would lose it, as -0
  // is 0.
  EXPECT_EQ(TimeSpan::ParseConstant("-0.00:00:01")->Ticks(), -TimeSpan::TicksPerSecond);
}

}  // namespace
}  // namespace engine
