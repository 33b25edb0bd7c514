#pragma once
// The scene the program starts in until the game's own scenes exist: one pilot object that the
// movement input (joystick, or W/A/S/D) drives across the plane.

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace engine {
class World;
}

namespace qvapp {

inline constexpr const char* kSandboxScene = "Sandbox";

class SandboxPilot : public engine::Component {
 public:
  static constexpr float Speed = 5.0f;  // units a second at full deflection
  double DistanceTravelled() const { return distance_; }

 protected:
  void Update() override;

 private:
  double distance_ = 0.0;
};

void RegisterSandboxScene(engine::World& world);

}  // namespace qvapp
