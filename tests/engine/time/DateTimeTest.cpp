/*
 * Pins down DateTime, a count of 100-nanosecond ticks from the start of year 1 with a kind beside
 * it. The tests go from calendar fields through arithmetic and kind conversion to ISO and custom
 * text, written and read back. Conversions and ISO calls are given an explicit UTC offset here, so
 * neither the machine's zone nor an installed clock affects them. Two ways of meeting bad values
 * are kept apart: factories and parsers return an empty optional, while arithmetic stops at the
 * ends of the calendar. Equality ignores the kind, so the kind is checked separately.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "engine/time/DateTime.h"

namespace engine {
namespace {

constexpr DateTimeKind kUnspecified = DateTimeKind::Unspecified;
constexpr DateTimeKind kUtc = DateTimeKind::Utc;
constexpr DateTimeKind kLocal = DateTimeKind::Local;

// Reports an invalid date with its fields, then lets the test go on with the default value, so
// look for this failure first when later comparisons fail too.
DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
            DateTimeKind kind = kUnspecified) {
  const auto made = DateTime::TryCreate(year, month, day, hour, minute, second, millisecond, kind);
  EXPECT_TRUE(made.has_value()) << year << '-' << month << '-' << day;
  return made.value_or(DateTime());
}

// The parts are added with their own signs, so a western offset is written -Hours(5, 30).
// Hours(-5, 30) would mean minus four and a half hours.
TimeSpan Hours(int hours, int minutes = 0) { return TimeSpan::FromParts(0, hours, minutes, 0); }

// ---- calendar ----------------------------------------------------------------------------------

// Walks every day of the calendar: each one must read back as the fields it was made from, sit
// exactly one day after the previous one and continue the weekday and day-of-year sequences.
TEST(DateTimeTest, EveryCalendarDayRoundTripsThroughItsFields) {
  // The expected ticks and weekday come from plain counting, apart from DateTime's own calendar
  // arithmetic. Only the month lengths are taken from DateTime, and their sum is checked against
  // IsLeapYear after each year.
  int64_t expectedTicks = 0;
  int expectedWeekday = static_cast<int>(DayOfWeek::Monday);
  for (int year = 1; year <= 9999; ++year) {
    int dayOfYear = 0;
    for (int month = 1; month <= 12; ++month) {
      const int days = DateTime::DaysInMonth(year, month);
      for (int day = 1; day <= days; ++day) {
        ++dayOfYear;
        const auto at = DateTime::TryCreate(year, month, day);
        // Plain comparisons: 3.6 million days through assertion macros would only add noise.
        if (!at || at->Ticks() != expectedTicks || at->Year() != year || at->Month() != month || at->Day() != day ||
            at->DayOfYear() != dayOfYear || static_cast<int>(at->DayOfWeek()) != expectedWeekday) {
          // FAIL leaves the test at the first wrong day, as the days after it would probably
          // repeat the same error. The conditionals cover a day that TryCreate refused, where
          // there is no value to read.
          FAIL() << "day " << year << '-' << month << '-' << day << " reads back as "
                 << (at ? at->Format("yyyy-MM-dd") : std::string("nothing")) << " day of year "
                 << (at ? at->DayOfYear() : 0) << " weekday " << (at ? static_cast<int>(at->DayOfWeek()) : -1)
                 << " ticks " << (at ? at->Ticks() : -1) << ", expected ticks " << expectedTicks;
        }
        expectedTicks += TimeSpan::TicksPerDay;
        // Relies on the DayOfWeek values being 0 to 6 in the order of the days.
        expectedWeekday = (expectedWeekday + 1) % 7;
      }
    }
    ASSERT_EQ(dayOfYear, DateTime::IsLeapYear(year) ? 366 : 365) << year;
  }
  // After 9999-12-31 the count stands at the first tick beyond the calendar, one above MaxTicks.
  EXPECT_EQ(expectedTicks, DateTime::MaxTicks + 1);
}

// Ticks and weekday are written out as literals, so a mistake in the calendar arithmetic cannot
// appear on both sides of the comparison.
struct AnchorCase {
  int Year, Month, Day, Hour, Minute, Second;
  int64_t Ticks;
  DayOfWeek Weekday;
};

// Tick values of the phone platform, so saved ticks keep their meaning.
TEST(DateTimeTest, KnownInstantsHaveThePlatformsTicks) {
  // The rows include the first tick, a leap day in a year divisible by 400 and the last whole
  // second. That last one lies 9,999,999 ticks below MaxTicks, because a second has ten million.
  const AnchorCase cases[] = {
      {1, 1, 1, 0, 0, 0, 0, DayOfWeek::Monday},
      {1970, 1, 1, 0, 0, 0, 621'355'968'000'000'000, DayOfWeek::Thursday},
      {2000, 2, 29, 12, 0, 0, 630'874'224'000'000'000, DayOfWeek::Tuesday},
      {2024, 12, 31, 23, 5, 0, 638'712'831'000'000'000, DayOfWeek::Tuesday},
      {9999, 12, 31, 23, 59, 59, 3'155'378'975'990'000'000, DayOfWeek::Friday},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Year);
    const DateTime at = At(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second);
    EXPECT_EQ(at.Ticks(), c.Ticks);
    EXPECT_EQ(at.DayOfWeek(), c.Weekday);
    EXPECT_EQ(at.Hour(), c.Hour);
    EXPECT_EQ(at.Minute(), c.Minute);
    EXPECT_EQ(at.Second(), c.Second);
  }
  EXPECT_EQ(DateTime::UnixEpoch().Ticks(), 621'355'968'000'000'000);
  EXPECT_EQ(DateTime::UnixEpoch().Kind(), kUtc);
}

TEST(DateTimeTest, DefaultIsMinValueYearOneAllZero) {
  const DateTime zero;
  EXPECT_EQ(zero, DateTime::MinValue());
  EXPECT_EQ(zero.Ticks(), 0);
  EXPECT_EQ(zero.Kind(), kUnspecified);
  EXPECT_EQ(zero.Year(), 1);
  EXPECT_EQ(zero.Month(), 1);
  EXPECT_EQ(zero.Day(), 1);
  // None of these fields can be negative, so a sum of zero means each of them is zero.
  EXPECT_EQ(zero.Hour() + zero.Minute() + zero.Second() + zero.Millisecond(), 0);

  // MaxValue is the last tick of the calendar and not the midnight that starts its last day, so a
  // range ending there includes the whole day.
  const DateTime last = DateTime::MaxValue();
  EXPECT_EQ(last.Year(), 9999);
  EXPECT_EQ(last.Month(), 12);
  EXPECT_EQ(last.Day(), 31);
  EXPECT_EQ(last.Hour(), 23);
  EXPECT_EQ(last.Minute(), 59);
  EXPECT_EQ(last.Second(), 59);
  EXPECT_EQ(last.Millisecond(), 999);
}

TEST(DateTimeTest, LeapYearRules) {
  struct Case {
    int Year;
    bool Leap;
  };
  // 100 and 1900 divide by 100 but not by 400, so they are common years; 400 and 2000 are leap
  // years. 0 and -4 would pass the divisibility rule, but years outside 1 to 9999 are answered
  // with false.
  const Case cases[] = {{1, false},   {4, true},     {100, false},  {400, true},  {1900, false},
                        {2000, true}, {2023, false}, {2024, true},  {9996, true}, {9999, false},
                        {0, false},   {-4, false},   {10000, false}};
  for (const auto& c : cases) EXPECT_EQ(DateTime::IsLeapYear(c.Year), c.Leap) << c.Year;
  EXPECT_EQ(DateTime::DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DateTime::DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DateTime::DaysInMonth(2023, 4), 30);
  // Zero days marks a month or year outside the calendar, so a loop counting from day 1 simply
  // does nothing.
  EXPECT_EQ(DateTime::DaysInMonth(2023, 13), 0);
  EXPECT_EQ(DateTime::DaysInMonth(0, 1), 0);
}

TEST(DateTimeTest, TryCreateRefusesEveryOutOfRangeField) {
  struct Case {
    int Year, Month, Day, Hour, Minute, Second, Millisecond;
  };
  // Each row breaks one rule, except the last two. Those put every field at a limit of int, where
  // multiplying before the range checks would overflow. Hour 24 and second 60 are refused as well,
  // not carried into the next day or minute.
  const Case bad[] = {
      {2023, 2, 29, 0, 0, 0, 0},
      {2024, 2, 30, 0, 0, 0, 0},
      {1900, 2, 29, 0, 0, 0, 0},
      {2024, 4, 31, 0, 0, 0, 0},
      {0, 1, 1, 0, 0, 0, 0},
      {10000, 1, 1, 0, 0, 0, 0},
      {2024, 0, 1, 0, 0, 0, 0},
      {2024, 13, 1, 0, 0, 0, 0},
      {2024, 1, 0, 0, 0, 0, 0},
      {2024, 1, 1, 24, 0, 0, 0},
      {2024, 1, 1, 0, 60, 0, 0},
      {2024, 1, 1, 0, 0, 60, 0},
      {2024, 1, 1, 0, 0, 0, 1000},
      {2024, 1, 1, -1, 0, 0, 0},
      {2024, 1, 1, 0, 0, 0, -1},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(DateTime::TryCreate(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second, c.Millisecond).has_value())
        << c.Year << '-' << c.Month << '-' << c.Day << ' ' << c.Hour << ':' << c.Minute << ':' << c.Second << '.'
        << c.Millisecond;
  }
  EXPECT_FALSE(DateTime::FromTicks(-1).has_value());
  EXPECT_FALSE(DateTime::FromTicks(DateTime::MaxTicks + 1).has_value());
  // Where FromTicks refuses a count outside the calendar, the constructor accepts it and moves it
  // to the nearer end.
  EXPECT_EQ(DateTime(INT64_MIN), DateTime::MinValue());
  EXPECT_EQ(DateTime(INT64_MAX), DateTime::MaxValue());
}

// ---- arithmetic --------------------------------------------------------------------------------

TEST(DateTimeTest, AddingClampsToTheCalendarAndKeepsTheKind) {
  // The kind is Utc here to show that it survives even when the addition is cut short at the end.
  const DateTime last = DateTime::MaxValue().WithKind(kUtc);
  EXPECT_EQ(last.AddSeconds(1), DateTime::MaxValue());
  EXPECT_EQ(last.AddSeconds(1).Kind(), kUtc);
  EXPECT_EQ(DateTime::MinValue().AddDays(-1), DateTime::MinValue());
  // 1e300 days is far more than an int64 can count, and converting such a double to an integer is
  // undefined in C++, so the limit has to be applied before the conversion.
  EXPECT_EQ(DateTime::MinValue().AddDays(1e300), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MaxValue().AddDays(-1e300), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue().Add(TimeSpan::MaxValue()), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue().Subtract(TimeSpan::MaxValue()), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue().AddTicks(INT64_MIN), DateTime::MinValue());

  const DateTime noon = At(2024, 3, 10, 12, 0, 0, 0, kLocal);
  // NaN has no place in the calendar and adds nothing, so the time stays as it was.
  EXPECT_EQ(noon.AddHours(std::numeric_limits<double>::quiet_NaN()), noon);
  EXPECT_EQ(noon.AddMinutes(90), At(2024, 3, 10, 13, 30));
  EXPECT_EQ(noon.AddDays(-0.5), At(2024, 3, 10));
  EXPECT_EQ(noon.AddHours(36).Kind(), kLocal);
  // 365 days lead to the same date a year later because 29 February 2024 is already past on 10
  // March.
  EXPECT_EQ(noon + TimeSpan::FromDays(365), At(2025, 3, 10, 12));
  EXPECT_EQ(noon - Hours(13), At(2024, 3, 9, 23));
}

TEST(DateTimeTest, FractionalAddsRoundToWholeMilliseconds) {
  const DateTime start = At(2024, 1, 1);
  // 0.0004 seconds is 0.4 ms and rounds to nothing, while 0.6 ms rounds to a full one, 10,000
  // ticks. The negative case rounds to minus one in the same way. Adding whole ticks needs
  // AddTicks or a TimeSpan.
  EXPECT_EQ(start.AddSeconds(0.0004), start);
  EXPECT_EQ(start.AddSeconds(0.0006).Ticks() - start.Ticks(), TimeSpan::TicksPerMillisecond);
  EXPECT_EQ(start.AddMilliseconds(-0.6).Ticks() - start.Ticks(), -TimeSpan::TicksPerMillisecond);
}

TEST(DateTimeTest, AddMonthsCutsTheDayToTheTargetMonth) {
  struct Case {
    DateTime From;
    int Months;
    DateTime Expected;
  };
  // The day is kept if the target month has it and is otherwise cut to that month's last: 31
  // January plus one month is 29 February in 2024 but 28 in 2023. Thirteen months back from
  // January 2024 is twelve to January 2023 and one more to December 2022. Once the target month
  // lies outside the calendar the whole value becomes its first or last tick, so 9999-12-01 plus
  // one month does not keep its midnight.
  const Case cases[] = {
      {At(2024, 1, 31, 8, 30), 1, At(2024, 2, 29, 8, 30)},
      {At(2023, 1, 31), 1, At(2023, 2, 28)},
      {At(2024, 3, 31), -1, At(2024, 2, 29)},
      {At(2024, 1, 15), -13, At(2022, 12, 15)},
      {At(2024, 12, 15), 1, At(2025, 1, 15)},
      {At(2024, 5, 31), 12 * 100, At(2124, 5, 31)},
      {At(1, 1, 1), -1, DateTime::MinValue()},
      {At(9999, 12, 1), 1, DateTime::MaxValue()},
      {At(2024, 6, 1), INT_MAX, DateTime::MaxValue()},
      {At(2024, 6, 1), INT_MIN, DateTime::MinValue()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << " + " << c.Months);
    EXPECT_EQ(c.From.AddMonths(c.Months), c.Expected);
  }
  EXPECT_EQ(At(2024, 2, 29).AddYears(1), At(2025, 2, 28));
  EXPECT_EQ(At(2024, 2, 29).AddYears(-4), At(2020, 2, 29));
  // INT_MAX years is twelve times more months than an int can hold, so the limit must take effect
  // without that product being formed in an int.
  EXPECT_EQ(At(2024, 2, 29).AddYears(INT_MAX), DateTime::MaxValue());
  EXPECT_EQ(At(2024, 2, 29).AddYears(INT_MIN), DateTime::MinValue());
}

// Like the phone platform: the kind never takes part in comparing or subtracting.
TEST(DateTimeTest, ComparisonsAndDifferencesIgnoreTheKind) {
  const DateTime utc = At(2024, 5, 1, 10, 0, 0, 0, kUtc);
  const DateTime plain = utc.WithKind(kUnspecified);
  EXPECT_EQ(utc, plain);
  EXPECT_EQ(utc - plain, TimeSpan::Zero());
  // A single tick decides the order although the kinds differ.
  EXPECT_LT(plain, utc.AddTicks(1));
  const DateTime later = At(2024, 5, 1, 10, 30);
  EXPECT_EQ((later - utc).TotalMinutes(), 30.0);
  EXPECT_EQ((utc - later).TotalMinutes(), -30.0);
  // The widest difference, MaxTicks, is about 3.2e18 and an int64 reaches about 9.2e18, so
  // subtracting two dates cannot overflow.
  EXPECT_EQ(DateTime::MaxValue() - DateTime::MinValue(), TimeSpan(DateTime::MaxTicks));
}

TEST(DateTimeTest, DateAndTimeOfDaySplitTheTicks) {
  const DateTime at = At(2024, 12, 31, 23, 5, 7, 250, kUtc);
  EXPECT_EQ(at.Date(), At(2024, 12, 31));
  EXPECT_EQ(at.Date().Kind(), kUtc);
  EXPECT_EQ(at.TimeOfDay(), TimeSpan::FromParts(0, 23, 5, 7, 250));
  EXPECT_EQ(at.Millisecond(), 250);
  // The two parts must rebuild the value to the tick, with nothing lost to rounding.
  EXPECT_EQ(at.Date() + at.TimeOfDay(), at);
}

TEST(DateTimeTest, KindConversionsFollowThePlatformRules) {
  const TimeSpan plus3 = Hours(3);
  const DateTime local = At(2024, 6, 1, 12, 0, 0, 0, kLocal);
  const DateTime utc = At(2024, 6, 1, 9, 0, 0, 0, kUtc);
  // Going to UTC takes the offset off, 12:00 less three hours being 09:00; going to local adds it.
  EXPECT_EQ(local.ToUniversalTime(plus3), utc);
  EXPECT_EQ(local.ToUniversalTime(plus3).Kind(), kUtc);
  EXPECT_EQ(utc.ToLocalTime(plus3), local);
  EXPECT_EQ(utc.ToLocalTime(plus3).Kind(), kLocal);
  // A value already of the target kind is not moved again.
  EXPECT_EQ(utc.ToUniversalTime(plus3), utc);
  EXPECT_EQ(local.ToLocalTime(plus3), local);
  // Unspecified counts as local when going to UTC and as UTC when going to local.
  const DateTime plain = At(2024, 6, 1, 12);
  // The same 12:00 therefore gives 09:00 one way and 15:00 the other, so converting an Unspecified
  // value twice in the same direction is harmless only because the first call sets the kind.
  EXPECT_EQ(plain.ToUniversalTime(plus3), At(2024, 6, 1, 9));
  EXPECT_EQ(plain.ToLocalTime(plus3), At(2024, 6, 1, 15));
  // Near the ends of the calendar the shift clamps.
  EXPECT_EQ(DateTime::MinValue().ToUniversalTime(plus3), DateTime::MinValue());
  EXPECT_EQ(DateTime::MaxValue().ToLocalTime(plus3), DateTime::MaxValue());
  // Here the plain sum, about 3.2e18 plus 9.2e18 ticks, would itself overflow an int64, so
  // checking the calendar's range after adding would be too late.
  EXPECT_EQ(DateTime::MaxValue().ToLocalTime(TimeSpan::MaxValue()), DateTime::MaxValue());
}

// ---- ISO text ----------------------------------------------------------------------------------

struct IsoCase {
  DateTime At;
  // Appears in the text for kind Local only. The first two rows carry three hours with other kinds
  // to show that it is ignored there.
  TimeSpan Offset;
  // Text with all seven fraction digits, one for each decimal place down to a tick.
  const char* Seven;
  // The same text without the fraction's trailing zeros, and without the point when no digit
  // remains.
  const char* Trimmed;
};

TEST(DateTimeTest, IsoTextKeepsTheKindAndReadsBackToTheSameValue) {
  const DateTime evening = At(2024, 12, 31, 23, 5);
  // The suffix carries the kind: none for Unspecified, Z for Utc, an offset for Local. A local
  // time at offset zero therefore prints +00:00 and not Z, or it would be read back as Utc.
  const IsoCase cases[] = {
      {evening, Hours(3), "2024-12-31T23:05:00.0000000", "2024-12-31T23:05:00"},
      {evening.WithKind(kUtc), Hours(3), "2024-12-31T23:05:00.0000000Z", "2024-12-31T23:05:00Z"},
      {evening.WithKind(kLocal), Hours(3), "2024-12-31T23:05:00.0000000+03:00", "2024-12-31T23:05:00+03:00"},
      {evening.WithKind(kLocal), -Hours(5, 30), "2024-12-31T23:05:00.0000000-05:30", "2024-12-31T23:05:00-05:30"},
      {evening.WithKind(kLocal), TimeSpan(), "2024-12-31T23:05:00.0000000+00:00", "2024-12-31T23:05:00+00:00"},
      {evening.AddTicks(1'234'567).WithKind(kUtc), TimeSpan(), "2024-12-31T23:05:00.1234567Z",
       "2024-12-31T23:05:00.1234567Z"},
      {evening.AddMilliseconds(500), TimeSpan(), "2024-12-31T23:05:00.5000000", "2024-12-31T23:05:00.5"},
      {evening.AddTicks(1), TimeSpan(), "2024-12-31T23:05:00.0000001", "2024-12-31T23:05:00.0000001"},
      {DateTime::MinValue(), TimeSpan(), "0001-01-01T00:00:00.0000000", "0001-01-01T00:00:00"},
      {DateTime::MaxValue().WithKind(kUtc), TimeSpan(), "9999-12-31T23:59:59.9999999Z", "9999-12-31T23:59:59.9999999Z"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Seven);
    EXPECT_EQ(c.At.ToIsoString(c.Offset), c.Seven);
    EXPECT_EQ(c.At.ToIsoString(c.Offset, IsoFraction::Trimmed), c.Trimmed);
    for (const char* text : {c.Seven, c.Trimmed}) {
      // Read with the offset it was written with; another one would shift the ticks of the local
      // rows.
      const auto back = DateTime::ParseIso(text, c.Offset);
      ASSERT_TRUE(back.has_value()) << text;
      EXPECT_EQ(back->Ticks(), c.At.Ticks()) << text;
      EXPECT_EQ(back->Kind(), c.At.Kind()) << text;
    }
  }
}

// An offset text names an instant; it comes back as local time of the machine reading it.
TEST(DateTimeTest, IsoOffsetTextIsReadAsLocalTimeAtTheReadersOffset) {
  const char* text = "2024-12-31T23:05:00.0000000+03:00";
  const auto atPlus1 = DateTime::ParseIso(text, Hours(1));
  ASSERT_TRUE(atPlus1.has_value());
  // The text names 20:05 UTC, which is 21:05 for a reader at plus one hour and 15:05 for one at
  // minus five.
  EXPECT_EQ(*atPlus1, At(2024, 12, 31, 21, 5));
  EXPECT_EQ(atPlus1->Kind(), kLocal);
  const auto atMinus5 = DateTime::ParseIso(text, -Hours(5));
  ASSERT_TRUE(atMinus5.has_value());
  EXPECT_EQ(*atMinus5, At(2024, 12, 31, 15, 5));
  const auto westward = DateTime::ParseIso("2024-12-31T23:05:00-01:30", Hours(2));
  ASSERT_TRUE(westward.has_value());
  // A negative offset is added back: 23:05 plus 1:30 is 00:35 UTC on 1 January, and two hours more
  // make 02:35.
  EXPECT_EQ(*westward, At(2025, 1, 1, 2, 35));
}

TEST(DateTimeTest, IsoFractionMayHaveFewerDigitsOrNone) {
  const DateTime base = At(2024, 12, 31, 23, 5);
  struct Case {
    const char* Text;
    int64_t FractionTicks;
  };
  // Fraction digits count from the point, not as a whole number: .5 is 5,000,000 ticks, .05 is
  // 500,000, and the sixth digit is worth ten ticks.
  const Case cases[] = {{"2024-12-31T23:05:00", 0},          {"2024-12-31T23:05:00.5", 5'000'000},
                        {"2024-12-31T23:05:00.05", 500'000}, {"2024-12-31T23:05:00.123", 1'230'000},
                        {"2024-12-31T23:05:00.000001", 10},  {"2024-12-31T23:05:00.9999999", 9'999'999}};
  for (const auto& c : cases) {
    const auto parsed = DateTime::ParseIso(c.Text, TimeSpan());
    ASSERT_TRUE(parsed.has_value()) << c.Text;
    EXPECT_EQ(parsed->Ticks() - base.Ticks(), c.FractionTicks) << c.Text;
  }
}

TEST(DateTimeTest, BadIsoTextsAreRejected) {
  // The shape is exact: capital T and Z, fields of fixed width, one to seven digits after a point,
  // a colon inside the offset, and nothing before or after. An offset may not exceed 14 hours, so
  // +14:01 fails. In the last two rows the fields are valid by themselves, but the first, for
  // example, names 23:00 on the day before year 1 begins.
  const char* bad[] = {
      "",
      "2024-12-31",
      "2024-12-31T23:05",
      "2024-12-31 23:05:00",
      "2024-12-31t23:05:00",
      "2024-12-31T23:05:00.",
      "2024-12-31T23:05:00.12345678",
      "2024-12-31T23:05:00z",
      "2024-12-31T23:05:00ZZ",
      "2024-12-31T23:05:00Z ",
      " 2024-12-31T23:05:00",
      "2024-12-31T23:05:00+3:00",
      "2024-12-31T23:05:00+03",
      "2024-12-31T23:05:00+0300",
      "2024-12-31T23:05:00+15:00",
      "2024-12-31T23:05:00+14:01",
      "2024-12-31T23:05:00+03:60",
      "2024-12-31T23:05:00+03:00x",
      "2024-02-30T00:00:00",
      "2023-02-29T00:00:00",
      "2024-13-01T00:00:00",
      "2024-12-31T24:00:00",
      "2024-12-31T23:60:00",
      "2024-12-31T23:05:60",
      "0000-01-01T00:00:00",
      "10000-01-01T00:00:00",
      "+2024-12-31T23:05:00",
      "2024-1-31T23:05:00",
      "2024-12-31T23:05:00.-1",
      // The instant named is outside the calendar once the offset is taken off.
      "0001-01-01T00:00:00+01:00",
      "9999-12-31T23:59:59-01:00",
  };
  for (const char* text : bad) {
    EXPECT_FALSE(DateTime::ParseIso(text, TimeSpan()).has_value()) << '"' << text << '"';
  }
  // The text has 19 characters and the length 20 takes in the null after it. Passed as a plain C
  // string it would end before the null and parse.
  EXPECT_FALSE(DateTime::ParseIso(std::string_view("2024-12-31T23:05:00\0", 20), TimeSpan()).has_value());
}

// ---- custom patterns ---------------------------------------------------------------------------

TEST(DateTimeTest, LastActiveTimeTextReadsBackAsTheMinuteItNames) {
  const auto parsed = DateTime::ParseExact("12/31/2024 23:05", "MM/dd/yyyy HH:mm");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, At(2024, 12, 31, 23, 5, 0));
  EXPECT_EQ(parsed->Kind(), kUnspecified);
  // A field the pattern does not mention is not an error; the seconds become zero.
  EXPECT_EQ(parsed->Second(), 0);

  const DateTime at = At(2024, 1, 5, 7, 3, 9, 999, kLocal);
  // Formatting cuts off what the pattern leaves out and does not round: 9.999 seconds print as 09,
  // and the minute stays 03.
  EXPECT_EQ(at.Format("MM/dd/yyyy HH:mm"), "01/05/2024 07:03");
  EXPECT_EQ(at.Format("MM/dd/yyyy HH:mm:ss"), "01/05/2024 07:03:09");
  const auto withSeconds = DateTime::ParseExact("01/05/2024 07:03:09", "MM/dd/yyyy HH:mm:ss", kLocal);
  ASSERT_TRUE(withSeconds.has_value());
  EXPECT_EQ(*withSeconds, At(2024, 1, 5, 7, 3, 9));
  EXPECT_EQ(withSeconds->Kind(), kLocal);
}

TEST(DateTimeTest, InvariantPatternsAreStrict) {
  struct Case {
    const char* Text;
    const char* Pattern;
  };
  // MM, dd, HH, mm and ss take exactly two digits and yyyy exactly four; a literal matches one
  // character, and text and pattern must end together. In 12/31/02024 the year reads 0202, and the
  // 4 then stands where the blank should be. Well-formed fields can still fail as a date, as 02/30
  // does.
  const Case bad[] = {
      {"12/31/2024 23:05:00", "MM/dd/yyyy HH:mm"},
      {"12/31/2024 23:05", "MM/dd/yyyy HH:mm:ss"},
      {"1/5/2024 07:03", "MM/dd/yyyy HH:mm"},
      {"01/05/2024 7:03", "MM/dd/yyyy HH:mm"},
      {"12/31/24 23:05", "MM/dd/yyyy HH:mm"},
      {"12/31/02024 23:05", "MM/dd/yyyy HH:mm"},
      {"12/31/2024  23:05", "MM/dd/yyyy HH:mm"},
      {" 12/31/2024 23:05", "MM/dd/yyyy HH:mm"},
      {"12/31/2024 23:05 ", "MM/dd/yyyy HH:mm"},
      {"12-31-2024 23:05", "MM/dd/yyyy HH:mm"},
      {"2024-12-31T23:05:00", "MM/dd/yyyy HH:mm"},
      {"31/12/2024 23:05", "MM/dd/yyyy HH:mm"},
      {"02/30/2024 10:00", "MM/dd/yyyy HH:mm"},
      {"12/31/2024 24:00", "MM/dd/yyyy HH:mm"},
      {"12/31/2024 23:5", "MM/dd/yyyy HH:mm"},
      {"12/31/2024 11:05 PM", "MM/dd/yyyy HH:mm"},
      {"", "MM/dd/yyyy HH:mm"},
      {"12/31/2024 23:05", ""},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(DateTime::ParseExact(c.Text, c.Pattern).has_value()) << '"' << c.Text << "\" as " << c.Pattern;
  }
}

TEST(DateTimeTest, CustomPatternFieldsAndLiterals) {
  const DateTime at = At(2024, 1, 5, 7, 3, 9, 45);
  // A single M, d or H prints without a leading zero.
  EXPECT_EQ(at.Format("M/d/yyyy H:mm:ss"), "1/5/2024 7:03:09");
  // The quotes and the backslash make T and h literals; a bare h is among the letters refused
  // below.
  EXPECT_EQ(at.Format("yyyy'T'HH\\h"), "2024T07h");
  EXPECT_EQ(at.Format("\"at\" HH.fff"), "at 07.045");
  EXPECT_EQ(at.Format("ss.f ss.fffffff"), "");  // a field given twice
  // 45 ms is .045, so its first digit alone is 0; the fraction is cut, not rounded.
  EXPECT_EQ(at.Format("HH.f"), "07.0");
  const auto parsed = DateTime::ParseExact("2024T07h.045", "yyyy'T'HH\\h.fff");
  ASSERT_TRUE(parsed.has_value());
  // Month and day are missing from the pattern and become 1, the missing minutes and seconds 0.
  EXPECT_EQ(*parsed, At(2024, 1, 1, 7, 0, 0, 45));
  // Letters the engine does not know make the whole pattern unusable rather than half-applied.
  for (const char* pattern : {"yy", "MMM", "dddd", "hh:mm", "HH:mm tt", "yyyyy", "ffffffff", "'open", "HH\\"}) {
    // Format returns a plain string, so an empty one is how it reports an unusable pattern;
    // callers have to check for it. An unclosed quote and a backslash with nothing after it count
    // as unusable too.
    EXPECT_EQ(at.Format(pattern), "") << pattern;
    EXPECT_FALSE(DateTime::ParseExact(at.Format("yyyy"), pattern).has_value()) << pattern;
  }
}

TEST(DateTimeTest, DefaultTextAndForgivingParse) {
  EXPECT_EQ(At(2024, 12, 31, 23, 5).ToString(), "12/31/2024 23:05:00");
  EXPECT_EQ(DateTime::MinValue().ToString(), "01/01/0001 00:00:00");
  struct Case {
    const char* Text;
    DateTime Expected;
    DateTimeKind Kind;
  };
  // Besides the default text and ISO, single-digit months, days and hours are taken, the seconds
  // may be left out, and a date alone means midnight. The +00:00 row comes back as Local with
  // unchanged ticks because the reader's offset is zero as well.
  const Case cases[] = {
      {"12/31/2024 23:05:00", At(2024, 12, 31, 23, 5), kUnspecified},
      {"1/5/2024 7:03", At(2024, 1, 5, 7, 3), kUnspecified},
      {"1/5/2024", At(2024, 1, 5), kUnspecified},
      {"2024-12-31T23:05:00Z", At(2024, 12, 31, 23, 5), kUtc},
      {"2024-12-31T23:05:00+00:00", At(2024, 12, 31, 23, 5), kLocal},
  };
  for (const auto& c : cases) {
    const auto parsed = DateTime::TryParse(c.Text, TimeSpan());
    ASSERT_TRUE(parsed.has_value()) << c.Text;
    EXPECT_EQ(*parsed, c.Expected) << c.Text;
    EXPECT_EQ(parsed->Kind(), c.Kind) << c.Text;
  }
  // The month comes first and is never swapped with the day, so 13/1 fails. An hour without
  // minutes fails too.
  for (const char* text : {"", "yesterday", "13/1/2024", "1/5/2024 7", "2024/01/05"}) {
    EXPECT_FALSE(DateTime::TryParse(text, TimeSpan()).has_value()) << text;
  }
}

// Mangled texts must never crash or read as something that does not print back the same way.
TEST(DateTimeTest, MangledTextsNeverParseIntoInconsistentValues) {
  // A fixed seed repeats the same texts in each run. The draws use the remainder directly because
  // the standard fixes the output of mt19937 but not that of its distributions.
  std::mt19937 random(12345);
  const std::string seeds[] = {"2024-12-31T23:05:00.1234567+03:00", "0001-01-01T00:00:00Z",
                               "9999-12-31T23:59:59.9999999-14:00", "12/31/2024 23:05:00"};
  // Holds the characters the formats use, plus one byte outside ASCII, which is negative where
  // char is signed and so tests digit checks. The sizeof minus one below keeps the terminating
  // null out of the draw.
  const char alphabet[] = "0123456789-:.TZ+/ \x80";
  // The last two calls of a round check only that nothing crashes, using the mangled text once as
  // input and once as the pattern.
  for (int round = 0; round < 20000; ++round) {
    std::string text = seeds[random() % 4];
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits && !text.empty(); ++e) {
      // The loop's test for an empty text is what keeps this remainder from dividing by zero.
      const size_t at = random() % text.size();
      switch (random() % 3) {
        case 0: text[at] = alphabet[random() % (sizeof alphabet - 1)]; break;
        case 1: text.erase(at, 1); break;
        default: text.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]); break;
      }
    }
    // 0 to 28 less 14 gives whole hours from -14 to +14, the limits the ISO reader accepts. The
    // cast comes before the subtraction because the draw is unsigned and would wrap below zero.
    const TimeSpan offset = Hours(static_cast<int>(random() % 29) - 14);
    if (const auto parsed = DateTime::ParseIso(text, offset)) {
      // Values are compared and not texts, since one instant has several spellings: a short
      // fraction is printed in full and a foreign offset comes back as the reader's.
      const auto again = DateTime::ParseIso(parsed->ToIsoString(offset), offset);
      ASSERT_TRUE(again.has_value()) << text;
      ASSERT_EQ(again->Ticks(), parsed->Ticks()) << text;
      ASSERT_EQ(again->Kind(), parsed->Kind()) << text;
    }
    if (const auto parsed = DateTime::ParseExact(text, "MM/dd/yyyy HH:mm:ss")) {
      // This pattern allows one spelling per value, so here the text itself must come back
      // unchanged.
      ASSERT_EQ(parsed->Format("MM/dd/yyyy HH:mm:ss"), text);
    }
    (void)DateTime::TryParse(text, offset);
    (void)DateTime::ParseExact("2024", text);
  }
}

}  // namespace
}  // namespace engine
