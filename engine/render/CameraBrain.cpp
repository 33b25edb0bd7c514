#include "engine/render/CameraBrain.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"

namespace engine {
namespace {

// Float frame steps rarely add up to the blend time exactly; a blend this close to its end is done.
constexpr float kBlendEndTolerance = 1e-5f;

float Ease(BlendStyle style, float t) {
  switch (style) {
    case BlendStyle::Cut: return 1.0f;
    case BlendStyle::Linear: return t;
    case BlendStyle::EaseInOut: return t * t * (3.0f - 2.0f * t);
  }
  return t;
}

}  // namespace

void CameraBrain::SetDefaultBlendTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f) return;
  defaultBlendTime_ = seconds;
}

float CameraBrain::BlendProgress() const {
  if (!blending_) return 1.0f;
  return MathUtil::Clamp01(blendElapsed_ / blendDuration_);
}

void CameraBrain::OnEnable() {
  Ref<CameraBrain> self(this);
  systemId_ = GetWorld().AddSystem(FramePhase::Render, [self] {
    if (self && self->IsActiveAndEnabled()) self->ManualUpdate();
  });
}

void CameraBrain::OnDisable() {
  if (systemId_ != 0) GetWorld().RemoveSystem(systemId_);
  systemId_ = 0;
  // Coming back later is a fresh start: the first shot then cuts in instead of blending from a
  // pose that is long stale.
  live_.Reset();
  blendFrom_.Reset();
  blending_ = false;
  hasOutput_ = false;
  hadLive_ = false;
}

void CameraBrain::OnDestroy() { CameraActivated.Clear(); }

VirtualCamera* CameraBrain::ChooseLive() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : VirtualCamera::AllEnabled(GetWorld())) {
    if (best == nullptr || v->Priority() > best->Priority() ||
        (v->Priority() == best->Priority() && v->EnableSequence() > best->EnableSequence())) {
      best = v;
    }
  }
  return best;
}

void CameraBrain::ManualUpdate() {
  const uint64_t frame = Time::FrameCount();
  if (updatedOnce_ && updatedFrame_ == frame) return;
  updatedOnce_ = true;
  updatedFrame_ = frame;

  const float rawDelta = IgnoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
  const float deltaTime = std::isfinite(rawDelta) && rawDelta > 0.0f ? rawDelta : 0.0f;

  VirtualCamera* previous = live_.Get();
  VirtualCamera* best = ChooseLive();
  const bool changed = best != previous || (best == nullptr && hadLive_);

  if (changed) {
    const bool canBlend =
        best != nullptr && hasOutput_ && defaultBlendTime_ > 0.0f && DefaultBlendStyle != BlendStyle::Cut;
    if (canBlend) {
      // From the outgoing shot while it is still there to follow; an interrupted blend, or a shot
      // that went away, is frozen where it was last seen.
      const bool followOutgoing = !blending_ && previous != nullptr;
      blendFrom_ = followOutgoing ? Ref<VirtualCamera>(previous) : Ref<VirtualCamera>();
      blendFromState_ = output_;
      blending_ = true;
      blendStyle_ = DefaultBlendStyle;
      blendDuration_ = defaultBlendTime_;
      blendElapsed_ = 0.0f;
    } else {
      blending_ = false;
      blendFrom_.Reset();
    }
    live_ = best;
    hadLive_ = best != nullptr;
  } else if (blending_) {
    blendElapsed_ += deltaTime;
  }

  if (live_) {
    const CameraState to = live_->Evaluate(deltaTime);
    if (blending_) {
      if (blendFrom_ && blendFrom_->IsActiveAndEnabled()) {
        blendFromState_ = blendFrom_->Evaluate(deltaTime);
      } else {
        blendFrom_.Reset();
      }
      const float progress = blendElapsed_ / blendDuration_;
      if (progress >= 1.0f - kBlendEndTolerance) {
        blending_ = false;
        blendFrom_.Reset();
        output_ = to;
      } else {
        output_ = CameraState::Lerp(blendFromState_, to, Ease(blendStyle_, progress));
      }
    } else {
      output_ = to;
    }
    hasOutput_ = true;
    Apply();
  }

  // Last, so that a handler sees the new shot in place and may change priorities for the next frame.
  if (changed) CameraActivated.Raise(best, previous);
}

void CameraBrain::Apply() {
  Transform& t = GetTransform();
  t.SetPosition(output_.Position);
  t.SetRotation(output_.Rotation);
  if (Camera* camera = Owner().GetComponent<Camera>()) {
    camera->SetFieldOfView(output_.Lens.FieldOfView);
    camera->SetOrthographicSize(output_.Lens.OrthographicSize);
    camera->SetNearClipPlane(output_.Lens.NearClipPlane);
    camera->SetFarClipPlane(output_.Lens.FarClipPlane);
  }
}

}  // namespace engine
