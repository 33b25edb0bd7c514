/*
 * Works out the camera state that lies a given fraction of the way between two others.
 */
#include "engine/render/CameraState.h"

#include "engine/math/MathUtil.h"

namespace engine {

CameraState CameraState::Lerp(const CameraState& from, const CameraState& to, float t) {
  // The clamp keeps a fraction past either end from overshooting the shots; at 0.25, fields of
  // view of 60 and 40 give 55.
  t = MathUtil::Clamp01(t);
  CameraState out;
  out.Position = from.Position + (to.Position - from.Position) * t;
  out.Rotation = MathUtil::Slerp(from.Rotation, to.Rotation, t);
  out.Lens.FieldOfView = MathUtil::Lerp(from.Lens.FieldOfView, to.Lens.FieldOfView, t);
  out.Lens.OrthographicSize = MathUtil::Lerp(from.Lens.OrthographicSize, to.Lens.OrthographicSize, t);
  out.Lens.NearClipPlane = MathUtil::Lerp(from.Lens.NearClipPlane, to.Lens.NearClipPlane, t);
  out.Lens.FarClipPlane = MathUtil::Lerp(from.Lens.FarClipPlane, to.Lens.FarClipPlane, t);
  return out;
}

}  // namespace engine
