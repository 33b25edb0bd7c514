/*
 * Turns linear progress from 0 to 1 into eased progress for a chosen curve, and converts curves to
 * and from their names. EaseValue cleans up the input, picks a formula and narrows the double
 * result to float. The helpers count on that clamping: the circular roots would otherwise go
 * negative. Back and elastic curves can leave the 0 to 1 range on purpose, so callers must accept
 * values outside it. Nothing here keeps state between calls.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// The classic closed forms of the easing curves, worked in double so that the single-precision
// result is the correctly rounded value of the curve.

constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2.0;
constexpr double kTwoPi = kPi * 2.0;

// Four pieces of one parabola, each shifted so its low point lies at the subtracted offset and
// raised to 0, 0.75, 0.9375 and 0.984375. Neighbouring pieces meet at 1: at t = 2/d the second
// gives 0.25 + 0.75. The last one ends at 0.015625 + 0.984375 = 1.
double OutBounce(double t) {
  constexpr double n = 7.5625;
  constexpr double d = 2.75;
  if (t < 1.0 / d) return n * t * t;
  if (t < 2.0 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// The elastic phase shift makes the curve pass through 0 (In) or 1 (Out) at the ends; an
// amplitude below 1 cannot, so it is raised to 1 as the classic formulation does.
struct ElasticShape {
  double amplitude;
  double period;
  double shift;
};

ElasticShape Elastic(double amplitude, double period, double defaultPeriod) {
  // The negated tests here and below also catch NaN, which falls back to the default period or to
  // amplitude 1.
  if (!(period > 0.0)) period = defaultPeriod;
  if (!(amplitude >= 1.0)) return {1.0, period, period / 4.0};
  // The shift makes the sine equal 1/amplitude where the decay factor is 1, so their product is
  // exactly one. Amplitude 2 gives asin(0.5), a shift of period/12; amplitude 1 gives the quarter
  // period returned above.
  return {amplitude, period, period / kTwoPi * std::asin(1.0 / amplitude)};
}

double InElastic(double t, const ElasticShape& e) {
  // The decaying wave is small but not zero at the far end (about -0.0005 for amplitude 1 and
  // period 0.3), so both ends are pinned to exact values.
  if (t <= 0.0) return 0.0;
  if (t >= 1.0) return 1.0;
  const double u = t - 1.0;
  return -(e.amplitude * std::pow(2.0, 10.0 * u) * std::sin((u - e.shift) * kTwoPi / e.period));
}

double OutElastic(double t, const ElasticShape& e) {
  if (t <= 0.0) return 0.0;
  if (t >= 1.0) return 1.0;
  return e.amplitude * std::pow(2.0, -10.0 * t) * std::sin((t - e.shift) * kTwoPi / e.period) + 1.0;
}

double InOutElastic(double t, const ElasticShape& e) {
  if (t <= 0.0) return 0.0;
  if (t >= 1.0) return 1.0;
  // Rescales to -1..1 so the growing and the decaying half share one wave. At u = 0 the wave is
  // -1/amplitude, and both branches give 0.5.
  const double u = 2.0 * t - 1.0;
  const double wave = std::sin((u - e.shift) * kTwoPi / e.period);
  if (u < 0.0) return -0.5 * e.amplitude * std::pow(2.0, 10.0 * u) * wave;
  return 0.5 * e.amplitude * std::pow(2.0, -10.0 * u) * wave + 1.0;
}

// A positive s makes the curve dip below 0 first: s = 1 at t = 0.25 gives 0.0625 * -0.5 =
// -0.03125. With s = 0 it is a plain cubic.
double InBack(double t, double s) { return t * t * ((s + 1.0) * t - s); }
double OutBack(double t, double s) {
  const double u = t - 1.0;
  // InBack turned about the centre, 1 - InBack(1 - t), so it overshoots 1 before settling.
  return u * u * ((s + 1.0) * u + s) + 1.0;
}
double InOutBack(double t, double s) {
  const double k = s * 1.525;
  if (t < 0.5) {
    const double u = 2.0 * t;
    return 0.5 * u * u * ((k + 1.0) * u - k);
  }
  const double u = 2.0 * t - 2.0;
  return 0.5 * (u * u * ((k + 1.0) * u + k) + 2.0);
}

double InPower(double t, int n) { return std::pow(t, n); }
double OutPower(double t, int n) { return 1.0 - std::pow(1.0 - t, n); }
double InOutPower(double t, int n) {
  // The factor brings the first half to exactly 0.5 at the middle, where the mirrored half takes
  // over: for n = 3, 4 * 0.125 = 0.5.
  if (t < 0.5) return std::pow(2.0, n - 1) * std::pow(t, n);
  return 1.0 - std::pow(-2.0 * t + 2.0, n) / 2.0;
}

// Flash: the value blinks between start and end. The tween is cut into `count` equal blinks that
// alternately rise to 1 and fall back to 0; the variant shapes every blink.
double FlashValue(double t, double overshoot, Ease variant) {
  // The overshoot argument serves as the number of blinks here, rounded and held to 1..1000; an
  // infinite or NaN value counts as one.
  const double count = std::clamp(std::round(std::isfinite(overshoot) ? overshoot : 1.0), 1.0, 1000.0);
  const double scaled = t * count;
  // At t = 1 the floor equals count, which would begin another blink; capping it makes s = 1 in
  // the last one. An odd count therefore ends at 1 and an even count at 0.
  const double blink = std::min(std::floor(scaled), count - 1.0);
  const double s = scaled - blink;
  double shaped = s;
  switch (variant) {
    case Ease::InFlash: shaped = s * s; break;
    case Ease::OutFlash: shaped = s * (2.0 - s); break;
    case Ease::InOutFlash: shaped = InOutPower(s, 2); break;
    default: break;
  }
  const bool rising = std::fmod(blink, 2.0) == 0.0;
  // Even-numbered blinks rise, odd ones fall. With count 2 and t = 0.75, blink is 1 and s is 0.5,
  // so InFlash shapes it to 0.25 and returns 0.75.
  return rising ? shaped : 1.0 - shaped;
}

// Position is the enumerator's numeric value, since both lookups below convert by cast; reordering
// either side alone would mislabel the curves. The size must match the list too, as spare entries
// would be null pointers.
constexpr std::array<const char*, 36> kNames = {
    "Unset",      "Linear",       "InSine",     "OutSine",    "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",
    "InCubic",    "OutCubic",     "InOutCubic", "InQuart",    "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",
    "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc", "InElastic",
    "OutElastic", "InOutElastic", "InBack",     "OutBack",    "InOutBack", "InBounce",   "OutBounce", "InOutBounce",
    "Flash",      "InFlash",      "OutFlash",   "InOutFlash",
};

}  // namespace

float EaseValue(Ease ease, float t, float overshootOrAmplitude, float period) {
  // NaN is handled separately because clamp would pass it through.
  const double x = std::isnan(t) ? 0.0 : std::clamp(static_cast<double>(t), 0.0, 1.0);
  const double s = static_cast<double>(overshootOrAmplitude);
  const double p = static_cast<double>(period);
  // Starts as linear progress, which is also the result for a value that matches no case.
  double y = x;
  switch (ease) {
    case Ease::Unset: return EaseValue(kDefaultEase, t, overshootOrAmplitude, period);
    case Ease::Linear: y = x; break;
    case Ease::InSine: y = 1.0 - std::cos(x * kHalfPi); break;
    case Ease::OutSine: y = std::sin(x * kHalfPi); break;
    case Ease::InOutSine: y = -(std::cos(kPi * x) - 1.0) / 2.0; break;
    case Ease::InQuad: y = InPower(x, 2); break;
    case Ease::OutQuad: y = OutPower(x, 2); break;
    case Ease::InOutQuad: y = InOutPower(x, 2); break;
    case Ease::InCubic: y = InPower(x, 3); break;
    case Ease::OutCubic: y = OutPower(x, 3); break;
    case Ease::InOutCubic: y = InOutPower(x, 3); break;
    case Ease::InQuart: y = InPower(x, 4); break;
    case Ease::OutQuart: y = OutPower(x, 4); break;
    case Ease::InOutQuart: y = InOutPower(x, 4); break;
    case Ease::InQuint: y = InPower(x, 5); break;
    case Ease::OutQuint: y = OutPower(x, 5); break;
    case Ease::InOutQuint: y = InOutPower(x, 5); break;
    // The exponential is still 2^-10 at x = 0, so the start is pinned to 0; OutExpo pins its end
    // to 1 for the same reason.
    case Ease::InExpo: y = x <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * x - 10.0); break;
    case Ease::OutExpo: y = x >= 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * x); break;
    case Ease::InOutExpo:
      if (x <= 0.0 || x >= 1.0) {
        y = x;
      } else {
        y = x < 0.5 ? std::pow(2.0, 20.0 * x - 10.0) / 2.0 : (2.0 - std::pow(2.0, -20.0 * x + 10.0)) / 2.0;
      }
      break;
    case Ease::InCirc: y = 1.0 - std::sqrt(1.0 - x * x); break;
    case Ease::OutCirc: y = std::sqrt(1.0 - (x - 1.0) * (x - 1.0)); break;
    case Ease::InOutCirc:
      y = x < 0.5 ? (1.0 - std::sqrt(1.0 - 4.0 * x * x)) / 2.0
                  : (std::sqrt(1.0 - (-2.0 * x + 2.0) * (-2.0 * x + 2.0)) + 1.0) / 2.0;
      break;
    // Here s is the amplitude, and the last argument is the period used when the caller's is not
    // positive.
    case Ease::InElastic: y = InElastic(x, Elastic(s, p, 0.3)); break;
    case Ease::OutElastic: y = OutElastic(x, Elastic(s, p, 0.3)); break;
    case Ease::InOutElastic: y = InOutElastic(x, Elastic(s, p, 0.45)); break;
    case Ease::InBack: y = InBack(x, s); break;
    case Ease::OutBack: y = OutBack(x, s); break;
    case Ease::InOutBack: y = InOutBack(x, s); break;
    // Bounce-in is bounce-out played backwards and upside down.
    case Ease::InBounce: y = 1.0 - OutBounce(1.0 - x); break;
    case Ease::OutBounce: y = OutBounce(x); break;
    case Ease::InOutBounce:
      // Each half runs the full bounce at double speed and half height: x = 0.25 uses
      // OutBounce(0.5) = 0.765625 and gives 0.1171875.
      y = x < 0.5 ? (1.0 - OutBounce(1.0 - 2.0 * x)) / 2.0 : (1.0 + OutBounce(2.0 * x - 1.0)) / 2.0;
      break;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash: y = FlashValue(x, s, ease); break;
  }
  return static_cast<float>(y);
}

const char* EaseName(Ease ease) {
  const auto index = static_cast<size_t>(ease);
  // The bounds check makes a cast-in value outside the table read as "Unknown", a text
  // EaseFromName does not accept back.
  return index < kNames.size() ? kNames[index] : "Unknown";
}

std::optional<Ease> EaseFromName(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    // An exact, case-sensitive match; "Unset" is a valid name and is returned as such.
    if (name == kNames[i]) return static_cast<Ease>(i);
  }
  return std::nullopt;
}

}  // namespace engine
