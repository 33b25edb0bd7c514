/*
 * Builds each UI tween by handing a component, its getter and its setter to a Tween factory
 * together with the end value and duration. The rectangle tweens go on to replace the target and
 * add a link, which needs a valid rectangle, so they check for null themselves.
 */
#include "engine/tween/UiTweens.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"

namespace engine {

Tween DOFade(Image* image, float alpha, float duration) {
  // Alpha is part of the image's colour, so the accessors passed are those of the whole colour;
  // the canvas group below has an alpha property of its own.
  return Tween::Alpha(image, &Image::Color, &Image::SetColor, alpha, duration);
}

Tween DOFade(CanvasGroup* group, float alpha, float duration) {
  return Tween::To(group, &CanvasGroup::Alpha, &CanvasGroup::SetAlpha, alpha, duration);
}

Tween DOColor(Image* image, const glm::vec4& colour, float duration) {
  return Tween::To(image, &Image::Color, &Image::SetColor, colour, duration);
}

Tween DOValue(Slider* slider, float value, float duration) {
  return Tween::To(slider, &Slider::Value, &Slider::SetValue, value, duration);
}

Tween DONormalizedPos(ScrollRect* scroll, glm::vec2 position, float duration) {
  return Tween::To(scroll, &ScrollRect::NormalizedPosition, &ScrollRect::SetNormalizedPosition, position, duration);
}

Tween DOAnchorPos(RectTransform* rect, glm::vec2 position, float duration) {
  // This has to come before the chain below, which dereferences rect to reach its Transform. The
  // caller gets an empty Tween after the error is reported.
  if (rect == nullptr) {
    detail::ReportTweenError("Tween not made: its target is missing", nullptr);
    return {};
  }
  return Tween::To(rect, &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition, position, duration)
      .SetTarget(&rect->GetTransform())
      .SetLink(rect);
}

Tween DOAnchorPosY(RectTransform* rect, float y, float duration) {
  if (rect == nullptr) {
    detail::ReportTweenError("Tween not made: its target is missing", nullptr);
    return {};
  }
  // Component 1 of the two-part anchored position is y.
  return Tween::Axis(rect, &RectTransform::AnchoredPosition, &RectTransform::SetAnchoredPosition, 1, y, duration)
      .SetTarget(&rect->GetTransform())
      .SetLink(rect);
}

int DOKill(RectTransform* rect, bool complete) {
  // Nothing to kill counts as zero, with no error reported, unlike the functions that make tweens.
  if (rect == nullptr) return 0;
  return DOKill(rect->GetTransform(), complete);
}

}  // namespace engine
