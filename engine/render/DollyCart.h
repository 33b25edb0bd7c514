#pragma once
// Moves its object along a dolly track at a constant speed, each Update in scaled time, facing the
// direction of travel. Cameras ride it by following it (or by being its children).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/DollyTrack.h"

namespace engine {

class DollyCart : public Component {
 public:
  Ref<DollyTrack> Track;
  PathUnits Units = PathUnits::Distance;
  /// Units per second; may be negative.
  float Speed = 0.0f;

  /// Where the cart is, in Units: kept inside the track (clamped, or wrapped on a loop).
  float Position() const { return position_; }
  /// Moves the cart there now.
  void SetPosition(float position);

 protected:
  void Start() override { SetPosition(position_); }
  void Update() override;

 private:
  float position_ = 0.0f;
};

}  // namespace engine
