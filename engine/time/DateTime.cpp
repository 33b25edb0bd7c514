/*
 * Turns ticks into calendar fields and back, and reads and writes both as text. Going out, CivilOf
 * splits the day number and the writers append the fields; coming in, the readers move one
 * position through the text, gather fields and hand them to TryCreate, which checks ranges before
 * DaysFromCivil runs. Format and ParseExact both walk the token list built by Tokenize, so they
 * accept the same patterns. Arithmetic works on the tick count and leaves the clamping to the
 * constructor; only month and year steps go through the calendar.
 */
#include "engine/time/DateTime.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>

#include "engine/time/Clock.h"
#include "engine/time/TickMath.h"

namespace engine {
namespace {

constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;
// Leap days are counted in: 400 * 365 + 97, then 100 * 365 + 24 for a century whose last year is
// not a leap year, then 4 * 365 + 1.
constexpr int64_t kDaysPer400Years = 146'097;
constexpr int64_t kDaysPer100Years = 36'524;
constexpr int64_t kDaysPer4Years = 1'461;
constexpr int64_t kDaysPerYear = 365;
constexpr int kMaxYear = 9999;
// Offsets beyond this are not real time zones; texts carrying them are rejected.
constexpr int64_t kMaxZoneOffsetMinutes = int64_t{14} * 60;

// Entry m is the number of days before month m + 1, so the thirteenth entry is the length of the
// year. It ends the month search in CivilFromDays and lets DaysInMonth subtract neighbours for
// December too.
constexpr std::array<int, 13> kDaysToMonth365 = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr std::array<int, 13> kDaysToMonth366 = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

bool LeapYear(int64_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Month, Day and DayOfYear count from 1, while the day numbers they come from count from 0.
struct CivilDate {
  int Year = 1;
  int Month = 1;
  int Day = 1;
  int DayOfYear = 1;
};

// Splits a day number (days since 0001-01-01) through the 400/100/4/1-year cycles. The last year
// of a 100- or 4-year cycle is one day longer, hence the clamps from 4 to 3.
CivilDate CivilFromDays(int64_t days) {
  const int64_t cycles400 = days / kDaysPer400Years;
  days -= cycles400 * kDaysPer400Years;
  int64_t cycles100 = days / kDaysPer100Years;
  // Day 146,096 is 0400-12-31: 146,096 / 36,524 gives 4, which would start a fifth century. With
  // 3, the remaining 36,524 days give 24 four-year cycles and 1,460 days; the year clamp then
  // gives 3 years and day 365, so year 400, day 366.
  if (cycles100 == 4) cycles100 = 3;
  days -= cycles100 * kDaysPer100Years;
  // No clamp is needed here: at most 36,524 days remain, and 25 cycles would take 36,525.
  const int64_t cycles4 = days / kDaysPer4Years;
  days -= cycles4 * kDaysPer4Years;
  int64_t years = days / kDaysPerYear;
  if (years == 4) years = 3;
  days -= years * kDaysPerYear;

  CivilDate date;
  date.Year = static_cast<int>(cycles400 * 400 + cycles100 * 100 + cycles4 * 4 + years + 1);
  date.DayOfYear = static_cast<int>(days) + 1;
  const auto& table = LeapYear(date.Year) ? kDaysToMonth366 : kDaysToMonth365;
  // Starts at January and stops at the first month whose end lies beyond the day. The last table
  // entry is larger than any day left here, so the index stays inside the table.
  int month = 1;
  while (days >= table[static_cast<size_t>(month)]) ++month;
  date.Month = month;
  date.Day = static_cast<int>(days) - table[static_cast<size_t>(month - 1)] + 1;
  return date;
}

// Callers have validated the fields.
int64_t DaysFromCivil(int year, int month, int day) {
  const int64_t y = year - 1;
  const auto& table = LeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  // Counts the leap days of the full years before this one, then adds the days of this year. For
  // 2024-01-01: 2023 * 365 + 505 - 20 + 5 + 0 + 1 - 1 = 738,885.
  return y * 365 + y / 4 - y / 100 + y / 400 + table[static_cast<size_t>(month - 1)] + day - 1;
}

// The constructor keeps ticks at zero or above, so this division rounds down to the day and drops
// the time.
CivilDate CivilOf(int64_t ticks) { return CivilFromDays(ticks / kTicksPerDay); }

// ---- text helpers ----------------------------------------------------------------------------

void AppendNumber(std::string& out, int64_t value, int minDigits) {
  char buffer[24];
  // minDigits pads with zeros but never cuts a longer number. The buffer holds the longest int64
  // with its sign and terminator; callers ask for at most 7 digits.
  const int length = std::snprintf(buffer, sizeof buffer, "%0*lld", minDigits, static_cast<long long>(value));
  out.append(buffer, static_cast<size_t>(length));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads between minDigits and maxDigits digits (greedy); advances pos only on success.
bool ReadDigits(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits, int& out) {
  size_t count = 0;
  int value = 0;
  // Stops at maxDigits even when more digits follow, leaving them for the next read: with a limit
  // of 2, "123" gives 12. Callers ask for at most 7 digits, so the value fits an int.
  while (count < maxDigits && pos + count < text.size() && IsDigit(text[pos + count])) {
    value = value * 10 + (text[pos + count] - '0');
    ++count;
  }
  if (count < minDigits) return false;
  pos += count;
  out = value;
  return true;
}

bool ReadChar(std::string_view text, size_t& pos, char expected) {
  if (pos >= text.size() || text[pos] != expected) return false;
  ++pos;
  return true;
}

// Seven digits of a fraction given with `digits` digits ("5" -> 5000000).
int64_t ScaleFraction(int value, size_t digits) {
  int64_t ticks = value;
  for (size_t i = digits; i < 7; ++i) ticks *= 10;
  return ticks;
}

void AppendFraction(std::string& out, int64_t fractionTicks, IsoFraction form) {
  if (form == IsoFraction::Seven) {
    out += '.';
    AppendNumber(out, fractionTicks, 7);
    return;
  }
  // Must come before the loop below, which would never end on zero.
  if (fractionTicks == 0) return;
  int digits = 7;
  while (fractionTicks % 10 == 0) {
    fractionTicks /= 10;
    --digits;
  }
  out += '.';
  // The digit count left over restores leading zeros: 500,000 ticks shrink to 5 with 2 digits left
  // and print as ".05".
  AppendNumber(out, fractionTicks, digits);
}

void AppendOffset(std::string& out, TimeSpan offset) {
  // Division drops seconds toward zero, so an offset of -30 seconds prints as "+00:00".
  const int64_t minutes = offset.Ticks() / TimeSpan::TicksPerMinute;
  out += minutes < 0 ? '-' : '+';
  // The sign is already written, so the parts are taken from the magnitude: -210 minutes gives
  // "-03:30", and -30 keeps its sign as "-00:30".
  const int64_t magnitude = minutes < 0 ? -minutes : minutes;
  AppendNumber(out, magnitude / 60, 2);
  out += ':';
  AppendNumber(out, magnitude % 60, 2);
}

// ---- custom patterns ---------------------------------------------------------------------------

struct PatternToken {
  char Letter = 0;  // 0 for a literal
  int Count = 0;
  char Literal = 0;
};

// Every literal character takes a token of its own, so long quoted text uses up the limit too.
constexpr size_t kMaxPatternTokens = 64;

struct Pattern {
  std::array<PatternToken, kMaxPatternTokens> Tokens{};
  size_t Size = 0;
};

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Rejects letters that are not fields as well as wrong run lengths, so "MMM" and "yy" make the
// whole pattern invalid. Case matters: 'M' is the month and 'm' the minute.
bool ValidFieldLength(char letter, int count) {
  switch (letter) {
    case 'y': return count == 4;
    case 'M':
    case 'd':
    case 'H':
    case 'm':
    case 's': return count == 1 || count == 2;
    case 'f': return count >= 1 && count <= 7;
    default: return false;
  }
}

// A fixed-size token list keeps a hostile pattern from costing more than a bounded amount.
std::optional<Pattern> Tokenize(std::string_view text) {
  Pattern pattern;
  uint64_t seenFields = 0;
  char quote = 0;
  for (size_t i = 0; i < text.size();) {
    // Checked on every pass, and a pass adds at most one token, so the writes below stay inside
    // the array. Once the list is full, even a closing quote is refused.
    if (pattern.Size == kMaxPatternTokens) return std::nullopt;
    const char c = text[i];
    // Tested before the backslash, so a backslash inside quotes is an ordinary character. The
    // other kind of quote is literal there as well.
    if (quote != 0 || c == '\'' || c == '"') {
      // Inside quotes everything is literal; the quote characters themselves are not printed.
      ++i;
      if (c == quote) {
        quote = 0;
      } else if (quote == 0) {
        quote = c;
      } else {
        pattern.Tokens[pattern.Size++].Literal = c;
      }
      continue;
    }
    if (c == '\\') {
      // A backslash at the very end has nothing to escape, and text[i + 1] would read past the
      // pattern.
      if (i + 1 == text.size()) return std::nullopt;
      pattern.Tokens[pattern.Size++].Literal = text[i + 1];
      i += 2;
      continue;
    }
    // The slot is taken before the field is checked; a bad field discards the whole pattern, so a
    // half-filled token never gets out.
    PatternToken& token = pattern.Tokens[pattern.Size++];
    if (!IsAsciiLetter(c)) {
      token.Literal = c;
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < text.size() && text[i + run] == c) ++run;
    if (run > 7 || !ValidFieldLength(c, static_cast<int>(run))) return std::nullopt;
    // ASCII letters give shifts from 0 to 57, which fit 64 bits, and upper and lower case get
    // separate bits: 'M' is 12 and 'm' is 44.
    const uint64_t bit = uint64_t{1} << static_cast<unsigned>(c - 'A');
    if ((seenFields & bit) != 0) return std::nullopt;  // a field given twice could disagree
    seenFields |= bit;
    token.Letter = c;
    token.Count = static_cast<int>(run);
    i += run;
  }
  // A quote left open makes the pattern invalid.
  if (quote != 0) return std::nullopt;
  return pattern;
}

}  // namespace

// ---- construction ------------------------------------------------------------------------------

std::optional<DateTime> DateTime::FromTicks(int64_t ticks, DateTimeKind kind) {
  // Checked before construction because the constructor would clamp bad ticks without a sign of
  // it.
  if (ticks < MinTicks || ticks > MaxTicks) return std::nullopt;
  return DateTime(ticks, kind);
}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind) {
  // One call checks the year and the month too, since DaysInMonth returns 0 when either is out of
  // range. It must pass before DaysFromCivil indexes its table by month.
  const int daysInMonth = DaysInMonth(year, month);
  if (daysInMonth == 0 || day < 1 || day > daysInMonth) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  if (millisecond < 0 || millisecond > 999) return std::nullopt;
  const int64_t ticks = DaysFromCivil(year, month, day) * kTicksPerDay + hour * TimeSpan::TicksPerHour +
                        minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
                        millisecond * TimeSpan::TicksPerMillisecond;
  return DateTime(ticks, kind);
}

bool DateTime::IsLeapYear(int year) { return year >= 1 && year <= kMaxYear && LeapYear(year); }

int DateTime::DaysInMonth(int year, int month) {
  if (year < 1 || year > kMaxYear || month < 1 || month > 12) return 0;
  const auto& table = LeapYear(year) ? kDaysToMonth366 : kDaysToMonth365;
  // February of a leap year is 60 - 31 = 29.
  return table[static_cast<size_t>(month)] - table[static_cast<size_t>(month - 1)];
}

// ---- fields ------------------------------------------------------------------------------------

int DateTime::Year() const { return CivilOf(ticks_).Year; }
int DateTime::Month() const { return CivilOf(ticks_).Month; }
int DateTime::Day() const { return CivilOf(ticks_).Day; }
int DateTime::DayOfYear() const { return CivilOf(ticks_).DayOfYear; }
// Counts whole hours since the start of the calendar and keeps the part within a day; the smaller
// units work the same way.
int DateTime::Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
int DateTime::Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
int DateTime::Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
int DateTime::Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }

// 0001-01-01 was a Monday.
engine::DayOfWeek DateTime::DayOfWeek() const {
  // Day 0 gives 1, Monday, and day 6 gives 0, Sunday, matching the enum values.
  return static_cast<engine::DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(ticks_ - ticks_ % kTicksPerDay, kind_); }

TimeSpan DateTime::TimeOfDay() const { return TimeSpan(ticks_ % kTicksPerDay); }

// ---- arithmetic --------------------------------------------------------------------------------

DateTime DateTime::Add(TimeSpan span) const { return AddTicks(span.Ticks()); }

// Two limits apply in turn: the sum saturates in int64, as MaxTicks plus a large span would not
// fit, and the constructor then clamps it to the date range.
DateTime DateTime::AddTicks(int64_t ticks) const { return DateTime(detail::SaturatingAdd(ticks_, ticks), kind_); }

// Subtracts directly rather than adding the negated span, because the lowest int64 has no positive
// counterpart.
DateTime DateTime::Subtract(TimeSpan span) const {
  return DateTime(detail::SaturatingSub(ticks_, span.Ticks()), kind_);
}

// The second argument is the unit's length in milliseconds, here and in the adders below.
DateTime DateTime::AddMilliseconds(double milliseconds) const {
  return AddTicks(detail::RoundedMillisecondTicks(milliseconds, 1.0));
}
DateTime DateTime::AddSeconds(double seconds) const {
  return AddTicks(detail::RoundedMillisecondTicks(seconds, 1'000.0));
}
DateTime DateTime::AddMinutes(double minutes) const {
  return AddTicks(detail::RoundedMillisecondTicks(minutes, 60'000.0));
}
DateTime DateTime::AddHours(double hours) const {
  return AddTicks(detail::RoundedMillisecondTicks(hours, 3'600'000.0));
}
DateTime DateTime::AddDays(double days) const { return AddTicks(detail::RoundedMillisecondTicks(days, 86'400'000.0)); }

DateTime DateTime::AddMonths(int months) const {
  const CivilDate date = CivilOf(ticks_);
  // Counted in int64 so a huge argument only clamps; floor division keeps negative months right.
  const int64_t index = static_cast<int64_t>(date.Year) * 12 + (date.Month - 1) + months;
  const int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
  // Clamping gives the very first or last tick of the range, so the original day and time of day
  // are lost.
  if (year < 1) return DateTime(MinTicks, kind_);
  if (year > kMaxYear) return DateTime(MaxTicks, kind_);
  const int month = static_cast<int>(index - year * 12) + 1;
  // 2024-01-31 plus one month gives index 24,289, so year 2024, month 2, and the day is cut from
  // 31 to 29. Going back a month then gives January 29, not 31.
  const int day = std::min(date.Day, DaysInMonth(static_cast<int>(year), month));
  return DateTime(DaysFromCivil(static_cast<int>(year), month, day) * kTicksPerDay + ticks_ % kTicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
  // 12 * INT_MAX does not fit an int; anything beyond the calendar clamps anyway.
  constexpr int kYearSpan = kMaxYear * 2;
  const int bounded = years > kYearSpan ? kYearSpan : (years < -kYearSpan ? -kYearSpan : years);
  // Goes through AddMonths for its day cut and range clamp: February 29 plus one year becomes
  // February 28.
  return AddMonths(bounded * 12);
}

// ---- kinds -------------------------------------------------------------------------------------

DateTime DateTime::ToUniversalTime(TimeSpan localOffset) const {
  // The early return keeps a value that is already UTC from being shifted twice.
  if (kind_ == DateTimeKind::Utc) return *this;
  return DateTime(detail::SaturatingSub(ticks_, localOffset.Ticks()), DateTimeKind::Utc);
}

DateTime DateTime::ToLocalTime(TimeSpan localOffset) const {
  if (kind_ == DateTimeKind::Local) return *this;
  return DateTime(detail::SaturatingAdd(ticks_, localOffset.Ticks()), DateTimeKind::Local);
}

// Uses the offset the wall clock reports at the time of the call, not one looked up for this date.
DateTime DateTime::ToUniversalTime() const { return ToUniversalTime(WallClock::LocalOffset()); }

DateTime DateTime::ToLocalTime() const { return ToLocalTime(WallClock::LocalOffset()); }

// ---- ISO text ----------------------------------------------------------------------------------

std::string DateTime::ToIsoString(TimeSpan localOffset, IsoFraction fraction) const {
  const CivilDate date = CivilOf(ticks_);
  std::string text;
  // The longest form has 19 characters of date and time, 8 of fraction and 6 of offset.
  text.reserve(33);
  AppendNumber(text, date.Year, 4);
  text += '-';
  AppendNumber(text, date.Month, 2);
  text += '-';
  AppendNumber(text, date.Day, 2);
  text += 'T';
  AppendNumber(text, Hour(), 2);
  text += ':';
  AppendNumber(text, Minute(), 2);
  text += ':';
  AppendNumber(text, Second(), 2);
  AppendFraction(text, ticks_ % TimeSpan::TicksPerSecond, fraction);
  // An Unspecified value gets no suffix, which is how ParseIso recognises it again.
  if (kind_ == DateTimeKind::Utc) {
    text += 'Z';
  } else if (kind_ == DateTimeKind::Local) {
    AppendOffset(text, localOffset);
  }
  return text;
}

std::string DateTime::ToIsoString(IsoFraction fraction) const {
  // Only a Local value needs the offset; asking the clock for the others would be wasted work.
  const TimeSpan offset = kind_ == DateTimeKind::Local ? WallClock::LocalOffset() : TimeSpan();
  return ToIsoString(offset, fraction);
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text, TimeSpan localOffset) {
  size_t pos = 0;
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!ReadDigits(text, pos, 4, 4, year) || !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, 2, month) ||
      !ReadChar(text, pos, '-') || !ReadDigits(text, pos, 2, 2, day) || !ReadChar(text, pos, 'T') ||
      !ReadDigits(text, pos, 2, 2, hour) || !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, 2, minute) ||
      !ReadChar(text, pos, ':') || !ReadDigits(text, pos, 2, 2, second)) {
    return std::nullopt;
  }
  int64_t fractionTicks = 0;
  if (ReadChar(text, pos, '.')) {
    const size_t start = pos;
    int fraction = 0;
    if (!ReadDigits(text, pos, 1, 7, fraction)) return std::nullopt;
    // The digit count matters because the int has lost leading zeros: ".05" reads as 5 with 2
    // digits and becomes 500,000 ticks.
    fractionTicks = ScaleFraction(fraction, pos - start);
  }
  const std::optional<DateTime> wall = TryCreate(year, month, day, hour, minute, second);
  if (!wall) return std::nullopt;
  // The fraction is below one second, so even the last second of year 9999 stays within MaxTicks.
  const int64_t ticks = wall->ticks_ + fractionTicks;

  if (pos == text.size()) return DateTime(ticks, DateTimeKind::Unspecified);
  if (ReadChar(text, pos, 'Z')) {
    if (pos != text.size()) return std::nullopt;
    return DateTime(ticks, DateTimeKind::Utc);
  }
  // Text remains here, since its end was handled above, so the index is valid. An eighth fraction
  // digit also lands here and is rejected as a sign.
  const char sign = text[pos++];
  if (sign != '+' && sign != '-') return std::nullopt;
  int zoneHours = 0, zoneMinutes = 0;
  if (!ReadDigits(text, pos, 2, 2, zoneHours) || !ReadChar(text, pos, ':') ||
      !ReadDigits(text, pos, 2, 2, zoneMinutes) || pos != text.size()) {
    return std::nullopt;
  }
  const int64_t offsetMinutes = static_cast<int64_t>(zoneHours) * 60 + zoneMinutes;
  if (zoneMinutes > 59 || offsetMinutes > kMaxZoneOffsetMinutes) return std::nullopt;
  // The text names an instant; like the phone platform, it is read back as this machine's local time.
  const int64_t offsetTicks = (sign == '-' ? -offsetMinutes : offsetMinutes) * TimeSpan::TicksPerMinute;
  // "2024-12-31T23:05:00+03:00" is 20:05 UTC, and with a localOffset of +01:00 it returns as 21:05
  // Local.
  const int64_t utcTicks = ticks - offsetTicks;
  // The instant is rejected when out of range, but the shift to local time below is clamped.
  if (utcTicks < MinTicks || utcTicks > MaxTicks) return std::nullopt;
  return DateTime(detail::SaturatingAdd(utcTicks, localOffset.Ticks()), DateTimeKind::Local);
}

std::optional<DateTime> DateTime::ParseIso(std::string_view text) { return ParseIso(text, WallClock::LocalOffset()); }

// ---- custom patterns ---------------------------------------------------------------------------

std::string DateTime::Format(std::string_view pattern) const {
  const std::optional<Pattern> tokens = Tokenize(pattern);
  // An invalid pattern gives empty text, the same result as an empty pattern.
  if (!tokens) return {};
  const CivilDate date = CivilOf(ticks_);
  std::string text;
  for (size_t i = 0; i < tokens->Size; ++i) {
    const PatternToken& token = tokens->Tokens[i];
    switch (token.Letter) {
      case 0: text += token.Literal; break;
      case 'y': AppendNumber(text, date.Year, 4); break;
      case 'M': AppendNumber(text, date.Month, token.Count); break;
      case 'd': AppendNumber(text, date.Day, token.Count); break;
      case 'H': AppendNumber(text, Hour(), token.Count); break;
      case 'm': AppendNumber(text, Minute(), token.Count); break;
      case 's': AppendNumber(text, Second(), token.Count); break;
      case 'f': {
        int64_t fraction = ticks_ % TimeSpan::TicksPerSecond;
        // Cuts digits without rounding: .9999999 prints as "999" for fff. The padding below keeps
        // leading zeros, so 500,000 ticks print as "05" for ff.
        for (int cut = token.Count; cut < 7; ++cut) fraction /= 10;
        AppendNumber(text, fraction, token.Count);
        break;
      }
      default: return {};
    }
  }
  return text;
}

std::optional<DateTime> DateTime::ParseExact(std::string_view text, std::string_view pattern, DateTimeKind kind) {
  const std::optional<Pattern> tokens = Tokenize(pattern);
  if (!tokens) return std::nullopt;
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int64_t fractionTicks = 0;
  size_t pos = 0;
  for (size_t i = 0; i < tokens->Size; ++i) {
    const PatternToken& token = tokens->Tokens[i];
    if (token.Letter == 0) {
      if (!ReadChar(text, pos, token.Literal)) return std::nullopt;
      continue;
    }
    const auto count = static_cast<size_t>(token.Count);
    // "MM" needs exactly two digits and "M" takes one or two, while year and fraction fields need
    // as many digits as letters. Reading is greedy, so "112" with "Md" is month 11, day 2.
    const size_t minDigits = token.Letter == 'y' || token.Letter == 'f' || count == 2 ? count : 1;
    const size_t maxDigits = token.Letter == 'y' || token.Letter == 'f' ? count : 2;
    int value = 0;
    if (!ReadDigits(text, pos, minDigits, maxDigits, value)) return std::nullopt;
    switch (token.Letter) {
      case 'y': year = value; break;
      case 'M': month = value; break;
      case 'd': day = value; break;
      case 'H': hour = value; break;
      case 'm': minute = value; break;
      case 's': second = value; break;
      case 'f': fractionTicks = ScaleFraction(value, count); break;
      default: return std::nullopt;
    }
  }
  if (pos != text.size()) return std::nullopt;
  // Ranges are checked after all fields are read, because the valid days depend on a month and
  // year that may come later in the pattern.
  const std::optional<DateTime> result = TryCreate(year, month, day, hour, minute, second, 0, kind);
  if (!result) return std::nullopt;
  return DateTime(result->ticks_ + fractionTicks, kind);
}

// Leaves out the fraction and the kind, so different values can give the same text.
std::string DateTime::ToString() const { return Format("MM/dd/yyyy HH:mm:ss"); }

std::optional<DateTime> DateTime::TryParse(std::string_view text, TimeSpan localOffset) {
  if (auto iso = ParseIso(text, localOffset)) return iso;
  // Each pattern must use up the whole text, so "1/2/2024 5:07" fails the first for want of
  // seconds and matches the second.
  for (const char* pattern : {"M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yyyy"}) {
    if (auto parsed = ParseExact(text, pattern)) return parsed;
  }
  return std::nullopt;
}

std::optional<DateTime> DateTime::TryParse(std::string_view text) { return TryParse(text, WallClock::LocalOffset()); }

std::ostream& operator<<(std::ostream& out, const DateTime& at) {
  static constexpr const char* kKindNames[] = {"Unspecified", "Utc", "Local"};
  const auto kind = static_cast<size_t>(at.Kind());
  // The T is quoted because it is a letter but not a field, and bare it would make the pattern
  // invalid. A negative kind becomes a huge size_t, so one comparison guards both ends of the name
  // table.
  return out << at.Format("yyyy-MM-dd'T'HH:mm:ss.fffffff") << ' ' << (kind < 3 ? kKindNames[kind] : "?");
}

}  // namespace engine
