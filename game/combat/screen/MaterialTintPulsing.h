#pragma once
// Pulses a renderer's own material colour back and forth between two colours, one leg every
// PulseTime seconds.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Renderer;
}

namespace QV {

class MaterialTintPulsing : public engine::Component {
 public:
  engine::Ref<engine::Renderer> Renderer;
  glm::vec4 Color1{1.0f};
  glm::vec4 Color2{1.0f};
  /// Seconds of one leg; 0 or less jumps to each leg's end colour.
  float PulseTime = 1.0f;
  glm::vec4 StartColor{1.0f};
  glm::vec4 EndColor{1.0f};
  float RemainedTime = -1.0f;

  void SwitchColor();
  /// The colour `t` of the way from StartColor to EndColor for the time left in the leg.
  glm::vec4 CurrentColor() const;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace QV
