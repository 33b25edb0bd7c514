/*
 * Limits each vignette parameter to its own range through one shared helper, where NaN leaves the
 * old value in place.
 */
#include "engine/render/Vignette.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
void SetClamped(float& field, float value, float lo, float hi) {
  if (!std::isnan(value)) field = std::clamp(value, lo, hi);
}
}  // namespace

void Vignette::SetIntensity(float value) { SetClamped(intensity_, value, 0.0f, 1.0f); }
// The floor is above zero: 0 is stored as 0.01.
void Vignette::SetSmoothness(float value) { SetClamped(smoothness_, value, 0.01f, 1.0f); }
void Vignette::SetRoundness(float value) { SetClamped(roundness_, value, 0.0f, 1.0f); }

}  // namespace engine
