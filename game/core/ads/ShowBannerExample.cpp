/*
 * Flips a remembered flag and hands it to the ads manager as the wanted banner state.
 */
#include "game/core/ads/ShowBannerExample.h"

#include "engine/core/Log.h"
#include "engine/platform/Ads.h"
#include "game/core/ads/AdsManager.h"

namespace Advorix_Demo {

void ShowBannerExample::ToggleBanner() {
  if (!Advorix::AdsManager::Exist()) {
    engine::Log::Warning("AdsManager does not exist!", this);
    return;
  }
  // Flipped only past the check above, so a refused call leaves the flag alone.
  bBannerIsShown = !bBannerIsShown;
  Advorix::AdsManager::ToggleBanner(bBannerIsShown, engine::AdBannerPosition::BottomCenter);
}

}  // namespace Advorix_Demo
