/*
 * Turns a click into a rewarded request to AdsManager and keeps the button disabled until that
 * request is refused or finishes. OnFinished then re-enables it and passes the result to Callback.
 */
#include "game/core/ads/AdButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/core/ads/AdsManager.h"

namespace Advorix {

void AdButton::Start() {
  if (!MyButton) MyButton = Owner().GetComponent<engine::Button>();
  if (!MyButton) {
    engine::Log::Error("[Brim Lock] Please add a Button component!", this);
    return;
  }
  MyButton->OnClick.Add(this, &AdButton::OnClick);
}

void AdButton::OnDestroy() {
  if (MyButton) MyButton->OnClick.RemoveAll(this);
}

void AdButton::OnClick() {
  // Disabled before the request, so the completion or the refusal below has the last word on the
  // button's state.
  if (MyButton) MyButton->SetInteractable(false);
  // The completion may come after this component alone was removed from a living object.
  const engine::Ref<AdButton> self(this);
  const AdsManager::EResultCode code = AdsManager::ShowRewarded(
      &Owner(),
      [self](bool rewarded) {
        if (self) self->OnFinished(rewarded);
      },
      Placement);
  // A refused request does not reach OnFinished, so the button is restored here and Callback is
  // not called.
  if (code != AdsManager::EResultCode::OK) {
    engine::Log::Info("[Brim Lock] Ad has not been loaded yet", this);
    if (MyButton) MyButton->SetInteractable(true);
  }
}

void AdButton::OnFinished(bool rewarded) {
  engine::Log::Info(
      rewarded ? "[Brim Lock] Give reward to user!" : "[Brim Lock] User closed rewarded ad before it was finished",
      this);
  if (MyButton) MyButton->SetInteractable(true);
  if (Callback) Callback(rewarded);
}

}  // namespace Advorix
