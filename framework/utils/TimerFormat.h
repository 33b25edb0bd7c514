#pragma once
// Countdown texts. Every operation takes seconds, rounds them to whole milliseconds (halves
// up) and splits the result into days, hours, minutes and seconds. Negative and NaN inputs
// read as zero, and durations are capped near 29,000 years, so any double gives a text.
//
// Numbers are written with at least two digits where a format says so ("05", "123").

#include <array>
#include <string>
#include <vector>

namespace HBPlugin {

class TimerFormat {
 public:
  /// Postfixes for days, hours, minutes and seconds until the locale replaces them.
  static const std::array<std::string, 4>& DefaultTimeIds();
  /// The postfixes in use, in the order days, hours, minutes, seconds.
  static const std::array<std::string, 4>& TimeIds();
  /// Replaces the postfixes with the first four entries; fewer than four changes nothing.
  static void SetTimePostfixes(const std::vector<std::string>& newTimeIds);
  /// Puts the default postfixes back.
  static void ResetTimePostfixes();

  /// The two largest units: "01d 02h" with days, else "01h 02m" with hours, else "01m 02s".
  static std::string ShortTime(double seconds);
  /// As above with the given postfixes; fewer than four entries uses TimeIds().
  static std::string ShortTime(double seconds, const std::vector<std::string>& postfixes);
  /// "01d 02h 03m 04s", or "02h 03m 04s" when there are no days.
  static std::string LongTime(double seconds);
  /// As above with the given postfixes; fewer than four entries uses TimeIds().
  static std::string LongTime(double seconds, const std::vector<std::string>& postfixes);
  /// ShortTime without leading zeros: "1h 2m".
  static std::string ShortTime_ZeroesFree(double seconds);
  /// The largest non-zero unit alone ("1h"); seconds when all are zero ("0s").
  static std::string OneDigitTime(double seconds);
  /// No postfixes: "01:02:03:04" with days, "02:03:04" with hours, else "03:04".
  static std::string TimeWithoutLocale(double seconds);
};

}  // namespace HBPlugin
