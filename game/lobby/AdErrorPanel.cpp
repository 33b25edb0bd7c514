/*
 * Brings both endings, a loaded advertisement and the close button, together in Finish, where only
 * the first one counts. A flag tracks the subscription made by Init, so it is added once and taken
 * off either at the finish or on destruction.
 */
#include "game/lobby/AdErrorPanel.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/core/ads/AdsManager.h"

namespace QV {

void AdErrorPanel::Start() {
  if (engine::Button* b = CloseButton.Get()) b->OnClick.Add(this, &AdErrorPanel::OnCloseClick);
}

void AdErrorPanel::Init(std::function<void(bool)> Callback, const std::string& /*Placement*/) {
  Owner().SetActive(true);
  CloseCallback = std::move(Callback);
  if (Advorix::AdsManager::Exist() && !bSubscribed) {
    Advorix::AdsManager::Instance()->OnNewRewardedLoaded.Add(this, &AdErrorPanel::OnNewRewardedLoaded);
    bSubscribed = true;
  }
}

void AdErrorPanel::OnNewRewardedLoaded() { Finish(true); }

void AdErrorPanel::OnCloseClick() { Finish(false); }

void AdErrorPanel::Finish(bool bLoaded) {
  if (bDone) return;
  // Set before the callback runs, so a callback that leads back here cannot report a second
  // result.
  bDone = true;
  Unsubscribe();
  if (CloseCallback) CloseCallback(bLoaded);
  Owner().SetActive(false);
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(GetWorld());
  // The object is destroyed directly only when the registry does not take the instance back.
  if (!registry.ReleaseInstance(&Owner())) engine::Destroy(&Owner());
}

void AdErrorPanel::Unsubscribe() {
  if (!bSubscribed) return;
  bSubscribed = false;
  if (Advorix::AdsManager::Exist()) {
    Advorix::AdsManager::Instance()->OnNewRewardedLoaded.Remove(this, &AdErrorPanel::OnNewRewardedLoaded);
  }
}

void AdErrorPanel::OnDestroy() { Unsubscribe(); }

}  // namespace QV
