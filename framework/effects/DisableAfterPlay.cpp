/*
 * Turns the particle system's duration into one delayed call per enable, which then pools or
 * deactivates the object. The delay is computed at enable, so later changes to speed or Delay
 * count from the next enable.
 */
#include "framework/effects/DisableAfterPlay.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "framework/pool/PoolExtensionMethods.h"

namespace HBPlugin {

std::optional<float> DisableAfterPlay::FinishDelay() const {
  const engine::ParticleSystem* ps = PS.Get();
  if (ps == nullptr) return std::nullopt;
  const float speed = ps->Main.SimulationSpeed;
  // A frozen system would divide by zero: it never plays out, so it never finishes.
  if (!(speed > 0.0f)) return std::nullopt;
  // Duration 2 at speed 0.5 with Delay 1 gives 2 / 0.5 + 1 = 5 seconds.
  const float delay = ps->Main.Duration / speed + Delay;
  if (!std::isfinite(delay)) return std::nullopt;
  return delay;
}

void DisableAfterPlay::OnEnable() {
  const std::optional<float> delay = FinishDelay();
  if (!delay) return;
  Invoke(kFinishCall, *delay, [this] { Finish(); });
}

void DisableAfterPlay::OnDisable() { CancelInvoke(); }

void DisableAfterPlay::Finish() {
  if (bDestroy) {
    PoolExtensionMethods::PoolDestroy(&Owner());
  } else {
    Owner().SetActive(false);
  }
}

}  // namespace HBPlugin
