#pragma once
// Handle to a running tween, and the generic ways to make one.
//
// A tween changes one value from where it is when the tween starts to an end value over a
// duration. Its value is a pure function of its elapsed time; the world's Tweens phase advances
// every tween each frame (see Tweens and engine/tween/README.md for the timing rules).
//
//   Tween::To([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 0.5f)
//       .SetEase(Ease::InQuad).SetDelay(1.0f).OnComplete([] { ... });
//   Tween::Alpha(image, &Image::Color, &Image::SetColor, 1.0f, 0.3f).SetUpdate(true);
//
// A handle is a weak reference: it may outlive its tween, and then every call on it does nothing.
// Settings may be changed at any time until the tween dies; those that move it in time (delay,
// loops) are refused once it sits inside a sequence, whose layout is fixed when it is added.

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenTarget.h"

namespace engine {

/// The value types a tween can change.
template <class T>
concept TweenValue = std::same_as<T, float> || std::same_as<T, glm::vec2> || std::same_as<T, glm::vec3> ||
    std::same_as<T, glm::vec4> || std::same_as<T, glm::quat>;

class Tween {
 public:
  Tween() = default;
  explicit Tween(const std::shared_ptr<detail::TweenCore>& core) : core_(core) {}

  // --- making tweens

  /// Tweens a value through a getter and a setter from its value at the start to `end` in
  /// `duration` seconds. Nothing ties it to a scene object: give it one with SetTarget or SetLink.
  template <class Get, class Set, TweenValue T>
  requires std::invocable<Get> && std::invocable<Set, const T&>
  static Tween To(Get get, Set set, T end, float duration);

  /// Tweens a property of `target` (an object or component): `get` and `set` are member functions
  /// or callables taking `C&` (`&Slider::Value`, `&Slider::SetValue`). The tween has `target` as
  /// its target and dies with it.
  template <class C, class Get, class Set, TweenValue T>
  requires std::derived_from<C, Object> && std::invocable<Get, C&> && std::invocable<Set, C&, const T&>
  static Tween To(C* target, Get get, Set set, T end, float duration);

  /// Tweens one component (0 x, 1 y, 2 z, 3 w) of a vector property of `target` and leaves the
  /// others as they are at every step: `Axis(rect, get, set, 1, 0.0f, 0.2f)` moves an anchored
  /// position's height only. An axis the vector lacks is an error: logged, empty handle.
  template <class C, class Get, class Set>
  requires std::derived_from<C, Object> && std::invocable<Get, C&>
  static Tween Axis(C* target, Get get, Set set, int axis, float end, float duration);

  /// Fades the alpha of a colour property (a 4D vector) and keeps its hue: Axis with axis 3.
  template <class C, class Get, class Set>
  requires std::derived_from<C, Object> && std::invocable<Get, C&>
  static Tween Alpha(C* target, Get get, Set set, float endAlpha, float duration) {
    return Axis(target, std::move(get), std::move(set), 3, endAlpha, duration);
  }

  // --- state

  /// Alive: made, neither finished nor killed, and its target still exists.
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  /// Active and not paused (also while waiting out its delay).
  bool IsPlaying() const;
  /// Inside a sequence, which controls it from then on.
  bool IsNested() const;
  /// Seconds played after the delay, every loop counted; 0 for an empty handle.
  float Elapsed() const;
  /// Seconds of one loop.
  float Duration() const;
  float Delay() const;
  /// -1 for endless.
  int Loops() const;
  int CompletedLoops() const;

  // --- settings (chainable; ignored on a dead handle)

  /// The ease of the value over each loop. Unset means the kind's default (kDefaultEase).
  Tween& SetEase(Ease ease);
  Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
  /// Eases along a curve: its time runs from 0 to its last key's time over each loop. An empty
  /// curve is refused with a warning.
  Tween& SetEase(const AnimationCurve& curve);
  /// Seconds to wait before starting (negative and NaN count as 0). Ignored once started.
  Tween& SetDelay(float seconds);
  /// `loops` runs in all (-1: endless; 0 counts as 1). An endless tween cannot be completed.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  /// True: runs on unscaled time, so it plays on at time scale 0. False: scaled time (default).
  Tween& SetUpdate(bool unscaledTime);
  /// The end value is read as a change from the start value. Ignored once started.
  Tween& SetRelative(bool relative = true);
  /// The identity kill-by-target finds it under; the tween dies with a scene-object target.
  Tween& SetTarget(TweenTarget target);
  /// Dies with `owner` (no other effect: the target stays as it was).
  Tween& SetLink(TweenTarget owner);
  /// Path tweens turn their target along the path, as their path mode says. Others ignore it.
  Tween& SetOrientToPath(bool orient = true);

  /// Once, when it starts (after the delay).
  Tween& OnStart(std::function<void()> fn);
  /// Every step that applies its value, the start and the end included.
  Tween& OnUpdate(std::function<void()> fn);
  /// Every step in which at least one loop ends.
  Tween& OnStepComplete(std::function<void()> fn);
  /// When the last loop ends (or it is completed); never for an endless tween.
  Tween& OnComplete(std::function<void()> fn);
  /// When it dies, completed or killed. A tween that dies with its target runs no callbacks at
  /// all, and a tween inside a sequence never runs OnKill (the sequence's own OnKill runs).
  Tween& OnKill(std::function<void()> fn);

  // --- control

  /// Stops it where it stands (OnKill runs); with `complete`, first jumps to the end (OnComplete,
  /// then OnKill). An endless tween is killed without completing. Refused for a nested tween.
  void Kill(bool complete = false);
  /// Jumps to the end and dies; false (and nothing happens) when dead, endless, nested, or
  /// asked from the tween's own callback.
  bool Complete();
  void Pause();
  void Play();

  /// The tween's shared state, for the library's own use; null once it is gone.
  std::shared_ptr<detail::TweenCore> Core() const { return core_.lock(); }

 protected:
  std::weak_ptr<detail::TweenCore> core_;
};

namespace detail {

/// Registers a new value tween in the current world (installing the world's tween system when
/// needed); an empty handle, with an error logged, when there is no world.
template <TweenValue T>
Tween MakeValueTween(TweenTarget target, std::function<T()> get, std::function<void(const T&)> set, const T& end,
                     float duration);
/// Registers an already built tween in the current world.
Tween Register(std::shared_ptr<TweenCore> core, float duration);
/// Logs an error about a tween that could not be made.
void ReportTweenError(const char* message, const Object* context);

extern template Tween MakeValueTween<float>(TweenTarget, std::function<float()>, std::function<void(const float&)>,
                                            const float&, float);
extern template Tween MakeValueTween<glm::vec2>(TweenTarget, std::function<glm::vec2()>,
                                                std::function<void(const glm::vec2&)>, const glm::vec2&, float);
extern template Tween MakeValueTween<glm::vec3>(TweenTarget, std::function<glm::vec3()>,
                                                std::function<void(const glm::vec3&)>, const glm::vec3&, float);
extern template Tween MakeValueTween<glm::vec4>(TweenTarget, std::function<glm::vec4()>,
                                                std::function<void(const glm::vec4&)>, const glm::vec4&, float);
extern template Tween MakeValueTween<glm::quat>(TweenTarget, std::function<glm::quat()>,
                                                std::function<void(const glm::quat&)>, const glm::quat&, float);

template <class V>
inline constexpr int kVectorLength = 0;
template <>
inline constexpr int kVectorLength<glm::vec2> = 2;
template <>
inline constexpr int kVectorLength<glm::vec3> = 3;
template <>
inline constexpr int kVectorLength<glm::vec4> = 4;

}  // namespace detail

template <class Get, class Set, TweenValue T>
requires std::invocable<Get> && std::invocable<Set, const T&> Tween Tween::To(Get get, Set set, T end, float duration) {
  return detail::MakeValueTween<T>(
      TweenTarget(), [get = std::move(get)]() mutable -> T { return T(std::invoke(get)); },
      [set = std::move(set)](const T& v) mutable { std::invoke(set, v); }, end, duration);
}

template <class C, class Get, class Set, TweenValue T>
requires std::derived_from<C, Object> && std::invocable<Get, C&> && std::invocable<Set, C&, const T&> Tween
Tween::To(C* target, Get get, Set set, T end, float duration) {
  if (target == nullptr) {
    detail::ReportTweenError("Tween not made: its target is missing", nullptr);
    return {};
  }
  // The tween dies with its target before any accessor could reach it; the handle checks anyway.
  const Ref<C> ref(target);
  return detail::MakeValueTween<T>(
      TweenTarget(static_cast<const Object*>(target)),
      [ref, get = std::move(get)]() mutable -> T {
        C* c = ref.Get();
        return c != nullptr ? T(std::invoke(get, *c)) : T{};
      },
      [ref, set = std::move(set)](const T& v) mutable {
        if (C* c = ref.Get()) std::invoke(set, *c, v);
      },
      end, duration);
}

template <class C, class Get, class Set>
requires std::derived_from<C, Object> && std::invocable<Get, C&> Tween Tween::Axis(C* target, Get get, Set set,
                                                                                   int axis, float end,
                                                                                   float duration) {
  using V = std::remove_cvref_t<std::invoke_result_t<Get, C&>>;
  static_assert(detail::kVectorLength<V> > 0, "Tween::Axis works on glm::vec2, vec3 and vec4 properties");
  if (target == nullptr) {
    detail::ReportTweenError("Tween not made: its target is missing", nullptr);
    return {};
  }
  if (axis < 0 || axis >= detail::kVectorLength<V>) {
    detail::ReportTweenError("Tween not made: the property has no such axis", target);
    return {};
  }
  const Ref<C> ref(target);
  return detail::MakeValueTween<float>(
      TweenTarget(static_cast<const Object*>(target)),
      [ref, get, axis]() mutable -> float {
        C* c = ref.Get();
        return c != nullptr ? V(std::invoke(get, *c))[axis] : 0.0f;
      },
      [ref, get, set = std::move(set), axis](const float& value) mutable {
        C* c = ref.Get();
        if (c == nullptr) return;
        V v = std::invoke(get, *c);
        v[axis] = value;
        std::invoke(set, *c, v);
      },
      end, duration);
}

}  // namespace engine
