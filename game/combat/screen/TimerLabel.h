#pragma once
// A countdown on a text: shows the seconds left, punches the text each second and counts down to
// 1, which stays shown when the countdown ends. Timed armour and invulnerability show their time
// with it.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {
class Text;
}

namespace QV {

class TimerLabel : public engine::Component {
 public:
  engine::Ref<engine::Text> TText;
  int TimeLeftSec = 0;
  glm::vec3 PunchScale{0.3f, 0.3f, 0.3f};
  /// The wait between two counts.
  const engine::WaitSeconds CoroutineDelay{1.0f};
  engine::RoutineHandle TimerCoroutineHandle;

  /// Shows `Time` and counts down from it; a running countdown simply goes on from the new value.
  void BeginPlay(int Time);

 protected:
  void Awake() override;
  void OnDisable() override;

 private:
  engine::Routine Countdown();
  void Show(int Value);
};

}  // namespace QV
