#pragma once
// Shakes the battle's virtual camera through its noise amplitude: full strength for the shake's
// time, then still. One shake at a time; a new one replaces it. Shakes of points the camera does
// not see are ignored, so explosions far off screen leave the view alone.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Camera;
class VirtualCamera;
}  // namespace engine

namespace QV {

class CameraShakeDriver : public engine::Component {
 public:
  /// The camera whose view decides what is on screen.
  engine::Ref<engine::Camera> Cam;
  /// The virtual camera on the same object, taken when the component wakes.
  engine::Ref<engine::VirtualCamera> VCam;
  float ShakeTime = 0.0f;
  float ShakeRemainedTime = 0.0f;
  float StartingIntensity = 0.0f;

  /// The driver of the current world (the last one that woke); null when none.
  static CameraShakeDriver* I();

  /// Shakes the instance when `Position` is on screen for its camera; otherwise nothing. A time
  /// of 0 or less stops the shake at once.
  static void Shake(float Intensity, float Time, const glm::vec3& Position);
  /// This driver's shake, without the screen test.
  void StartShake(float Intensity, float Time);

 protected:
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void SetAmplitude(float Amplitude);
};

}  // namespace QV
