#pragma once
// A place of the arena where an effect pickup lies: its object sits under the arena's pickup
// parent, active while the pickup can be taken.

#include <string>

#include "engine/core/Component.h"

namespace QV {

class ArenaPickupPoint : public engine::Component {
 public:
  /// The effect the pickup gives.
  std::string EffectToAdd;
};

}  // namespace QV
