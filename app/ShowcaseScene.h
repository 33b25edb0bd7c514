#pragma once
// A scene to look at a mech in the window until the lobby exists: a walker with a cockpit, a
// backpack and three guns in the Honey skin, turning slowly in front of the camera.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class World;
}

namespace qvapp {

inline constexpr const char* kShowcaseScene = "Showcase";

class ShowcaseDirector : public engine::Component {
 public:
  static constexpr float kTurnDegreesPerSecond = 20.0f;
  /// The mech is built.
  bool Ready() const { return ready_; }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Routine Assemble();
  bool ready_ = false;
};

void RegisterShowcaseScene(engine::World& world);

}  // namespace qvapp
