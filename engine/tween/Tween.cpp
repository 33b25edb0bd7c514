/*
 * Implements the handle side of a tween: building a core, registering it with the current world,
 * and reading, changing or controlling it later through a weak pointer. Settings and controls
 * first lock that pointer through LiveCore, so on a dead handle they fall through and do nothing.
 * Setters write straight into the shared core, which its clock reads on later steps, while Kill
 * and Complete go through the registry. A core with a Parent belongs to a sequence, so changes to
 * its delay or loops, and direct control of it, are refused with a warning.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRegistry.h"
#include "engine/tween/ValueTweener.h"

namespace engine {

namespace {

// NaN, infinite, zero and negative input all become 0, so later divisions and clamps work on
// finite values. A duration of 0 makes the tween complete on its first step past the delay.
double SanitisedSeconds(float seconds) {
  return std::isfinite(seconds) && seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
}

// Settings that move a tween in time are fixed once a sequence has laid it out.
bool TimingLocked(const detail::TweenCore& core, const char* what) {
  // Without a parent nothing is logged and the change may go ahead. Otherwise the warning is
  // issued here, so a caller has just to skip its write.
  if (core.Parent == nullptr) return false;
  Log::Warning(std::string("Tween: ") + what + " of a tween inside a sequence cannot change");
  return true;
}

// The answer has the opposite sense to TimingLocked: true means the caller may proceed.
bool Controllable(const detail::TweenCore& core, const char* what) {
  if (core.Parent == nullptr) return true;
  Log::Warning(std::string("Tween: ") + what + " refused: a tween inside a sequence is controlled by the sequence");
  return false;
}

}  // namespace

namespace detail {

void ReportTweenError(const char* message, const Object* context) { Log::Error(message, context); }

// Takes ownership of the core; when there is no world the core is released on return and the
// caller gets an empty handle.
Tween Register(std::shared_ptr<TweenCore> core, float duration) {
  World* world = World::CurrentOrNull();
  if (world == nullptr) {
    Log::Error("Tween not made: there is no world to run it");
    return {};
  }
  core->DurationSeconds = SanitisedSeconds(duration);
  // The handle must be made before the core is moved into the registry, because the local pointer
  // is null after that. It holds a weak reference, so the registry's pointer is what keeps the
  // tween alive.
  Tween handle(core);
  TweenRegistry::For(*world).Add(std::move(core));
  return handle;
}

template <TweenValue T>
Tween MakeValueTween(TweenTarget target, std::function<T()> get, std::function<void(const T&)> set, const T& end,
                     float duration) {
  auto core = std::make_shared<ValueTweener<T>>(std::move(get), std::move(set), end);
  // Set before Register, which takes the core away, so the tween already has its target when the
  // registry receives it.
  core->Target = std::move(target);
  return Register(std::move(core), duration);
}

// The template body is visible in this source file alone, so each type that TweenValue admits
// needs an instantiation here, matching the extern declaration in the header. A new value type
// without one fails at link time.
template Tween MakeValueTween<float>(TweenTarget, std::function<float()>, std::function<void(const float&)>,
                                     const float&, float);
template Tween MakeValueTween<glm::vec2>(TweenTarget, std::function<glm::vec2()>, std::function<void(const glm::vec2&)>,
                                         const glm::vec2&, float);
template Tween MakeValueTween<glm::vec3>(TweenTarget, std::function<glm::vec3()>, std::function<void(const glm::vec3&)>,
                                         const glm::vec3&, float);
template Tween MakeValueTween<glm::vec4>(TweenTarget, std::function<glm::vec4()>, std::function<void(const glm::vec4&)>,
                                         const glm::vec4&, float);
template Tween MakeValueTween<glm::quat>(TweenTarget, std::function<glm::quat()>, std::function<void(const glm::quat&)>,
                                         const glm::quat&, float);

}  // namespace detail

// ---------------------------------------------------------------- state

namespace {

// The core when it is alive: not killed and its target present. A nested tween lives while its
// sequence does.
std::shared_ptr<detail::TweenCore> LiveCore(const std::weak_ptr<detail::TweenCore>& weak) {
  // The returned shared pointer keeps the core in memory for the whole calling method, even if a
  // callback or the registry drops the tween meanwhile.
  auto core = weak.lock();
  if (!core || core->Killed || !core->Alive()) return nullptr;
  return core;
}

}  // namespace

bool Tween::IsActive() const { return LiveCore(core_) != nullptr; }

bool Tween::IsPlaying() const {
  const auto core = LiveCore(core_);
  return core != nullptr && !core->Paused;
}

bool Tween::IsNested() const {
  const auto core = LiveCore(core_);
  return core != nullptr && core->Parent != nullptr;
}

float Tween::Elapsed() const {
  // Locks directly instead of using LiveCore, so the timing getters still answer for a killed
  // tween while something owns its core.
  const auto core = core_.lock();
  if (!core) return 0.0f;
  // Position includes the delay. With a delay of 1 and a position of 0.4 the difference is -0.6,
  // which clamps to 0; for an endless tween the upper bound is infinity.
  return static_cast<float>(std::clamp(core->Position - core->DelaySeconds, 0.0, core->FullDuration()));
}

float Tween::Duration() const {
  const auto core = core_.lock();
  return core ? static_cast<float>(core->DurationSeconds) : 0.0f;
}

float Tween::Delay() const {
  const auto core = core_.lock();
  return core ? static_cast<float>(core->DelaySeconds) : 0.0f;
}

int Tween::Loops() const {
  const auto core = core_.lock();
  return core ? core->Loops : 0;
}

int Tween::CompletedLoops() const {
  const auto core = core_.lock();
  if (!core) return 0;
  // The count is kept as a double and an endless tween can pass the int range, where the
  // conversion would be undefined, so it is capped first.
  return static_cast<int>(std::min(core->CompletedLoops(), static_cast<double>(INT_MAX)));
}

// ---------------------------------------------------------------- settings

Tween& Tween::SetEase(Ease ease) { return SetEase(ease, kDefaultOvershoot, 0.0f); }

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  if (auto core = LiveCore(core_)) {
    core->EaseKind = ease;
    core->Overshoot = overshootOrAmplitude;
    core->Period = period;
    // Eased prefers a curve over the ease kind, so a curve set earlier must be dropped or this
    // ease would have no effect.
    core->Curve.reset();
  }
  return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (auto core = LiveCore(core_)) {
    if (curve.Empty()) {
      Log::Warning("Tween: an empty curve cannot ease; the ease is unchanged");
    } else {
      // The tween keeps its own copy, so the caller's curve may change or go away afterwards.
      core->Curve = std::make_shared<const AnimationCurve>(curve);
    }
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto core = LiveCore(core_)) {
    // Started is tested first, so a late call on a running tween is ignored silently, without the
    // sequence warning.
    if (!core->Started && !TimingLocked(*core, "the delay")) core->DelaySeconds = SanitisedSeconds(seconds);
  }
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto core = LiveCore(core_)) {
    if (!TimingLocked(*core, "the loops")) {
      // Every negative count is stored as -1, the endless mark, and 0 is raised to 1: -5 becomes
      // -1, 0 becomes 1, 3 stays 3.
      core->Loops = loops < 0 ? -1 : std::max(loops, 1);
      core->Loop = type;
    }
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (auto core = LiveCore(core_)) core->Unscaled = unscaledTime;
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (auto core = LiveCore(core_)) {
    if (!core->Started) core->Relative = relative;
  }
  return *this;
}

Tween& Tween::SetTarget(TweenTarget target) {
  // Life follows the new target at once, since LiveCore asks Target and Link whether they still
  // exist.
  if (auto core = LiveCore(core_)) core->Target = std::move(target);
  return *this;
}

Tween& Tween::SetLink(TweenTarget owner) {
  if (auto core = LiveCore(core_)) core->Link = std::move(owner);
  return *this;
}

Tween& Tween::SetOrientToPath(bool orient) {
  if (auto core = LiveCore(core_)) core->OrientToPath = orient;
  return *this;
}

Tween& Tween::OnStart(std::function<void()> fn) {
  if (auto core = LiveCore(core_)) core->OnStart = std::move(fn);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (auto core = LiveCore(core_)) core->OnUpdate = std::move(fn);
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> fn) {
  if (auto core = LiveCore(core_)) core->OnStepComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto core = LiveCore(core_)) core->OnComplete = std::move(fn);
  return *this;
}

Tween& Tween::OnKill(std::function<void()> fn) {
  if (auto core = LiveCore(core_)) core->OnKill = std::move(fn);
  return *this;
}

// ---------------------------------------------------------------- control

void Tween::Kill(bool complete) {
  // The local shared pointer keeps the core valid through both registry calls, including the one
  // that may let go of it.
  auto core = LiveCore(core_);
  if (!core || !Controllable(*core, "Kill")) return;
  auto* registry = core->Registry;
  if (registry == nullptr) return;
  registry->Kill(*core, complete);
  registry->Compact();
}

bool Tween::Complete() {
  auto core = LiveCore(core_);
  if (!core || !Controllable(*core, "Complete")) return false;
  auto* registry = core->Registry;
  if (registry == nullptr) return false;
  // Busy is above 0 while this tween's Goto is on the stack, so completing now would re-enter the
  // step that is still running.
  if (core->Busy > 0) {
    Log::Warning("Tween: Complete refused from the tween's own callback");
    return false;
  }
  const bool done = registry->Complete(*core);
  registry->Compact();
  return done;
}

void Tween::Pause() {
  auto core = LiveCore(core_);
  // Sets just the flag; position and start values stay, so Play resumes from the same point.
  if (core && Controllable(*core, "Pause")) core->Paused = true;
}

void Tween::Play() {
  auto core = LiveCore(core_);
  if (core && Controllable(*core, "Play")) core->Paused = false;
}

}  // namespace engine
