/*
 * Builds, combines, prints and parses signed durations held as one 64-bit tick count. Fractional
 * unit amounts are rounded to whole milliseconds by one shared helper, while whole parts, sums and
 * differences use saturating integer helpers, so results stop at the int64 limits. Printing splits
 * the unsigned magnitude into fields; parsing rebuilds a magnitude from the same fields and
 * applies the sign last. The two are inverses: text from ToString parses back to the same ticks.
 */
#include "engine/time/TimeSpan.h"

#include <cstdio>
#include <ostream>

#include "engine/time/TickMath.h"

namespace engine {
namespace {

// The most whole days an int64 tick count can hold, 10,675,199; ParseConstant checks against it
// before multiplying.
constexpr int64_t kMaxDays = INT64_MAX / TimeSpan::TicksPerDay;

// Reads exactly `count` digits at `pos`; advances `pos` only on success.
bool ReadFixedDigits(std::string_view text, size_t& pos, size_t count, uint64_t& out) {
  // Needs pos <= text.size(), since the unsigned subtraction would otherwise wrap and let the
  // reads run past the end.
  if (text.size() - pos < count) return false;
  uint64_t value = 0;
  for (size_t i = 0; i < count; ++i) {
    const char c = text[pos + i];
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  pos += count;
  out = value;
  return true;
}

}  // namespace

// The second argument is the number of milliseconds in one unit, so half a day becomes 43,200,000
// ms and then 432,000,000,000 ticks.
TimeSpan TimeSpan::FromDays(double days) { return TimeSpan(detail::RoundedMillisecondTicks(days, 86'400'000.0)); }
TimeSpan TimeSpan::FromHours(double hours) { return TimeSpan(detail::RoundedMillisecondTicks(hours, 3'600'000.0)); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return TimeSpan(detail::RoundedMillisecondTicks(minutes, 60'000.0)); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return TimeSpan(detail::RoundedMillisecondTicks(seconds, 1'000.0)); }
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
  return TimeSpan(detail::RoundedMillisecondTicks(milliseconds, 1.0));
}

TimeSpan TimeSpan::FromParts(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds) {
  using detail::SaturatingAdd;
  using detail::SaturatingMul;
  // Parts may exceed their usual range or differ in sign: 1 day and -2 hours gives 22 hours,
  // 792,000,000,000 ticks. Saturation applies at each step, so the order of the additions matters
  // once a partial sum reaches a limit.
  int64_t ticks = SaturatingMul(days, TicksPerDay);
  ticks = SaturatingAdd(ticks, SaturatingMul(hours, TicksPerHour));
  ticks = SaturatingAdd(ticks, SaturatingMul(minutes, TicksPerMinute));
  ticks = SaturatingAdd(ticks, SaturatingMul(seconds, TicksPerSecond));
  ticks = SaturatingAdd(ticks, SaturatingMul(milliseconds, TicksPerMillisecond));
  return TimeSpan(ticks);
}

TimeSpan TimeSpan::Duration() const { return ticks_ < 0 ? Negate() : *this; }

// INT64_MIN has no positive counterpart and negating it is undefined, so it maps to INT64_MAX.
// Duration relies on this too.
TimeSpan TimeSpan::Negate() const { return TimeSpan(ticks_ == INT64_MIN ? INT64_MAX : -ticks_); }

TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(detail::SaturatingAdd(a.ticks_, b.ticks_)); }

TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(detail::SaturatingSub(a.ticks_, b.ticks_)); }

std::string TimeSpan::ToString() const {
  // The magnitude is taken unsigned so MinValue prints instead of overflowing on negation.
  const bool negative = ticks_ < 0;
  const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
  const uint64_t perDay = static_cast<uint64_t>(TicksPerDay);
  const uint64_t days = magnitude / perDay;
  const uint64_t inDay = magnitude % perDay;
  const auto hours = static_cast<unsigned>(inDay / static_cast<uint64_t>(TicksPerHour));
  // Dividing before taking the remainder leaves only the minutes within the hour: -1.5 h has a
  // magnitude of 54,000,000,000 ticks, giving 90 % 60 = 30 and the text "-01:30:00".
  const auto minutes = static_cast<unsigned>(inDay / static_cast<uint64_t>(TicksPerMinute) % 60);
  const auto seconds = static_cast<unsigned>(inDay / static_cast<uint64_t>(TicksPerSecond) % 60);
  const auto fraction = static_cast<unsigned>(inDay % static_cast<uint64_t>(TicksPerSecond));

  char buffer[48];
  int length = 0;
  if (days > 0) {
    length = std::snprintf(buffer, sizeof buffer, "%s%llu.%02u:%02u:%02u", negative ? "-" : "",
                           static_cast<unsigned long long>(days), hours, minutes, seconds);
  } else {
    length = std::snprintf(buffer, sizeof buffer, "%s%02u:%02u:%02u", negative ? "-" : "", hours, minutes, seconds);
  }
  // Copies the text out before the fraction overwrites the same buffer.
  std::string text(buffer, static_cast<size_t>(length));
  if (fraction != 0) {
    // Padding to seven digits keeps the place value: 5,000 ticks prints as ".0005000". A zero
    // fraction is left out altogether.
    std::snprintf(buffer, sizeof buffer, ".%07u", fraction);
    text += buffer;
  }
  return text;
}

std::optional<TimeSpan> TimeSpan::ParseConstant(std::string_view text) {
  size_t pos = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) pos = 1;

  // A '.' before the first ':' separates days; a '.' after it starts the fraction.
  const size_t firstColon = text.find(':', pos);
  const size_t firstDot = text.find('.', pos);
  if (firstColon == std::string_view::npos) return std::nullopt;

  uint64_t days = 0;
  if (firstDot != std::string_view::npos && firstDot < firstColon) {
    const size_t dayDigits = firstDot - pos;
    // Eight digits are enough for kMaxDays, and the cap keeps the digit loop far from overflow.
    if (dayDigits == 0 || dayDigits > 8) return std::nullopt;
    if (!ReadFixedDigits(text, pos, dayDigits, days)) return std::nullopt;
    // Eight digits can still spell 99,999,999 days, whose tick product would wrap even in uint64,
    // so the range is checked before the multiplication below.
    if (days > static_cast<uint64_t>(kMaxDays)) return std::nullopt;
    ++pos;
  }

  uint64_t hours = 0;
  uint64_t minutes = 0;
  uint64_t seconds = 0;
  if (!ReadFixedDigits(text, pos, 2, hours) || hours > 23) return std::nullopt;
  // The bounds test must come first, because the second operand both reads the character and steps
  // past it.
  if (pos >= text.size() || text[pos++] != ':') return std::nullopt;
  if (!ReadFixedDigits(text, pos, 2, minutes) || minutes > 59) return std::nullopt;
  if (pos >= text.size() || text[pos++] != ':') return std::nullopt;
  if (!ReadFixedDigits(text, pos, 2, seconds) || seconds > 59) return std::nullopt;

  uint64_t fraction = 0;
  if (pos < text.size()) {
    if (text[pos++] != '.') return std::nullopt;
    const size_t digits = text.size() - pos;
    if (digits == 0 || digits > 7) return std::nullopt;
    if (!ReadFixedDigits(text, pos, digits, fraction)) return std::nullopt;
    // Scales a short fraction up to ticks: ".5" reads as 5 and is multiplied by ten six times,
    // giving 5,000,000 ticks, half a second.
    for (size_t i = digits; i < 7; ++i) fraction *= 10;
  }

  const uint64_t magnitude = days * static_cast<uint64_t>(TicksPerDay) + hours * static_cast<uint64_t>(TicksPerHour) +
                             minutes * static_cast<uint64_t>(TicksPerMinute) +
                             seconds * static_cast<uint64_t>(TicksPerSecond) + fraction;
  // The negative side reaches one tick further, so MinValue's own text is accepted while the same
  // digits without the sign are refused.
  const uint64_t limit = negative ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
  if (magnitude > limit) return std::nullopt;
  if (!negative) return TimeSpan(static_cast<int64_t>(magnitude));
  // 0 - magnitude wraps to the two's-complement pattern; the conversion back is exact in C++20.
  return TimeSpan(static_cast<int64_t>(0 - magnitude));
}

std::ostream& operator<<(std::ostream& out, const TimeSpan& span) { return out << span.ToString(); }

}  // namespace engine
