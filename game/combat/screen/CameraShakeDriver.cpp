/*
 * Keeps one driver reachable through a static reference and runs its shake as a timer over the
 * noise amplitude. Shake finds the driver and tests the screen, StartShake sets amplitude and
 * time, and Update counts down. Between start and end the amplitude is not touched.
 */
#include "game/combat/screen/CameraShakeDriver.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "framework/utils/ExtensionMethods.h"

namespace QV {

namespace {
engine::Ref<CameraShakeDriver>& Instance() {
  static engine::Ref<CameraShakeDriver> instance;
  return instance;
}
}  // namespace

CameraShakeDriver* CameraShakeDriver::I() {
  CameraShakeDriver* driver = Instance().Get();
  // The static reference is shared by all worlds, so a driver of another world counts as none.
  if (driver == nullptr || &driver->GetWorld() != engine::World::CurrentOrNull()) return nullptr;
  return driver;
}

void CameraShakeDriver::Awake() {
  if (!VCam) VCam = Owner().GetComponent<engine::VirtualCamera>();
  Instance() = engine::Ref<CameraShakeDriver>(this);
}

void CameraShakeDriver::OnDestroy() {
  // A driver that woke later may already have taken the slot, and it must keep it.
  if (Instance().Get() == this) Instance() = nullptr;
}

void CameraShakeDriver::Shake(float Intensity, float Time, const glm::vec3& Position) {
  CameraShakeDriver* driver = I();
  if (driver == nullptr) return;
  if (!HBPlugin::ExtensionMethods::IsOnScreen(driver->Cam.Get(), Position, 0.0f, 0.0f)) return;
  driver->StartShake(Intensity, Time);
}

void CameraShakeDriver::StartShake(float Intensity, float Time) {
  StartingIntensity = Intensity;
  ShakeTime = Time;
  ShakeRemainedTime = Time;
  // The frame step only runs while time remains: a shake without time would otherwise keep its
  // amplitude for ever.
  SetAmplitude(Time > 0.0f ? Intensity : 0.0f);
}

void CameraShakeDriver::Update() {
  if (ShakeRemainedTime <= 0.0f) return;
  ShakeRemainedTime -= engine::Time::DeltaTime();
  if (ShakeRemainedTime > 0.0f) return;
  // Reached only when the time has run out, so t is 1 and the amplitude 0: 0.3 s with -0.01 s left
  // gives 1.03, clamped to 1.
  const float t = ShakeTime > 0.0f ? std::clamp(1.0f - ShakeRemainedTime / ShakeTime, 0.0f, 1.0f) : 1.0f;
  SetAmplitude(StartingIntensity + (0.0f - StartingIntensity) * t);
}

void CameraShakeDriver::SetAmplitude(float Amplitude) {
  if (VCam) VCam->Noise.AmplitudeGain = Amplitude;
}

}  // namespace QV
