#pragma once
// What the mech's behaviours read of a pawn's movement in the battle plane, without knowing the
// battle: the pawn's 2D movement component derives from this, and the wheels and the pawn visual
// follow it through a handle.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace Davud {

class AMovement2D : public engine::Component {
 public:
  /// The current movement direction in x and y (zero when standing; not always unit length).
  virtual glm::vec2 GetMoveDirection() const = 0;
  /// True while the pawn moves.
  virtual bool IsMoving() const = 0;

 protected:
  AMovement2D() = default;
};

}  // namespace Davud
