/*
 * Turns a number of seconds into countdown text. Split breaks the time into whole units, and each
 * formatter then picks which of them to print. The postfixes sit in one shared array that starts
 * as a copy of the defaults: SetTimePostfixes overwrites it, ResetTimePostfixes restores it, and a
 * formatter given no usable list of its own reads it at the moment of the call.
 */
#include "framework/utils/TimerFormat.h"

#include <cstdint>

namespace HBPlugin {
namespace {

struct Duration {
  std::int64_t Days = 0;
  std::int64_t Hours = 0;
  std::int64_t Minutes = 0;
  std::int64_t Seconds = 0;
};

// The largest whole number of milliseconds kept: beyond it the int64 tick counts that other
// parts of the program use for durations would overflow.
constexpr double kMaxMilliseconds = 922337203685477.0;

// All units are cut from the same rounded total, so they agree with each other: 93784 s gives 1
// day, 2 hours, 3 minutes and 4 seconds. Days are not wrapped; the other units stay below 24, 60
// and 60.
Duration Split(double seconds) {
  double milliseconds = seconds * 1000.0;
  // The negated test lets NaN in as well. Written as milliseconds <= 0.0 it would pass NaN on to
  // the integer cast, which is undefined for it.
  if (!(milliseconds > 0.0)) {
    milliseconds = 0.0;  // negative and NaN: a countdown that has run out
  }
  // Infinity ends up here too, so the cast below stays within the int64 range.
  if (milliseconds > kMaxMilliseconds) {
    milliseconds = kMaxMilliseconds;
  }
  // Rounding to whole milliseconds first is what makes 59.9996 s read as one minute.
  const auto total = static_cast<std::int64_t>(milliseconds + 0.5);
  const std::int64_t wholeSeconds = total / 1000;
  Duration d;
  d.Days = wholeSeconds / 86400;
  d.Hours = wholeSeconds / 3600 % 24;
  d.Minutes = wholeSeconds / 60 % 60;
  d.Seconds = wholeSeconds % 60;
  return d;
}

std::string TwoDigits(std::int64_t value) {
  std::string text = std::to_string(value);
  if (text.size() < 2) {
    text.insert(0, 2 - text.size(), '0');
  }
  return text;
}

// The result refers either to storage or to the shared array, so storage must outlive its use. The
// callers keep it as a local next to the formatting call.
const std::array<std::string, 4>& Pick(const std::vector<std::string>& postfixes, std::array<std::string, 4>& storage) {
  if (postfixes.size() < 4) {
    return TimerFormat::TimeIds();
  }
  for (std::size_t i = 0; i < 4; ++i) {
    storage[i] = postfixes[i];
  }
  return storage;
}

// Built on first use, so it is ready even for a call made during static initialisation.
std::array<std::string, 4>& Current() {
  static std::array<std::string, 4> ids = TimerFormat::DefaultTimeIds();
  return ids;
}

// Smaller units are dropped, not rounded: 90059 s reads "01d 01h" with the default postfixes.
std::string ShortWith(double seconds, const std::array<std::string, 4>& ids) {
  const Duration d = Split(seconds);
  if (d.Days > 0) {
    return TwoDigits(d.Days) + ids[0] + " " + TwoDigits(d.Hours) + ids[1];
  }
  if (d.Hours > 0) {
    return TwoDigits(d.Hours) + ids[1] + " " + TwoDigits(d.Minutes) + ids[2];
  }
  return TwoDigits(d.Minutes) + ids[2] + " " + TwoDigits(d.Seconds) + ids[3];
}

// Hours are printed even when zero: 65 s reads "00h 01m 05s".
std::string LongWith(double seconds, const std::array<std::string, 4>& ids) {
  const Duration d = Split(seconds);
  std::string text;
  if (d.Days > 0) {
    text = TwoDigits(d.Days) + ids[0] + " ";
  }
  return text + TwoDigits(d.Hours) + ids[1] + " " + TwoDigits(d.Minutes) + ids[2] + " " + TwoDigits(d.Seconds) + ids[3];
}

}  // namespace

const std::array<std::string, 4>& TimerFormat::DefaultTimeIds() {
  static const std::array<std::string, 4> ids = {"d", "h", "m", "s"};
  return ids;
}

const std::array<std::string, 4>& TimerFormat::TimeIds() { return Current(); }

void TimerFormat::SetTimePostfixes(const std::vector<std::string>& newTimeIds) {
  // Checked before the first write, so a short list cannot leave old and new postfixes mixed.
  if (newTimeIds.size() < 4) {
    return;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    Current()[i] = newTimeIds[i];
  }
}

void TimerFormat::ResetTimePostfixes() { Current() = DefaultTimeIds(); }

std::string TimerFormat::ShortTime(double seconds) { return ShortWith(seconds, TimeIds()); }

std::string TimerFormat::ShortTime(double seconds, const std::vector<std::string>& postfixes) {
  std::array<std::string, 4> storage;
  return ShortWith(seconds, Pick(postfixes, storage));
}

std::string TimerFormat::LongTime(double seconds) { return LongWith(seconds, TimeIds()); }

std::string TimerFormat::LongTime(double seconds, const std::vector<std::string>& postfixes) {
  std::array<std::string, 4> storage;
  return LongWith(seconds, Pick(postfixes, storage));
}

std::string TimerFormat::ShortTime_ZeroesFree(double seconds) {
  const Duration d = Split(seconds);
  const auto& ids = TimeIds();
  if (d.Days > 0) {
    return std::to_string(d.Days) + ids[0] + " " + std::to_string(d.Hours) + ids[1];
  }
  if (d.Hours > 0) {
    return std::to_string(d.Hours) + ids[1] + " " + std::to_string(d.Minutes) + ids[2];
  }
  return std::to_string(d.Minutes) + ids[2] + " " + std::to_string(d.Seconds) + ids[3];
}

// Truncates to one unit: 7199 s reads "1h".
std::string TimerFormat::OneDigitTime(double seconds) {
  const Duration d = Split(seconds);
  const auto& ids = TimeIds();
  if (d.Days > 0) {
    return std::to_string(d.Days) + ids[0];
  }
  if (d.Hours > 0) {
    return std::to_string(d.Hours) + ids[1];
  }
  if (d.Minutes > 0) {
    return std::to_string(d.Minutes) + ids[2];
  }
  return std::to_string(d.Seconds) + ids[3];
}

std::string TimerFormat::TimeWithoutLocale(double seconds) {
  const Duration d = Split(seconds);
  std::string text;
  if (d.Days > 0) {
    text = TwoDigits(d.Days) + ":";
  }
  // Days force the hours field even at zero, so 86400 s reads "01:00:00:00" and fields keep their
  // place.
  if (d.Days > 0 || d.Hours > 0) {
    text += TwoDigits(d.Hours) + ":";
  }
  return text + TwoDigits(d.Minutes) + ":" + TwoDigits(d.Seconds);
}

}  // namespace HBPlugin
