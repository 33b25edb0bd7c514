#pragma once
// A headless player's walk over the supply point: onto the heal pad, onto the skill pad once per
// skill choice on offer, stepping back to the spawn point after each answer, then onto the exit
// pad. The display answers the offers by its policy; the walk only moves the pawn.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace QV {

class SupplyPoint;

class SupplyPointWalker : public engine::Component {
 public:
  /// Seconds on each pad and between two pads (scaled game time).
  float StepSeconds = 0.5f;
  /// Starts the walk of `Point`'s pads with the battle's player pawn.
  void Walk(SupplyPoint& Point);

 private:
  engine::Routine WalkRoutine();
};

}  // namespace QV
