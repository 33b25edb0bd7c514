#pragma once
// Bends the picture like a wide (barrel, positive) or long (pincushion, negative) lens.

#include "engine/render/PostProcessEffectSettings.h"

namespace engine {

class LensDistortion : public PostProcessEffectSettings {
 public:
  static constexpr const char* kName = "LensDistortion";
  const char* Name() const override { return kName; }

  /// [-100, 100]; NaN is ignored.
  float Intensity() const { return intensity_; }
  void SetIntensity(float value);
  /// How much of the distortion applies on each axis, [0, 1].
  float IntensityX() const { return intensityX_; }
  void SetIntensityX(float value);
  float IntensityY() const { return intensityY_; }
  void SetIntensityY(float value);
  /// Centre of the distortion, [-1, 1] on each axis.
  float CenterX() const { return centerX_; }
  void SetCenterX(float value);
  float CenterY() const { return centerY_; }
  void SetCenterY(float value);
  /// Zoom that hides the bent edges, [0.01, 5].
  float Scale() const { return scale_; }
  void SetScale(float value);

 private:
  float intensity_ = 0.0f;
  float intensityX_ = 1.0f;
  float intensityY_ = 1.0f;
  float centerX_ = 0.0f;
  float centerY_ = 0.0f;
  float scale_ = 1.0f;
};

}  // namespace engine
