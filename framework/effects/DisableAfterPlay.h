#pragma once
// Hides a one-shot effect once its particle system has played: back to its pool (bDestroy) or
// simply deactivated. Each enable schedules a fresh finish; a disable cancels it.

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/ParticleSystem.h"

namespace HBPlugin {

class DisableAfterPlay : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> PS;
  /// Return the object to its pool (destroyed when it has none) instead of deactivating it.
  bool bDestroy = false;
  /// Extra seconds after the system's duration.
  float Delay = 0.0f;

  /// Name of the delayed call, for IsInvoking.
  static constexpr const char* kFinishCall = "Finish";

  /// Seconds from enable to finish: duration / simulation speed + Delay (a negative sum finishes
  /// in the next frame). None without a system, or when it never plays out at its rate (a speed
  /// of 0 or less, or a sum that is not finite).
  std::optional<float> FinishDelay() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Finish();
};

}  // namespace HBPlugin
