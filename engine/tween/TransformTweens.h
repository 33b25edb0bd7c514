#pragma once
// Tweens of a scene object's transform: position (whole or one axis, world or local), scale,
// rotation, punches and paths. Each has the transform as its target (kill with DOKill or
// Tweens::Kill(&transform)) and dies with the transform's object.
//
// Shortcuts for other components follow the same pattern through Tween::To, Tween::Axis and
// Tween::Alpha; see engine/tween/README.md.

#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;

/// How a rotation tween turns.
enum class RotateMode {
  Fast = 0,           ///< to the end rotation along the shorter arc
  FastBeyond360 = 1,  ///< through the Euler angles as given: (0, 0, 720) turns twice
  WorldAxisAdd = 2,   ///< by the Euler angles as a turn about the world axes, on top of the start
  LocalAxisAdd = 3,   ///< by the Euler angles as a turn about the object's own axes
};

/// How a path tween turns its target when it orients it along the path (SetOrientToPath).
enum class PathMode {
  Ignore = 0,          ///< it does not turn
  Full3D = 1,          ///< its forward (+z) follows the path, up kept toward world up
  TopDown2D = 2,       ///< it turns about z only, its up (+y) along the path's direction in x and y
  Sidescroller2D = 3,  ///< it turns about z only, its right (+x) along the path's direction
};

// --- position
Tween DOMove(Transform& transform, const glm::vec3& end, float duration);
Tween DOMoveX(Transform& transform, float end, float duration);
Tween DOMoveY(Transform& transform, float end, float duration);
Tween DOMoveZ(Transform& transform, float end, float duration);
Tween DOLocalMove(Transform& transform, const glm::vec3& end, float duration);
Tween DOLocalMoveX(Transform& transform, float end, float duration);
Tween DOLocalMoveY(Transform& transform, float end, float duration);
Tween DOLocalMoveZ(Transform& transform, float end, float duration);

// --- scale (local)
Tween DOScale(Transform& transform, const glm::vec3& end, float duration);
/// The same scale on every axis.
Tween DOScale(Transform& transform, float end, float duration);
Tween DOScaleX(Transform& transform, float end, float duration);
Tween DOScaleY(Transform& transform, float end, float duration);
Tween DOScaleZ(Transform& transform, float end, float duration);

// --- rotation; Euler angles in degrees (see MathUtil for their order)
Tween DORotate(Transform& transform, const glm::vec3& endEuler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& transform, const glm::vec3& endEuler, float duration,
                    RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(Transform& transform, const glm::quat& end, float duration);
Tween DOLocalRotateQuaternion(Transform& transform, const glm::quat& end, float duration);

// --- punches: a blow that swings back and forth around the start and settles on it
/// The local scale moves out by `punch`, then oscillates back with shrinking swings; it ends
/// exactly on the scale it had at the start. `vibrato`: swings per second (at least two swings
/// in all). `elasticity` (0 to 1): how far the swings pass back beyond the start, as a share of
/// the outward ones. The tween's ease shapes every swing.
Tween DOPunchScale(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                   float elasticity = 1.0f);
/// The same on the local position.
Tween DOPunchPosition(Transform& transform, const glm::vec3& punch, float duration, int vibrato = 10,
                      float elasticity = 1.0f);

// --- paths
/// Moves along a Catmull-Rom spline from the position at the start through `waypoints` (a first
/// waypoint on the start position is not repeated), at constant speed measured with `resolution`
/// pieces per segment; the ease shapes the progress along the path. Incremental loops continue
/// from the end by the whole path's offset.
Tween DOPath(Transform& transform, std::vector<glm::vec3> waypoints, float duration, PathMode mode = PathMode::Full3D,
             int resolution = CatmullRomPath::kDefaultResolution);
Tween DOLocalPath(Transform& transform, std::vector<glm::vec3> waypoints, float duration,
                  PathMode mode = PathMode::Full3D, int resolution = CatmullRomPath::kDefaultResolution);

// --- by target
/// Kills the transform's tweens (completing them first when asked); returns how many.
int DOKill(Transform& transform, bool complete = false);
/// Completes the transform's finite tweens; returns how many.
int DOComplete(Transform& transform);

}  // namespace engine
