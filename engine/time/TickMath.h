#pragma once
// Overflow-free tick arithmetic shared by TimeSpan and DateTime. Internal to engine/time.

#include <cmath>
#include <cstdint>

namespace engine::detail {

inline int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? INT64_MAX : INT64_MIN;
}

inline int64_t SaturatingSub(int64_t a, int64_t b) {
  int64_t difference = 0;
  if (!__builtin_sub_overflow(a, b, &difference)) return difference;
  return b < 0 ? INT64_MAX : INT64_MIN;
}

inline int64_t SaturatingMul(int64_t a, int64_t b) {
  int64_t product = 0;
  if (!__builtin_mul_overflow(a, b, &product)) return product;
  return ((a < 0) != (b < 0)) ? INT64_MIN : INT64_MAX;
}

/// value * millisPerUnit rounded to whole milliseconds (halves away from zero) and returned in
/// ticks; saturates at the int64 range, NaN gives 0. The rounding is the phone platform's.
inline int64_t RoundedMillisecondTicks(double value, double millisPerUnit) {
  constexpr int64_t kTicksPerMillisecond = 10'000;
  constexpr int64_t kMaxMillis = INT64_MAX / kTicksPerMillisecond;
  if (std::isnan(value)) return 0;
  const double millis = value * millisPerUnit + (value >= 0.0 ? 0.5 : -0.5);
  // Compared as doubles before any conversion so an out-of-range value never reaches the cast.
  if (millis > static_cast<double>(kMaxMillis)) return INT64_MAX;
  if (millis < -static_cast<double>(kMaxMillis)) return INT64_MIN;
  return static_cast<int64_t>(millis) * kTicksPerMillisecond;
}

}  // namespace engine::detail
