/*
 * Builds tweens over a transform's position, rotation and scale. Each tween gets a getter and
 * setter that Reader and Writer wrap to find the transform anew through its object's handle. Plain
 * vector, axis and quaternion tweens go through Make to the generic value tween; rotate modes,
 * punches and paths build their own tweener and go through Finish. Both attach the transform as
 * target, which DOKill and DOComplete select by.
 */
#include "engine/tween/TransformTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/PathTweener.h"
#include "engine/tween/PunchTweener.h"
#include "engine/tween/RotationTweener.h"
#include "engine/tween/Tweens.h"

namespace engine {

namespace {

// Accessors reach the transform through its object's handle: the tween dies with the object
// before they could run, and the handle makes sure of it.
template <class T, class Get>
std::function<T()> Reader(Transform& transform, Get get) {
  // The handle and get are captured by value because the function outlives this call; the
  // transform reference itself is not kept.
  return [owner = Ref<GameObject>(&transform.Owner()), get]() -> T {
    GameObject* go = owner.Get();
    return go != nullptr ? T(get(go->GetTransform())) : T{};
  };
}

template <class T, class Set>
std::function<void(const T&)> Writer(Transform& transform, Set set) {
  return [owner = Ref<GameObject>(&transform.Owner()), set](const T& value) {
    if (GameObject* go = owner.Get()) set(go->GetTransform(), value);
  };
}

template <class T, class Get, class Set>
Tween Make(Transform& transform, Get get, Set set, const T& end, float duration) {
  return detail::MakeValueTween<T>(TweenTarget(transform), Reader<T>(transform, get), Writer<T>(transform, set), end,
                                   duration);
}

Tween Finish(Transform& transform, std::shared_ptr<detail::TweenCore> core, float duration) {
  core->Target = TweenTarget(transform);
  return detail::Register(std::move(core), duration);
}

// Use each getter with the setter of the same property: the start is read with one and steps are
// written with the other, so a world and local mix would make a parented object jump.
const auto kPosition = [](Transform& t) { return t.Position(); };
const auto kSetPosition = [](Transform& t, const glm::vec3& p) { t.SetPosition(p); };
const auto kLocalPosition = [](Transform& t) { return t.LocalPosition(); };
const auto kSetLocalPosition = [](Transform& t, const glm::vec3& p) { t.SetLocalPosition(p); };
const auto kScale = [](Transform& t) { return t.LocalScale(); };
const auto kSetScale = [](Transform& t, const glm::vec3& s) { t.SetLocalScale(s); };
const auto kRotation = [](Transform& t) { return t.Rotation(); };
const auto kSetRotation = [](Transform& t, const glm::quat& q) { t.SetRotation(q); };
const auto kLocalRotation = [](Transform& t) { return t.LocalRotation(); };
const auto kSetLocalRotation = [](Transform& t, const glm::quat& q) { t.SetLocalRotation(q); };

// One axis of a vector property; the other axes are read afresh at every step, so tweens of
// different axes of the same property run side by side.
template <class Get, class Set>
Tween MakeAxis(Transform& transform, Get get, Set set, int axis, float end, float duration) {
  // The tween itself sees a single float. With DOMoveX, a position of (1, 2, 3) gives a start of
  // 1; if y has become 7 by the time the value is 3, the step writes (3, 7, 3).
  return Make<float>(
      transform, [get, axis](Transform& t) { return get(t)[axis]; },
      [get, set, axis](Transform& t, const float& value) {
        glm::vec3 v = get(t);
        v[axis] = value;
        set(t, v);
      },
      end, duration);
}

}  // namespace

Tween DOMove(Transform& transform, const glm::vec3& end, float duration) {
  return Make<glm::vec3>(transform, kPosition, kSetPosition, end, duration);
}
Tween DOMoveX(Transform& transform, float end, float duration) {
  return MakeAxis(transform, kPosition, kSetPosition, 0, end, duration);
}
Tween DOMoveY(Transform& transform, float end, float duration) {
  return MakeAxis(transform, kPosition, kSetPosition, 1, end, duration);
}
Tween DOMoveZ(Transform& transform, float end, float duration) {
  return MakeAxis(transform, kPosition, kSetPosition, 2, end, duration);
}
Tween DOLocalMove(Transform& transform, const glm::vec3& end, float duration) {
  return Make<glm::vec3>(transform, kLocalPosition, kSetLocalPosition, end, duration);
}
Tween DOLocalMoveX(Transform& transform, float end, float duration) {
  return MakeAxis(transform, kLocalPosition, kSetLocalPosition, 0, end, duration);
}
Tween DOLocalMoveY(Transform& transform, float end, float duration) {
  return MakeAxis(transform, kLocalPosition, kSetLocalPosition, 1, end, duration);
}
Tween DOLocalMoveZ(Transform& transform, float end, float duration) {
  return MakeAxis(transform, kLocalPosition, kSetLocalPosition, 2, end, duration);
}

Tween DOScale(Transform& transform, const glm::vec3& end, float duration) {
  return Make<glm::vec3>(transform, kScale, kSetScale, end, duration);
}
// The one value is the end of all three axes, so proportions are not kept: (1, 2, 1) with an end
// of 1.2 goes to (1.2, 1.2, 1.2).
Tween DOScale(Transform& transform, float end, float duration) { return DOScale(transform, glm::vec3(end), duration); }
Tween DOScaleX(Transform& transform, float end, float duration) {
  return MakeAxis(transform, kScale, kSetScale, 0, end, duration);
}
Tween DOScaleY(Transform& transform, float end, float duration) {
  return MakeAxis(transform, kScale, kSetScale, 1, end, duration);
}
Tween DOScaleZ(Transform& transform, float end, float duration) {
  return MakeAxis(transform, kScale, kSetScale, 2, end, duration);
}

// Fast slerps between two orientations, so whole turns vanish: from 0 to 360 about z it stays put,
// while FastBeyond360 interpolates the angles and is at 180 at half eased progress. In the AxisAdd
// modes endEuler is the turn to add, not the orientation to reach.
Tween DORotate(Transform& transform, const glm::vec3& endEuler, float duration, RotateMode mode) {
  return Finish(transform,
                std::make_shared<detail::RotationTweener>(Reader<glm::quat>(transform, kRotation),
                                                          Writer<glm::quat>(transform, kSetRotation), endEuler, mode),
                duration);
}
// The start and the result are both the local rotation, so WorldAxisAdd here turns about the
// parent's axes.
Tween DOLocalRotate(Transform& transform, const glm::vec3& endEuler, float duration, RotateMode mode) {
  return Finish(
      transform,
      std::make_shared<detail::RotationTweener>(Reader<glm::quat>(transform, kLocalRotation),
                                                Writer<glm::quat>(transform, kSetLocalRotation), endEuler, mode),
      duration);
}
// Goes through the value tween, not RotationTweener, so no rotate mode applies.
Tween DORotateQuaternion(Transform& transform, const glm::quat& end, float duration) {
  return Make<glm::quat>(transform, kRotation, kSetRotation, end, duration);
}
Tween DOLocalRotateQuaternion(Transform& transform, const glm::quat& end, float duration) {
  return Make<glm::quat>(transform, kLocalRotation, kSetLocalRotation, end, duration);
}

// The tweener lays out its swings from the same duration that is registered, so the two must
// agree. With 0.5 s and a vibrato of 10 there are 5 swings, ending at 1/15, 3/15, 6/15, 10/15 and
// 1, with offsets of 1, -0.8, 0.6, -0.4 and 0 times the punch at elasticity 1.
Tween DOPunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  return Finish(transform,
                std::make_shared<detail::PunchTweener>(Reader<glm::vec3>(transform, kScale),
                                                       Writer<glm::vec3>(transform, kSetScale), punch, duration,
                                                       vibrato, elasticity),
                duration);
}
// Every step writes start plus offset on all three axes, so with a DOLocalMoveX running alongside,
// whichever steps last wins on x.
Tween DOPunchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato, float elasticity) {
  return Finish(transform,
                std::make_shared<detail::PunchTweener>(Reader<glm::vec3>(transform, kLocalPosition),
                                                       Writer<glm::vec3>(transform, kSetLocalPosition), punch, duration,
                                                       vibrato, elasticity),
                duration);
}

// Waypoints are absolute positions; the start is read when the tween starts. The rotation setter
// is used only with OrientToPath set and a mode other than Ignore.
Tween DOPath(Transform& transform, std::vector<glm::vec3> waypoints, float duration, PathMode mode, int resolution) {
  return Finish(transform,
                std::make_shared<detail::PathTweener>(
                    Reader<glm::vec3>(transform, kPosition), Writer<glm::vec3>(transform, kSetPosition),
                    Writer<glm::quat>(transform, kSetRotation), std::move(waypoints), mode, resolution),
                duration);
}
Tween DOLocalPath(Transform& transform, std::vector<glm::vec3> waypoints, float duration, PathMode mode,
                  int resolution) {
  // Position and rotation are both local, so the tangent and the rotation made from it are in the
  // same space.
  return Finish(transform,
                std::make_shared<detail::PathTweener>(
                    Reader<glm::vec3>(transform, kLocalPosition), Writer<glm::vec3>(transform, kSetLocalPosition),
                    Writer<glm::quat>(transform, kSetLocalRotation), std::move(waypoints), mode, resolution),
                duration);
}

// Selects by transform, not by property: moves, scales and rotations made here share one target.
int DOKill(Transform& transform, bool complete) { return Tweens::Kill(TweenTarget(transform), complete); }
int DOComplete(Transform& transform) { return Tweens::Complete(TweenTarget(transform)); }

}  // namespace engine
