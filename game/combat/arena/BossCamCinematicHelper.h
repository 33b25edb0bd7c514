#pragma once
// The boss intro's camera: while its object is active the dolly cart rides the intro track; once
// the cart reaches the end (normalised position 1) it raises EventOnCinematicFinish and switches
// its own object off, so the camera rig cuts back to the battle view.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class DollyCart;
}

namespace QV {

class BossCamCinematicHelper : public engine::Component {
 public:
  engine::Event<BossCamCinematicHelper&> EventOnCinematicFinish;
  /// Counts in normalised units along the intro track.
  engine::Ref<engine::DollyCart> CDC;

 protected:
  void Update() override;
};

}  // namespace QV
