#pragma once
// On an effect template: every time the effect is enabled it shakes the battle camera, when the
// camera sees it.

#include "engine/core/Component.h"

namespace QV {

class CameraShakeSource : public engine::Component {
 public:
  float Amp = 1.0f;
  /// Seconds.
  float Time = 0.3f;

 protected:
  void OnEnable() override;
};

}  // namespace QV
