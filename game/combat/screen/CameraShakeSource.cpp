/*
 * Asks the shake driver for a shake at its current position; without a driver nothing happens.
 */
#include "game/combat/screen/CameraShakeSource.h"

#include "engine/core/Transform.h"
#include "game/combat/screen/CameraShakeDriver.h"

namespace QV {

void CameraShakeSource::OnEnable() { CameraShakeDriver::Shake(Amp, Time, GetTransform().Position()); }

}  // namespace QV
