#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"

namespace engine {
namespace {

// As with cameras: enabled virtual cameras of every world, oldest enabling first. Stale handles
// read null and are dropped on the next walk.
std::vector<Ref<VirtualCamera>>& Registry() {
  static auto* cameras = new std::vector<Ref<VirtualCamera>>();
  return *cameras;
}

uint64_t g_enableCounter = 0;

// Two sines per axis at frequencies that never line up, so the shake does not visibly repeat;
// their weights add to one, which bounds every axis by its amplitude.
constexpr float kTwoPi = 2.0f * MathUtil::Pi;
constexpr float kBaseHz[6] = {1.13f, 0.87f, 1.31f, 0.97f, 1.19f, 0.79f};
constexpr float kPhase[6] = {0.0f, 1.7f, 3.1f, 4.4f, 2.3f, 5.5f};

float Wave(double clock, int axis) {
  // Wrapping the clock keeps the sine's argument small, so precision holds over long runs.
  constexpr double kPeriod = 1000.0;
  const float t = static_cast<float>(std::fmod(clock, kPeriod));
  const float f = kBaseHz[axis];
  return 0.6f * std::sin(kTwoPi * f * t + kPhase[axis]) + 0.4f * std::sin(kTwoPi * f * 2.71f * t + 2.0f * kPhase[axis]);
}

}  // namespace

std::vector<VirtualCamera*> VirtualCamera::AllEnabled(const World& world) {
  auto& registry = Registry();
  std::erase_if(registry, [](const Ref<VirtualCamera>& v) { return !v; });
  std::vector<VirtualCamera*> out;
  for (const Ref<VirtualCamera>& v : registry) {
    if (&v->GetWorld() == &world && v->IsActiveAndEnabled()) out.push_back(v.Get());
  }
  return out;
}

void VirtualCamera::Awake() {
  state_.Position = GetTransform().Position();
  state_.Rotation = GetTransform().Rotation();
  state_.Lens = Lens;
}

void VirtualCamera::OnEnable() {
  enableSequence_ = ++g_enableCounter;
  Registry().emplace_back(this);
}

void VirtualCamera::OnDisable() {
  std::erase_if(Registry(), [this](const Ref<VirtualCamera>& v) { return !v || v.Get() == this; });
}

CameraState VirtualCamera::ComputePose() {
  Transform& t = GetTransform();
  CameraState pose;
  if (Track) {
    PathPosition = Track->Standardize(PathPosition, Units);
    t.SetPosition(Track->EvaluatePosition(PathPosition, Units));
  } else if (Follow) {
    t.SetPosition(Follow->GetTransform().Position() + FollowOffset);
  }
  pose.Position = t.Position();
  if (LookAt) {
    const glm::vec3 toTarget = LookAt->GetTransform().Position() - pose.Position;
    if (glm::dot(toTarget, toTarget) > 1e-12f) t.SetRotation(MathUtil::LookRotation(toTarget));
  }
  pose.Rotation = t.Rotation();
  pose.Lens = Lens;
  return pose;
}

const CameraState& VirtualCamera::Evaluate(float deltaTime) {
  const uint64_t frame = Time::FrameCount();
  if (evaluated_ && evaluatedFrame_ == frame) return state_;
  evaluated_ = true;
  evaluatedFrame_ = frame;

  if (std::isfinite(deltaTime) && deltaTime > 0.0f && std::isfinite(Noise.FrequencyGain)) {
    noiseClock_ += static_cast<double>(deltaTime) * static_cast<double>(std::max(Noise.FrequencyGain, 0.0f));
  }
  state_ = ComputePose();
  const float gain = Noise.AmplitudeGain;
  if (gain != 0.0f && std::isfinite(gain)) {
    const glm::vec3 shift(Wave(noiseClock_, 0), Wave(noiseClock_, 1), Wave(noiseClock_, 2));
    const glm::vec3 turn(Wave(noiseClock_, 3), Wave(noiseClock_, 4), Wave(noiseClock_, 5));
    state_.Position += state_.Rotation * (shift * Noise.PositionAmplitude * gain);
    const glm::vec3 degrees = turn * Noise.RotationAmplitude * gain;
    state_.Rotation = state_.Rotation * MathUtil::AngleAxis(degrees.y, {0, 1, 0}) *
                      MathUtil::AngleAxis(degrees.x, {1, 0, 0}) * MathUtil::AngleAxis(degrees.z, {0, 0, 1});
  }
  return state_;
}

}  // namespace engine
