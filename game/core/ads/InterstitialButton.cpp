/*
 * Turns a click into an interstitial request and keeps the button disabled until that request has
 * ended. A refusal is settled inside OnClick itself, while an accepted request is settled later in
 * OnFinished, which also passes the result on to the owner's Callback.
 */
#include "game/core/ads/InterstitialButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Analytics.h"
#include "game/core/ads/AdsManager.h"

namespace Advorix {

void InterstitialButton::Start() {
  if (!MyButton) MyButton = Owner().GetComponent<engine::Button>();
  if (!MyButton) {
    engine::Log::Error("[Brim Lock] Please add a Button component!", this);
    return;
  }
  MyButton->OnClick.Add(this, &InterstitialButton::OnClick);
}

void InterstitialButton::OnDestroy() {
  if (MyButton) MyButton->OnClick.RemoveAll(this);
}

void InterstitialButton::OnClick() {
  // Disabled before the request, so a completion that enables the button is never overwritten
  // afterwards.
  if (MyButton) MyButton->SetInteractable(false);
  // The callback may outlive this component, so it holds a checked reference instead of a bare
  // this.
  const engine::Ref<InterstitialButton> self(this);
  const AdsManager::EResultCode code = AdsManager::ShowInter(
      &Owner(),
      [self](bool shown) {
        if (self) self->OnFinished(shown);
      },
      Placement);
  switch (code) {
    // Returns past the enabling line below: the button now waits for OnFinished.
    case AdsManager::EResultCode::OK: engine::Log::Info("[Brim Lock] Inter was shown", this); return;
    case AdsManager::EResultCode::ADS_FREE:
      engine::Log::Info("[Brim Lock] User bought adsfree and has no inters", this);
      break;
    case AdsManager::EResultCode::ON_COOLDOWN:
      // With a cooldown of 30 seconds restarted 12 seconds ago, about 18 are left.
      engine::Log::Info("[Brim Lock] Cooldown for ad has not finished! Can show inter in " +
                            engine::AnalyticsParams::ValueText(static_cast<double>(AdsManager::CooldownLeft())) +
                            " seconds",
                        this);
      break;
    case AdsManager::EResultCode::NOT_LOADED:
    case AdsManager::EResultCode::ERROR: engine::Log::Info("[Brim Lock] Ad has not been loaded yet", this); break;
  }
  if (MyButton) MyButton->SetInteractable(true);
}

void InterstitialButton::OnFinished(bool shown) {
  // Enabled before Callback runs, so the callback has the last word on the button's state.
  if (MyButton) MyButton->SetInteractable(true);
  if (Callback) Callback(shown);
}

}  // namespace Advorix
