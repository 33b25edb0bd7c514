#pragma once
// Slides and/or scales a UI element between a hidden and a shown pose, on unscaled time.
//
// Show and Hide each first kill whatever the other (or an earlier call) left running on the
// element's rectangle, so the last call always decides the pose the element ends in: a Hide
// during a Show's slide ends hidden (and deactivated when asked), a Show during a Hide ends
// shown and stays active.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Ease.h"

namespace engine {
class RectTransform;
}

namespace HBPlugin {

class UIShowHideElement : public engine::Component {
 public:
  /// Slide between the anchored positions.
  bool bMove = false;
  glm::vec2 HiddenPosition{0.0f};
  glm::vec2 ShownPosition{0.0f};
  /// Scale between the scales.
  bool bScale = false;
  glm::vec3 HiddenScale{1.0f};
  glm::vec3 ShownScale{1.0f};
  /// Seconds of each tween.
  float Duration = 0.3f;
  /// Seconds before each tween starts.
  float Delay = 0.0f;
  engine::Ease Ease = engine::Ease::Unset;
  /// Deactivate the object when a hide has ended.
  bool DisableAfterHide = true;

  /// Activates the object and tweens to the shown pose; with bFromHidden the slide starts from
  /// HiddenPosition (the scale always starts where it is).
  void Show(bool bFromHidden);
  /// Tweens to the hidden pose, then deactivates the object when DisableAfterHide is set; with
  /// bFromShown the slide starts from ShownPosition. With neither bMove nor bScale set there is
  /// nothing to tween: the object is deactivated at once when DisableAfterHide is set.
  void Hide(bool bFromShown);

  /// The element's rectangle, taken when the component wakes.
  engine::RectTransform* Rect() const { return rect_.Get(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::RectTransform* TakeRect();
  void KillTweens();
  void AfterHide();

  engine::Ref<engine::RectTransform> rect_;
};

}  // namespace HBPlugin
