#pragma once
// Sits on the real camera and shows the live virtual camera: the enabled one of the highest
// priority (among equals, the one enabled most recently). When the live camera changes it blends
// from what was shown to the new shot over the default blend time (position and lens linearly,
// rotation along the shorter arc, eased), or cuts when that time is 0.
//
// When: the brain works in the world's Render phase, after every update, routine, late update,
// trigger pass and tween of the frame, so the shot sees its targets where the frame left them.
// Code that reads the camera during a frame sees the previous frame's shot. A drawing back end
// must run after the brain (or call ManualUpdate first). Blends run on scaled time unless
// IgnoreTimeScale is set.
//
// What it drives: its own object's transform (position and rotation) and, when the object has a
// Camera, that camera's field of view, orthographic size and clip planes. Without a live virtual
// camera nothing is changed.

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/CameraState.h"

namespace engine {

class VirtualCamera;

enum class BlendStyle { Cut, EaseInOut, Linear };

class CameraBrain : public Component {
 public:
  /// Seconds a change of live camera takes; 0 cuts. Negative and NaN values are refused.
  float DefaultBlendTime() const { return defaultBlendTime_; }
  void SetDefaultBlendTime(float seconds);
  BlendStyle DefaultBlendStyle = BlendStyle::EaseInOut;
  bool IgnoreTimeScale = false;

  /// The live virtual camera; null when none is enabled.
  VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
  bool IsBlending() const { return blending_; }
  /// Elapsed fraction of the running blend, before easing, in [0, 1]; 1 when not blending.
  float BlendProgress() const;
  /// The length of the running blend; 0 when not blending.
  float BlendDuration() const { return blending_ ? blendDuration_ : 0.0f; }
  /// What the camera was last given.
  const CameraState& CurrentState() const { return output_; }

  /// Raised when the live camera changes, with the new one (may be null) and the old one.
  Event<VirtualCamera*, VirtualCamera*> CameraActivated;

  /// Chooses the live camera, advances the blend and drives the camera now. The Render-phase
  /// system calls it once per frame; a second call in the same frame does nothing.
  void ManualUpdate();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  VirtualCamera* ChooseLive() const;
  void Apply();

  float defaultBlendTime_ = 2.0f;
  Ref<VirtualCamera> live_;
  bool hasOutput_ = false;
  CameraState output_;

  bool blending_ = false;
  BlendStyle blendStyle_ = BlendStyle::EaseInOut;
  float blendDuration_ = 0.0f;
  float blendElapsed_ = 0.0f;
  Ref<VirtualCamera> blendFrom_;  // followed live while it stays enabled
  CameraState blendFromState_;    // its last state, or a frozen snapshot of an interrupted blend

  int systemId_ = 0;
  uint64_t updatedFrame_ = 0;
  bool updatedOnce_ = false;
  bool hadLive_ = false;
};

}  // namespace engine
