#pragma once
// A signed length of time counted in 100-nanosecond ticks, the unit of the saved date-times.
// Arithmetic saturates at MinValue/MaxValue instead of overflowing.

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 600'000'000;
  static constexpr int64_t TicksPerHour = 36'000'000'000;
  static constexpr int64_t TicksPerDay = 864'000'000'000;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}

  static constexpr TimeSpan Zero() { return TimeSpan(); }
  static constexpr TimeSpan MinValue() { return TimeSpan(INT64_MIN); }
  static constexpr TimeSpan MaxValue() { return TimeSpan(INT64_MAX); }
  static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }

  /// These round to the nearest whole millisecond, halves away from zero, as the phone platform's
  /// did (FromSeconds(1.0004) is exactly 1 s). Out-of-range values saturate; NaN gives Zero.
  static TimeSpan FromDays(double days);
  static TimeSpan FromHours(double hours);
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromSeconds(double seconds);
  static TimeSpan FromMilliseconds(double milliseconds);
  /// Whole units summed exactly (saturating); any part may be negative.
  static TimeSpan FromParts(int64_t days, int64_t hours, int64_t minutes, int64_t seconds, int64_t milliseconds = 0);

  constexpr int64_t Ticks() const { return ticks_; }

  /// Components, each truncated toward zero and carrying the span's sign (-1.5 h has Hours -1,
  /// Minutes -30).
  int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  int Hours() const { return static_cast<int>((ticks_ / TicksPerHour) % 24); }
  int Minutes() const { return static_cast<int>((ticks_ / TicksPerMinute) % 60); }
  int Seconds() const { return static_cast<int>((ticks_ / TicksPerSecond) % 60); }
  int Milliseconds() const { return static_cast<int>((ticks_ / TicksPerMillisecond) % 1000); }

  /// The whole span in a unit, with its fraction: exactly 30.0 for thirty minutes.
  double TotalDays() const { return static_cast<double>(ticks_) / static_cast<double>(TicksPerDay); }
  double TotalHours() const { return static_cast<double>(ticks_) / static_cast<double>(TicksPerHour); }
  double TotalMinutes() const { return static_cast<double>(ticks_) / static_cast<double>(TicksPerMinute); }
  double TotalSeconds() const { return static_cast<double>(ticks_) / static_cast<double>(TicksPerSecond); }
  double TotalMilliseconds() const { return static_cast<double>(ticks_) / static_cast<double>(TicksPerMillisecond); }

  /// The absolute length (MinValue gives MaxValue).
  TimeSpan Duration() const;
  TimeSpan Negate() const;
  TimeSpan operator-() const { return Negate(); }
  friend TimeSpan operator+(TimeSpan a, TimeSpan b);
  friend TimeSpan operator-(TimeSpan a, TimeSpan b);
  TimeSpan& operator+=(TimeSpan other) { return *this = *this + other; }
  TimeSpan& operator-=(TimeSpan other) { return *this = *this - other; }

  constexpr auto operator<=>(const TimeSpan&) const = default;

  /// The constant form "[-][d.]hh:mm:ss[.fffffff]", e.g. "1.02:03:04.5000000", "-00:00:30".
  std::string ToString() const;
  /// Reads exactly the constant form back (fraction of 1 to 7 digits); nullopt on anything else.
  static std::optional<TimeSpan> ParseConstant(std::string_view text);

 private:
  int64_t ticks_ = 0;
};

std::ostream& operator<<(std::ostream& out, const TimeSpan& span);

}  // namespace engine
