/*
 * Tweens a UI element between its hidden and shown poses by anchored position, scale or both. Show
 * and Hide first kill the running tweens, then start new ones from the current pose, or from the
 * opposite pose for the slide when asked. A hide finishes in AfterHide, which may deactivate the
 * object. The tweens run on the rectangle cached in rect_, which TakeRect fills on first need.
 */
#include "framework/ui/UIShowHideElement.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/RectTransform.h"

namespace HBPlugin {

void UIShowHideElement::Awake() { TakeRect(); }

engine::RectTransform* UIShowHideElement::TakeRect() {
  // A call on an element that never woke (its object never active) takes it here.
  if (!rect_) rect_ = engine::Ref<engine::RectTransform>(&engine::RectTransform::Of(Owner()));
  return rect_.Get();
}

void UIShowHideElement::OnDestroy() { KillTweens(); }

void UIShowHideElement::KillTweens() {
  // Reads rect_ directly rather than through TakeRect: while it is unset, this element has started
  // no tween.
  if (engine::RectTransform* rect = rect_.Get()) engine::DOKill(rect);
}

void UIShowHideElement::Show(bool bFromHidden) {
  KillTweens();
  Owner().SetActive(true);
  engine::RectTransform* rect = TakeRect();
  if (bMove) {
    if (bFromHidden) rect->SetAnchoredPosition(HiddenPosition);
    engine::DOAnchorPos(rect, ShownPosition, Duration).SetEase(Ease).SetDelay(Delay).SetUpdate(true);
  }
  if (bScale) {
    engine::DOScale(rect->GetTransform(), ShownScale, Duration).SetEase(Ease).SetDelay(Delay).SetUpdate(true);
  }
}

void UIShowHideElement::Hide(bool bFromShown) {
  // A show still sliding in would otherwise go on fighting the hide, and could end shown.
  KillTweens();
  engine::RectTransform* rect = TakeRect();
  // The callback holds a Ref instead of a bare pointer, so it does nothing if the component is
  // gone when the tween completes.
  const engine::Ref<UIShowHideElement> self(this);
  auto afterHide = [self] {
    if (UIShowHideElement* element = self.Get()) element->AfterHide();
  };
  // With bMove and bScale both set, each tween carries afterHide, so AfterHide can run twice; it
  // must stay harmless to repeat.
  if (bMove) {
    if (bFromShown) rect->SetAnchoredPosition(ShownPosition);
    engine::DOAnchorPos(rect, HiddenPosition, Duration)
        .SetEase(Ease)
        .SetDelay(Delay)
        .SetUpdate(true)
        .OnComplete(afterHide);
  }
  if (bScale) {
    engine::DOScale(rect->GetTransform(), HiddenScale, Duration)
        .SetEase(Ease)
        .SetDelay(Delay)
        .SetUpdate(true)
        .OnComplete(afterHide);
  }
  if (!bMove && !bScale) AfterHide();
}

void UIShowHideElement::AfterHide() {
  if (DisableAfterHide) Owner().SetActive(false);
}

}  // namespace HBPlugin
