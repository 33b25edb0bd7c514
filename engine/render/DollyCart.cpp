/*
 * Carries its object along a track by adding speed times scaled frame time to a stored position,
 * which the track brings inside its bounds before the pose is read from it.
 */
#include "engine/render/DollyCart.h"

#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"

namespace engine {

void DollyCart::SetPosition(float position) {
  if (!Track) {
    if (!std::isnan(position)) position_ = position;
    return;
  }
  position_ = Track->Standardize(position, Units);
  Transform& t = GetTransform();
  t.SetPosition(Track->EvaluatePosition(position_, Units));
  t.SetRotation(MathUtil::LookRotation(Track->EvaluateTangent(position_, Units)));
}

void DollyCart::Update() {
  if (Speed != 0.0f) SetPosition(position_ + Speed * Time::DeltaTime());
}

}  // namespace engine
