#pragma once
// A calendar date and time of day in 100-nanosecond ticks since 0001-01-01 00:00:00 (proleptic
// Gregorian), with a kind saying whether it is UTC, local or unspecified. It behaves like the
// phone platform's date-time so saved records and texts read the same:
// - the default value is MinValue (year 1, all zero, Unspecified);
// - comparisons and differences look at the ticks only, never at the kind;
// - every operation stays inside 0001-01-01 .. 9999-12-31 23:59:59.9999999 by clamping;
//   nothing overflows and nothing throws.

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "engine/time/TimeSpan.h"

namespace engine {

enum class DateTimeKind : int { Unspecified = 0, Utc = 1, Local = 2 };

enum class DayOfWeek : int {
  Sunday = 0,
  Monday = 1,
  Tuesday = 2,
  Wednesday = 3,
  Thursday = 4,
  Friday = 5,
  Saturday = 6
};

/// How many fraction digits the ISO text carries: always seven (the round-trip "o" form) or only
/// the significant ones, none at all for a whole second (the form the phone platform's JSON
/// serialiser wrote).
enum class IsoFraction { Seven, Trimmed };

class DateTime {
 public:
  static constexpr int64_t MinTicks = 0;
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;

  constexpr DateTime() = default;
  /// Ticks outside [MinTicks, MaxTicks] are clamped into the range.
  constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
      : ticks_(ticks < MinTicks ? MinTicks : (ticks > MaxTicks ? MaxTicks : ticks)), kind_(kind) {}

  /// nullopt when the ticks are outside [MinTicks, MaxTicks].
  static std::optional<DateTime> FromTicks(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
  /// nullopt unless every field is in range: year 1..9999, month 1..12, a day of that month,
  /// hour 0..23, minute and second 0..59, millisecond 0..999.
  static std::optional<DateTime> TryCreate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                                           int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(); }
  static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }
  /// 1970-01-01 00:00:00 UTC.
  static constexpr DateTime UnixEpoch() { return DateTime(621'355'968'000'000'000, DateTimeKind::Utc); }

  /// False outside 1..9999.
  static bool IsLeapYear(int year);
  /// 0 for a year outside 1..9999 or a month outside 1..12.
  static int DaysInMonth(int year, int month);

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  /// The same ticks with another kind (no conversion).
  constexpr DateTime WithKind(DateTimeKind kind) const { return DateTime(ticks_, kind); }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;
  engine::DayOfWeek DayOfWeek() const;
  /// 1..366.
  int DayOfYear() const;
  /// Midnight of the same day, same kind.
  DateTime Date() const;
  TimeSpan TimeOfDay() const;

  DateTime Add(TimeSpan span) const;
  DateTime AddTicks(int64_t ticks) const;
  /// The fractional adders round to whole milliseconds (halves away from zero) like the phone
  /// platform's; the result is clamped to the valid range.
  DateTime AddMilliseconds(double milliseconds) const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddMinutes(double minutes) const;
  DateTime AddHours(double hours) const;
  DateTime AddDays(double days) const;
  /// Calendar months; the day is cut to the last day of the target month (Jan 31 + 1 = Feb 28/29).
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const;

  TimeSpan Subtract(DateTime other) const { return TimeSpan(ticks_ - other.ticks_); }
  DateTime Subtract(TimeSpan span) const;
  friend DateTime operator+(DateTime at, TimeSpan span) { return at.Add(span); }
  friend DateTime operator-(DateTime at, TimeSpan span) { return at.Subtract(span); }
  friend TimeSpan operator-(DateTime a, DateTime b) { return a.Subtract(b); }
  DateTime& operator+=(TimeSpan span) { return *this = Add(span); }
  DateTime& operator-=(TimeSpan span) { return *this = Subtract(span); }

  friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
  friend constexpr std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }

  /// Utc stays as it is; Local and Unspecified are taken as local time and moved by -offset.
  /// `localOffset` is local time minus UTC (+03:00 east of Greenwich).
  DateTime ToUniversalTime(TimeSpan localOffset) const;
  /// Local stays as it is; Utc and Unspecified are taken as UTC and moved by +offset.
  DateTime ToLocalTime(TimeSpan localOffset) const;
  /// The same with the current wall clock's offset (engine::WallClock).
  DateTime ToUniversalTime() const;
  DateTime ToLocalTime() const;

  /// ISO 8601 keeping the kind: "2024-12-31T23:05:00.0000000" (Unspecified), "...0000000Z" (Utc),
  /// "...0000000+03:00" (Local, with `localOffset` cut to whole minutes).
  std::string ToIsoString(TimeSpan localOffset, IsoFraction fraction = IsoFraction::Seven) const;
  /// The same with the current wall clock's offset for Local values.
  std::string ToIsoString(IsoFraction fraction = IsoFraction::Seven) const;
  /// Reads "yyyy-MM-ddTHH:mm:ss" with an optional fraction of 1 to 7 digits and an optional zone:
  /// none gives Unspecified, "Z" gives Utc, "+hh:mm"/"-hh:mm" (up to 14:00) gives that instant as
  /// Local time at `localOffset`. nullopt for anything else or an instant outside the range.
  static std::optional<DateTime> ParseIso(std::string_view text, TimeSpan localOffset);
  /// The same with the current wall clock's offset.
  static std::optional<DateTime> ParseIso(std::string_view text);

  /// Invariant-culture custom patterns. Fields: yyyy (4 digits), MM/M, dd/d, HH/H, mm/m, ss/s
  /// (two digits or at least one), f to fffffff (fraction digits). Text in '...' or "..." and a
  /// character after \ are literal, as is every character that is not a letter; any other letter
  /// makes the pattern invalid (empty text / nullopt).
  std::string Format(std::string_view pattern) const;
  /// Strict: the text must follow the pattern exactly, no spaces around it; a two-letter field
  /// needs exactly two digits, a one-letter field one or two. Fields missing from the pattern are
  /// the minimum (year 1, January, day 1, zero time).
  static std::optional<DateTime> ParseExact(std::string_view text, std::string_view pattern,
                                            DateTimeKind kind = DateTimeKind::Unspecified);

  /// The invariant default text "MM/dd/yyyy HH:mm:ss".
  std::string ToString() const;
  /// The forgiving reader for texts of unknown origin: the ISO forms of ParseIso, or
  /// "M/d/yyyy", "M/d/yyyy H:mm", "M/d/yyyy H:mm:ss" (the invariant default), as Unspecified.
  static std::optional<DateTime> TryParse(std::string_view text, TimeSpan localOffset);
  static std::optional<DateTime> TryParse(std::string_view text);

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

/// ISO text and kind, for test failure messages.
std::ostream& operator<<(std::ostream& out, const DateTime& at);

}  // namespace engine
