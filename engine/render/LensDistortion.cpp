/*
 * Setters for the distortion's values, all passing through one helper that limits each to its own
 * range.
 */
#include "engine/render/LensDistortion.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {
void SetClamped(float& field, float value, float lo, float hi) {
  // NaN is turned away before the clamp, whose comparisons could not bring it into range, so the
  // field keeps its previous value.
  if (!std::isnan(value)) field = std::clamp(value, lo, hi);
}
}  // namespace

void LensDistortion::SetIntensity(float value) { SetClamped(intensity_, value, -100.0f, 100.0f); }
void LensDistortion::SetIntensityX(float value) { SetClamped(intensityX_, value, 0.0f, 1.0f); }
void LensDistortion::SetIntensityY(float value) { SetClamped(intensityY_, value, 0.0f, 1.0f); }
void LensDistortion::SetCenterX(float value) { SetClamped(centerX_, value, -1.0f, 1.0f); }
void LensDistortion::SetCenterY(float value) { SetClamped(centerY_, value, -1.0f, 1.0f); }
void LensDistortion::SetScale(float value) { SetClamped(scale_, value, 0.01f, 5.0f); }

}  // namespace engine
