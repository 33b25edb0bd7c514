#pragma once
// On a wheeled base: steers the two front wheels toward the pawn's movement and spins the other
// wheels only while the pawn moves. Outside a battle nothing sets Move, and the wheels do nothing.

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "framework/effects/Rotate.h"
#include "game/core/mechvisual/AMovement2D.h"

namespace Davud {

class BuggyWheelRotation : public engine::Component {
 public:
  /// How fast the steered wheels follow their target (share of the turn per second).
  float TurningSpeed = 0.0f;
  /// The two steered wheels.
  engine::Ref<engine::GameObject> LeftWheel;
  engine::Ref<engine::GameObject> RightWheel;
  /// The movement the wheels follow.
  engine::Ref<AMovement2D> Move;
  /// Every spinner under the base, collected when the component wakes.
  std::vector<engine::Ref<HBPlugin::Rotate>> RotatedWheels;

  void BeginPlay(AMovement2D* ListenToMe) { Move = engine::Ref<AMovement2D>(ListenToMe); }

  /// Degrees from `from` to `to` in the plane: the unsigned angle (0 when the product of the
  /// lengths is below 1e-15), positive when from.x * to.y - from.y * to.x >= 0.
  static float SignedAngle(glm::vec2 from, glm::vec2 to);

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace Davud
