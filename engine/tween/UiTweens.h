#pragma once
// One-line tweens of the UI toolkit's properties. Each tween has the component as its target
// (Tweens::Kill(image) finds it) and dies with it, except the rectangle's, which share the
// object's Transform as target so that one DOKill(rect) also stops the scale and position tweens
// made through engine/tween/TransformTweens.h.

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/tween/Tween.h"

namespace engine {

class Image;
class CanvasGroup;
class RectTransform;
class Slider;
class ScrollRect;

/// The image's colour alpha alone: a colour set meanwhile keeps its hue and goes on fading.
Tween DOFade(Image* image, float alpha, float duration);
Tween DOFade(CanvasGroup* group, float alpha, float duration);
Tween DOColor(Image* image, const glm::vec4& colour, float duration);
Tween DOValue(Slider* slider, float value, float duration);
Tween DONormalizedPos(ScrollRect* scroll, glm::vec2 position, float duration);
/// The anchored position, targeted at the object's Transform and linked to the rectangle.
Tween DOAnchorPos(RectTransform* rect, glm::vec2 position, float duration);
Tween DOAnchorPosY(RectTransform* rect, float y, float duration);
/// Kills the tweens of the rectangle's Transform (completing them first when asked); how many.
int DOKill(RectTransform* rect, bool complete = false);

}  // namespace engine
