#pragma once
// The battle's screen pulses: a vignette in a hurt or a power colour, and a lens distortion. Each
// effect runs at most one pulse at a time (rise, then fall, then off); a request while one runs is
// dropped. The game mode holds one on its camera set-up; the human player's hit points pulse the
// hurt vignette through Active().

#include <memory>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class LensDistortion;
class PostProcessProfile;
class Vignette;
}  // namespace engine

namespace QV {

class PostProcessEffects : public engine::Component {
 public:
  enum class PPEffectEnum : int { VIGNETTE = 0, LENS_DIST = 1 };

  struct PPEffectSettings {
    PPEffectEnum EType = PPEffectEnum::VIGNETTE;
    /// Seconds to rise to MaxIntensity, then to fall back to 0.
    float AppearDuration = 0.0f;
    float DisappearDuration = 0.0f;
    float MaxIntensity = 0.0f;
  };

  std::shared_ptr<engine::PostProcessProfile> VProfile;
  std::shared_ptr<engine::Vignette> PPVignette;
  glm::vec4 PPVignetteHurtColor{0.85f, 0.05f, 0.05f, 1.0f};
  glm::vec4 PPVignettePowerColor{0.20f, 0.65f, 1.0f, 1.0f};
  glm::vec4 CurrentVignetteColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::shared_ptr<engine::LensDistortion> PPLensDist;
  engine::RoutineHandle VignetteCoroutineHandle;
  engine::RoutineHandle LensDistCoroutineHandle;

  /// A vignette pulse of `Duration` seconds (half rising, half falling, peak 0.5) in the hurt or
  /// the power colour; ignored while a vignette pulse runs.
  void PlayVignetteEffect(bool bHurt, float Duration);
  /// Starts a pulse of the settings' effect unless one of that effect runs (or the object is
  /// inactive).
  void EnableEffect(const PPEffectSettings& Settings);
  /// The running pulse of an effect; empty when idle.
  engine::RoutineHandle GetCoroutineHandler(PPEffectEnum Type) const;
  /// Takes the vignette and lens distortion from VProfile (the last of each name wins).
  void ResolveEffects();

  /// The most recently enabled one of the current world; null when there is none.
  static PostProcessEffects* Active();

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDisable() override;

 private:
  engine::Routine Pulse(PPEffectSettings Settings);
  engine::RoutineHandle& HandleOf(PPEffectEnum Type);
  void SetIntensity(PPEffectEnum Type, float Value);
  float Intensity(PPEffectEnum Type) const;

  unsigned pulsesEnded_ = 0;
};

}  // namespace QV
