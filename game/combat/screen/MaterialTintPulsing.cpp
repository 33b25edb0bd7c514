#include "game/combat/screen/MaterialTintPulsing.h"

#include <algorithm>
#include <utility>

#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace QV {

void MaterialTintPulsing::Start() {
  StartColor = Color1;
  EndColor = Color2;
}

void MaterialTintPulsing::SwitchColor() { std::swap(StartColor, EndColor); }

glm::vec4 MaterialTintPulsing::CurrentColor() const {
  // A leg without length has no way between its colours: it shows where it ends.
  const float t = PulseTime > 0.0f ? std::clamp(1.0f - RemainedTime / PulseTime, 0.0f, 1.0f) : 1.0f;
  return StartColor + (EndColor - StartColor) * t;
}

void MaterialTintPulsing::Update() {
  if (RemainedTime < 0.0f) {
    SwitchColor();
    RemainedTime = PulseTime;
  }
  if (Renderer) {
    if (auto material = Renderer->Material()) material->SetColor(CurrentColor());
  }
  RemainedTime -= engine::Time::DeltaTime();
}

}  // namespace QV
