#pragma once
// A frames-per-second label: counts frames for MeasureInterval seconds of unscaled time, then
// shows "<fps> FPS" coloured by how smooth that was and starts counting again. The frame that
// shows a figure is not counted in the next one.

#include <glm/vec4.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Text.h"

namespace HBPlugin {

class FPSDisplay : public engine::Component {
 public:
  /// The label on this object, taken when the component starts.
  engine::Ref<engine::Text> TextLabel;
  /// Seconds of unscaled time per figure.
  float MeasureInterval = 0.5f;
  /// Unscaled seconds counted since the last figure.
  float ElapsedTime = 0.0f;
  /// Frames counted since the last figure.
  int FramesCount = 0;

  static const glm::vec4 kSlowColor;    ///< below 15 fps
  static const glm::vec4 kMediumColor;  ///< 15 to 24 fps
  static const glm::vec4 kSmoothColor;  ///< 25 fps and more

  /// FramesCount / ElapsedTime truncated toward zero; 0 for no elapsed time, held in int range.
  static int FramesPerSecond(int frames, float elapsedSeconds);
  /// The colour a figure is shown in.
  static glm::vec4 ColorFor(int fps);
  /// "<fps> FPS".
  static std::string Format(int fps);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace HBPlugin
