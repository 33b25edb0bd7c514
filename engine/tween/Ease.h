#pragma once
// The standard easing functions: each maps linear progress through a tween, 0 to 1, to eased
// progress, 0 at the start and 1 at the end (Back, Elastic and the Flash family leave [0, 1] on
// the way).
//
// The numbering is the one content files store eases under (enumerations are written as
// integers), so the order of the enumerators must never change.

#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Unset = 0,  ///< the default ease of the tween kind (kDefaultEase for tweens, Linear for sequences)
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash,
  InFlash,
  OutFlash,
  InOutFlash,
};

/// The ease of every tween that does not choose one.
inline constexpr Ease kDefaultEase = Ease::OutQuad;
/// Overshoot of the Back eases and amplitude of the Elastic ones unless a tween chooses another;
/// for the Flash eases it is the number of flashes.
inline constexpr float kDefaultOvershoot = 1.70158f;

/// Eased progress for linear progress `t` (clamped to [0, 1]; NaN counts as 0).
/// `overshootOrAmplitude`: Back overshoot, Elastic amplitude (below 1 counts as 1), or the number of
/// Flash blinks (rounded, at least 1: an odd count ends at 1, an even one back at 0).
/// `period`: Elastic period as a share of the tween (0 picks 0.3, or 0.45 for InOutElastic); the
/// other eases ignore it. Unset evaluates as kDefaultEase.
float EaseValue(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot, float period = 0.0f);

/// "OutQuad" for Ease::OutQuad; "Unknown" for a value outside the enumeration.
const char* EaseName(Ease ease);
/// The ease with that exact name; none for any other text.
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
