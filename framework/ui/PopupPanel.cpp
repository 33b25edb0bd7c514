/*
 * Fills in the start and finish hooks of Panel with tweens: showing fades in the dimmer and
 * punches the box, closing fades the one and shrinks the other. Whichever parts are set, something
 * timed must call the finish hook, or the panel would stay in its animation state. The inner group
 * takes no input from the start of a show until it finishes, nor once a close begins.
 */
#include "framework/ui/PopupPanel.h"

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/tween/UiTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/pool/PoolExtensionMethods.h"

namespace HBPlugin {

namespace {

constexpr const char* kShowFinishInvoke = "OnShowFinish";
const glm::vec3 kPunch{0.2f, 0.2f, 0.0f};
constexpr int kPunchVibrato = 3;
constexpr float kPunchElasticity = 1.0f;

}  // namespace

void PopupPanel::Start() {
  if (engine::Button* button = CloseButton.Get()) {
    button->OnClick.Add(this, "PopupClose", [this] { Close(); });
  }
}

// Tweens are killed by target: the box, the dimmer, and this popup for the timer that OnCloseStart
// runs when there is no dimmer.
void PopupPanel::OnDestroy() {
  if (engine::RectTransform* rect = ScalableRect.Get()) engine::DOKill(rect);
  if (engine::Image* background = Background.Get()) engine::Tweens::Kill(background);
  engine::Tweens::Kill(this);
}

void PopupPanel::OnShowStart() {
  Owner().SetActive(true);
  if (engine::CanvasGroup* group = InnerCGroup.Get()) group->SetBlocksRaycasts(false);

  if (engine::Image* background = Background.Get()) {
    // A popup shown again after a deactivating close starts from a clear dimmer, whatever its
    // last fade left behind.
    engine::Tweens::Kill(background);
    background->SetAlpha(0.0f);
    engine::DOFade(background, BackgroundAlpha, kBackgroundShowSeconds).SetUpdate(true);
  }

  if (engine::RectTransform* rect = ScalableRect.Get()) {
    engine::DOKill(rect);
    // The last close shrank the box to zero in x and y, so it needs its full size back before the
    // punch.
    rect->GetTransform().SetLocalScale(glm::vec3(1.0f));
    // The callback holds a Ref and not `this`, so a completion after the popup is gone finds null
    // and does nothing.
    const engine::Ref<PopupPanel> self(this);
    engine::DOPunchScale(rect->GetTransform(), kPunch, kShowSeconds, kPunchVibrato, kPunchElasticity)
        .SetUpdate(true)
        .OnComplete([self] {
          if (PopupPanel* popup = self.Get()) popup->OnShowFinish();
        });
  } else {
    // Without a box to punch, a timer ends the show; otherwise a Close queued meanwhile would
    // never start.
    Invoke(kShowFinishInvoke, kShowSeconds, [this] { OnShowFinish(); });
  }
}

void PopupPanel::OnShowFinish() {
  // Input comes back before the base call because that call may begin a queued close, which blocks
  // it again. In the other order a closing popup would take clicks.
  if (engine::CanvasGroup* group = InnerCGroup.Get()) group->SetBlocksRaycasts(true);
  Panel::OnShowFinish();
}

void PopupPanel::OnCloseStart() {
  if (engine::CanvasGroup* group = InnerCGroup.Get()) group->SetBlocksRaycasts(false);
  if (engine::RectTransform* rect = ScalableRect.Get()) engine::DOKill(rect);

  const engine::Ref<PopupPanel> self(this);
  auto finish = [self] {
    if (PopupPanel* popup = self.Get()) popup->OnCloseFinish();
  };
  if (engine::Image* background = Background.Get()) {
    engine::Tweens::Kill(background);
    // The dimmer's fade ends the close; the box's shrink below has no completion callback.
    engine::DOFade(background, 0.0f, kCloseSeconds).SetUpdate(true).OnComplete(finish);
  } else {
    // Nothing fades, but the close must still end, and after the same time as with a dimmer.
    engine::Tween::To([] { return 0.0f; }, [](const float&) {}, 1.0f, kCloseSeconds)
        .SetUpdate(true)
        .SetTarget(this)
        .OnComplete(finish);
  }

  if (engine::RectTransform* rect = ScalableRect.Get()) {
    engine::DOScale(rect->GetTransform(), glm::vec3(0.0f, 0.0f, 1.0f), kScaleCloseSeconds)
        .SetEase(engine::Ease::InBack)
        .SetUpdate(true);
  }
  // The close-start callback runs last, with the closing tweens already set up.
  Panel::OnCloseStart();
}

void PopupPanel::OnCloseFinish() {
  // The base clears IsPanelShown and then tells the listener, who may call Show and set it again,
  // so it is tested only afterwards. The listener must not free the popup, whose members are read
  // after the call.
  Panel::OnCloseFinish();
  if (DeleteOnClose) {
    PoolExtensionMethods::ADestroy(&Owner());
  } else if (!IsPanelShown) {
    // Not when a close-finish listener has already shown it again.
    Owner().SetActive(false);
  }
}

}  // namespace HBPlugin
