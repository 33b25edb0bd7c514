#pragma once
// One shot the camera rig can show: where the camera stands, where it looks, its lens and its
// shake. The CameraBrain on the real camera picks the live virtual camera and copies (or blends
// to) its state; a virtual camera draws nothing itself.
//
// The pose, evaluated by the brain once per frame while the camera is live or blending:
//   position: on the dolly track at PathPosition when a track is set; else the follow target's
//             position plus FollowOffset (world axes); else the object's own position;
//   rotation: turned toward the look-at target when one is set; else the object's own rotation.
// A followed or tracked position, and a look-at rotation, are written back into the object's
// transform, so the virtual camera object moves with its shot. Noise is added on top, in the
// camera's own axes, and is not written back. There is no damping: the shot follows at once.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/CameraState.h"
#include "engine/render/DollyTrack.h"

namespace engine {

class GameObject;
class World;

/// Camera shake. The offsets are smooth waves of the noise clock (which runs at FrequencyGain
/// times the frame time) scaled by AmplitudeGain; each axis stays within AmplitudeGain times its
/// amplitude. An AmplitudeGain of 0 leaves the pose exactly as it is.
struct NoiseSettings {
  float AmplitudeGain = 0.0f;
  float FrequencyGain = 1.0f;
  /// World units at gain 1, along the camera's right, up and forward axes.
  glm::vec3 PositionAmplitude{0.25f, 0.25f, 0.0f};
  /// Degrees at gain 1 about the camera's right (pitch), up (yaw) and forward (roll) axes.
  glm::vec3 RotationAmplitude{1.0f, 1.0f, 0.5f};
};

class VirtualCamera : public Component {
 public:
  static constexpr int kDefaultPriority = 10;

  /// The brain shows the enabled virtual camera of the highest priority; among equals the one
  /// enabled most recently.
  int Priority() const { return priority_; }
  void SetPriority(int priority) { priority_ = priority; }

  Ref<GameObject> Follow;
  Ref<GameObject> LookAt;
  /// Added to the follow target's world position.
  glm::vec3 FollowOffset{0.0f, 0.0f, -10.0f};

  LensSettings Lens;
  NoiseSettings Noise;

  /// A set track places the camera on it at PathPosition (kept inside the track), overriding
  /// Follow for the position.
  Ref<DollyTrack> Track;
  PathUnits Units = PathUnits::Normalized;
  float PathPosition = 0.0f;

  /// The state from the last evaluation (the object's pose and the lens until the first).
  const CameraState& State() const { return state_; }
  /// Computes this frame's state, advancing the noise clock by `deltaTime`. A second call in the
  /// same frame returns the first one's result.
  const CameraState& Evaluate(float deltaTime);
  /// Order of the last enabling among all virtual cameras (larger is more recent).
  uint64_t EnableSequence() const { return enableSequence_; }

  /// The enabled virtual cameras of `world` on active objects, in the order they were enabled.
  static std::vector<VirtualCamera*> AllEnabled(const World& world);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  CameraState ComputePose();

  int priority_ = kDefaultPriority;
  CameraState state_;
  double noiseClock_ = 0.0;
  uint64_t evaluatedFrame_ = 0;
  bool evaluated_ = false;
  uint64_t enableSequence_ = 0;
};

}  // namespace engine
