/*
 * Turns the view's aspect into a share between 0 and 1 and mixes the two poses by it. Apply does
 * the whole job, and Start and Update only decide when it runs.
 */
#include "game/combat/screen/AspectRatioTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace QV {

float AspectRatioTransform::Blend(float Aspect) const {
  const float span = AspectRange.y - AspectRange.x;
  // NaN or an infinite aspect counts as the left pose.
  if (!std::isfinite(Aspect)) return 0.0f;
  // A range without width would divide by zero: it becomes a step at its one aspect.
  if (!(std::fabs(span) > 0.0f) || !std::isfinite(span)) return Aspect >= AspectRange.x ? 1.0f : 0.0f;
  // With the range 1.5 to 2.0, an aspect of 1.6 gives 0.2.
  return std::clamp((Aspect - AspectRange.x) / span, 0.0f, 1.0f);
}

void AspectRatioTransform::Apply() {
  const engine::Camera* main = engine::Camera::Main();
  CurrentAspect = main != nullptr ? main->Aspect() : engine::Screen::Aspect();
  const float c = Blend(CurrentAspect);
  // Angles are mixed axis by axis, so 350 to 10 degrees turns back through 180.
  if (bModifyRotation) GetTransform().SetLocalRotation(engine::MathUtil::Euler(LeftRot + (RightRot - LeftRot) * c));
  if (bModifyPosition) GetTransform().SetPosition(LeftPos + (RightPos - LeftPos) * c);
}

void AspectRatioTransform::Start() { Apply(); }

void AspectRatioTransform::Update() {
  if (bUpdateOnUpdate) Apply();
}

}  // namespace QV
