#pragma once
// Darkens (or tints) the screen's edges.

#include <glm/glm.hpp>

#include "engine/render/PostProcessEffectSettings.h"

namespace engine {

class Vignette : public PostProcessEffectSettings {
 public:
  static constexpr const char* kName = "Vignette";
  const char* Name() const override { return kName; }

  glm::vec4 Color{0.0f, 0.0f, 0.0f, 1.0f};
  /// Screen point the vignette is centred on, in viewport units.
  glm::vec2 Center{0.5f, 0.5f};
  /// Mode of rounding: true keeps it circular whatever the screen's shape.
  bool Rounded = false;

  /// [0, 1]; NaN is ignored.
  float Intensity() const { return intensity_; }
  void SetIntensity(float value);
  /// [0.01, 1].
  float Smoothness() const { return smoothness_; }
  void SetSmoothness(float value);
  /// [0, 1].
  float Roundness() const { return roundness_; }
  void SetRoundness(float value);

 private:
  float intensity_ = 0.0f;
  float smoothness_ = 0.2f;
  float roundness_ = 1.0f;
};

}  // namespace engine
