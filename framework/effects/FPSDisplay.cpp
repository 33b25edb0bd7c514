#include "framework/effects/FPSDisplay.h"

#include <climits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace HBPlugin {

const glm::vec4 FPSDisplay::kSlowColor{1.0f, 0.0f, 0.0f, 1.0f};
const glm::vec4 FPSDisplay::kMediumColor{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
const glm::vec4 FPSDisplay::kSmoothColor{0.0f, 1.0f, 0.0f, 1.0f};

int FPSDisplay::FramesPerSecond(int frames, float elapsedSeconds) {
  if (!(elapsedSeconds > 0.0f)) return 0;
  // In single precision, as the figure was always computed; the cast is guarded so that an
  // interval of a few nanoseconds cannot push the quotient past the int range.
  const float fps = static_cast<float>(frames) / elapsedSeconds;
  if (!(fps < static_cast<float>(INT_MAX))) return fps > 0.0f ? INT_MAX : 0;
  if (!(fps > static_cast<float>(INT_MIN))) return INT_MIN;
  return static_cast<int>(fps);
}

glm::vec4 FPSDisplay::ColorFor(int fps) {
  if (fps < 15) return kSlowColor;
  if (fps < 25) return kMediumColor;
  return kSmoothColor;
}

std::string FPSDisplay::Format(int fps) { return std::to_string(fps) + " FPS"; }

void FPSDisplay::Start() { TextLabel = engine::Ref<engine::Text>(Owner().GetComponent<engine::Text>()); }

void FPSDisplay::Update() {
  if (ElapsedTime >= MeasureInterval) {
    const int fps = FramesPerSecond(FramesCount, ElapsedTime);
    if (engine::Text* label = TextLabel.Get()) {
      label->SetText(Format(fps));
      label->SetColor(ColorFor(fps));
    }
    ElapsedTime = 0.0f;
    FramesCount = 0;
    return;
  }
  ElapsedTime += engine::Time::UnscaledDeltaTime();
  if (FramesCount < INT_MAX) ++FramesCount;
}

}  // namespace HBPlugin
