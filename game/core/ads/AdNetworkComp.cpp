/*
 * Drives the platform's advertising service and reduces its reports to the events the manager
 * needs. Init leads to InitSDK, which subscribes and starts the service; the initialisation report
 * then sets up the enabled kinds and starts their loads. Service reports pass through Mine, which
 * drops those for units not set up here. ShowedInfo and interstitialOnScreen_ mark a show in
 * progress, and clearing them before raising a completion is what keeps one show from completing
 * twice.
 */
#include "game/core/ads/AdNetworkComp.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"

namespace Advorix {

using engine::AdFormat;
using engine::AdServiceError;
using engine::AdServiceInfo;
using engine::Log;

void AdNetworkComp::Init(std::shared_ptr<const AdCustomSettings> settings) {
  Settings = std::move(settings);
  // On a first Init this leaves service_ null, so IsReady keeps answering false and no load is
  // asked for.
  if (!Settings || Settings->SDKKey.empty()) {
    Log::Error("[Brimlock] Cant init SDK with a null SDK key!", this);
    return;
  }
  InitSDK();
}

void AdNetworkComp::InitSDK() {
  if (!Settings || Settings->SDKKey.empty()) return;
  // Must come before service_ is replaced, since it removes the handlers from the service held
  // until now. It also keeps a repeated InitSDK from subscribing twice.
  UnsubscribeAll();
  service_ = engine::Platform::Ads();
  service_->Initialized.Add(this, &AdNetworkComp::OnAdNetworkInitialized);
  service_->Loaded.Add(this, &AdNetworkComp::OnLoaded);
  service_->LoadFailed.Add(this, &AdNetworkComp::OnLoadFailed);
  service_->Displayed.Add(this, &AdNetworkComp::OnDisplayed);
  service_->DisplayFailed.Add(this, &AdNetworkComp::OnDisplayFailed);
  service_->Hidden.Add(this, &AdNetworkComp::OnHidden);
  service_->RewardReceived.Add(this, &AdNetworkComp::OnRewardReceived);
  service_->RevenuePaid.Add(this, &AdNetworkComp::OnRevenuePaid);
  // Read before Initialize, because afterwards it could no longer tell an earlier start from this
  // one.
  const bool alreadyRunning = service_->IsInitialized();
  service_->Initialize(Settings->SDKKey);
  // A service started by an earlier run of this component reports nothing new.
  if (alreadyRunning) OnAdNetworkInitialized();
}

void AdNetworkComp::OnAdNetworkInitialized() {
  // The bInitialized check makes this run once, whether it is reached from the service's event or
  // from the direct call in InitSDK.
  if (bInitialized || !service_ || !Settings) return;
  if (Settings->bShowMediationDebugger) service_->ShowMediationDebugger();
  service_->SetHasUserConsent(true);
  if (Settings->bUseBanners) SetupBanner();
  if (Settings->bUseRewardeds) SetupRewarded();
  if (Settings->bUseInters) SetupInterstitial();
  Log::Info("[Brim Lock] Advertising service initialised", this);
  // Set last, so IsReady answers false until every enabled kind has been set up.
  bInitialized = true;
}

void AdNetworkComp::SetupBanner() {
  // Set before the identifier check and before the service is asked, so Mine already accepts a
  // report raised during the call.
  bannerSetUp_ = true;
  BannerID = Settings->BannerID;
  if (BannerID.empty()) {
    Log::Error("[Brim Lock] Banner ID in Settings is Empty!", this);
    return;
  }
  service_->CreateBanner(BannerID, engine::AdBannerPosition::BottomCenter, Settings->BannerColour());
  OnBannerInitialized.Raise();
}

void AdNetworkComp::SetupRewarded() {
  rewardedSetUp_ = true;
  LoadRewardedAd();
}

void AdNetworkComp::SetupInterstitial() {
  interstitialSetUp_ = true;
  LoadInterstitial();
}

bool AdNetworkComp::IsReady(bool rewarded) const {
  if (!bInitialized || !service_) return false;
  return rewarded ? service_->IsReady(AdFormat::Rewarded, RewardedID)
                  : service_->IsReady(AdFormat::Interstitial, InterstitialID);
}

// Does not check readiness itself: the manager asks IsReady(true) before each call, unlike
// ShowInterstitial, which checks here.
void AdNetworkComp::ShowRewarded(const std::string& placement) {
  if (!service_) return;
  if (bShowDebug) Log::Info("[Brim Lock] Showing rewarded for " + placement, this);
  // Set from the request on, so a reward reported before (or without) the display report still
  // completes the advertisement.
  AdServiceInfo requested;
  requested.Format = AdFormat::Rewarded;
  requested.AdUnitId = RewardedID;
  ShowedInfo = requested;
  service_->Show(AdFormat::Rewarded, RewardedID);
}

bool AdNetworkComp::ShowInterstitial(const std::string& placement) {
  if (!IsReady(false)) return false;
  if (bShowDebug) Log::Info("[Brim Lock] Showing interstitial for " + placement, this);
  interstitialOnScreen_ = true;
  service_->Show(AdFormat::Interstitial, InterstitialID);
  return true;
}

void AdNetworkComp::ShowBanner(bool show, engine::AdBannerPosition position) {
  // Covers a banner that is switched off, not yet set up or without an identifier; hiding is then
  // skipped as well as showing.
  if (!service_ || !bannerSetUp_ || BannerID.empty() || BannerID == kNoUnit) return;
  if (show) {
    service_->ShowBanner(BannerID, position);
  } else {
    service_->HideBanner(BannerID);
  }
}

void AdNetworkComp::CancelRewardedAd() {
  ShowedInfo.reset();
  onFinishAdsEvent.Raise(false);
}

void AdNetworkComp::CancelInterAd() {
  interstitialOnScreen_ = false;
  onInterDismissedEvent.Raise(false);
}

// Serves the first load, the reload after each show and the delayed retry. Each time the
// identifier is copied from the settings again.
void AdNetworkComp::LoadRewardedAd() {
  RewardedID = Settings ? Settings->RewardedID : std::string();
  if (RewardedID.empty()) {
    Log::Error("[Brimlock] Rewarded ID in Settings is Empty!", this);
    return;
  }
  if (service_) service_->Load(AdFormat::Rewarded, RewardedID);
}

void AdNetworkComp::LoadInterstitial() {
  InterstitialID = Settings ? Settings->InterstitialID : std::string();
  if (InterstitialID.empty()) {
    Log::Error("[Brimlock] Interstitial ID in Settings is Empty!", this);
    return;
  }
  if (service_) service_->Load(AdFormat::Interstitial, InterstitialID);
}

void AdNetworkComp::OnError(const AdServiceInfo& info, const AdServiceError& error, EAdType type) {
  onErrorEvent.Raise(info, error, type);
  if (type == EAdType::INTER) Log::Warning("InterstitialFailedToDisplayEvent", this);
}

void AdNetworkComp::UnsubscribeAll() {
  if (!service_) return;
  service_->Initialized.RemoveAll(this);
  service_->Loaded.RemoveAll(this);
  service_->LoadFailed.RemoveAll(this);
  service_->Displayed.RemoveAll(this);
  service_->DisplayFailed.RemoveAll(this);
  service_->Hidden.RemoveAll(this);
  service_->RewardReceived.RemoveAll(this);
  service_->RevenuePaid.RemoveAll(this);
}

void AdNetworkComp::OnDestroy() { UnsubscribeAll(); }

// The set-up flag is tested with the identifier, so a kind switched off in the settings is ignored
// even if a report names its unit text.
bool AdNetworkComp::Mine(AdFormat format, const std::string& unit) const {
  switch (format) {
    case AdFormat::Rewarded: return rewardedSetUp_ && unit == RewardedID;
    case AdFormat::Interstitial: return interstitialSetUp_ && unit == InterstitialID;
    case AdFormat::Banner: return bannerSetUp_ && unit == BannerID;
  }
  return false;
}

// The flag means different things by kind: for the first two it tells rewarded from interstitial,
// for the banner it tells success.
void AdNetworkComp::OnLoaded(const AdServiceInfo& info) {
  if (!Mine(info.Format, info.AdUnitId)) return;
  switch (info.Format) {
    case AdFormat::Rewarded: onAdLoadedEvent.Raise(true); return;
    case AdFormat::Interstitial: onAdLoadedEvent.Raise(false); return;
    case AdFormat::Banner: onBannerLoadedEvent.Raise(true); return;
  }
}

void AdNetworkComp::OnLoadFailed(AdFormat format, const std::string& unit, const AdServiceError& error) {
  if (!Mine(format, unit)) return;
  if (bShowDebug) {
    Log::Info(std::string("[Brim Lock] ") + engine::AdFormatName(format) + " load failed: " + error.Message, this);
  }
  // Retried without limit; one pending retry per kind is enough.
  switch (format) {
    case AdFormat::Rewarded:
      // The name given to Invoke is what IsInvoking looks for, so the two strings must stay the
      // same. Two failures within three seconds lead to one new load.
      if (!IsInvoking("LoadRewardedAd")) Invoke("LoadRewardedAd", kLoadRetrySeconds, [this] { LoadRewardedAd(); });
      return;
    case AdFormat::Interstitial:
      if (!IsInvoking("LoadInterstitial"))
        Invoke("LoadInterstitial", kLoadRetrySeconds, [this] { LoadInterstitial(); });
      return;
    // No retry is scheduled here for a banner; its failure is only passed on.
    case AdFormat::Banner: onBannerLoadedEvent.Raise(false); return;
  }
}

void AdNetworkComp::OnDisplayed(const AdServiceInfo& info) {
  // Replaces the provisional record only while one exists, so a display report that arrives after
  // the completion cannot reopen a finished show.
  if (info.Format == AdFormat::Rewarded && Mine(info.Format, info.AdUnitId) && ShowedInfo) ShowedInfo = info;
}

void AdNetworkComp::OnDisplayFailed(const AdServiceInfo& info, const AdServiceError& error) {
  if (!Mine(info.Format, info.AdUnitId)) return;
  if (info.Format == AdFormat::Rewarded) {
    // Cleared before the report: the manager may show the next one from inside it.
    ShowedInfo.reset();
    OnError(info, error, EAdType::REWARDED);
    LoadRewardedAd();
  } else if (info.Format == AdFormat::Interstitial) {
    // Cleared before the report, so that a retry started by the manager from inside OnError can
    // set it again and keep it.
    interstitialOnScreen_ = false;
    LoadInterstitial();
    OnError(info, error, EAdType::INTER);
  }
}

void AdNetworkComp::OnHidden(const AdServiceInfo& info) {
  if (!Mine(info.Format, info.AdUnitId)) return;
  if (info.Format == AdFormat::Rewarded) {
    // A record still present means no reward came, so closing counts as a cancel. After a reward
    // the record is already gone and closing only starts the next load.
    if (ShowedInfo) {
      ShowedInfo.reset();
      onFinishAdsEvent.Raise(false);
    }
    LoadRewardedAd();
  } else if (info.Format == AdFormat::Interstitial) {
    LoadInterstitial();
    // exchange clears the flag before the listeners run, so one that shows another interstitial
    // does not have its flag wiped. A failed show has already cleared it and raises nothing here.
    if (std::exchange(interstitialOnScreen_, false)) onInterDismissedEvent.Raise(true);
  }
}

void AdNetworkComp::OnRewardReceived(const AdServiceInfo& info, const engine::AdReward& /*reward*/) {
  if (info.Format != AdFormat::Rewarded || !Mine(info.Format, info.AdUnitId) || !ShowedInfo) return;
  // Cleared first, so the hidden report that follows finds no record and does not raise a second,
  // false completion.
  ShowedInfo.reset();
  onFinishAdsEvent.Raise(true);
}

void AdNetworkComp::OnRevenuePaid(const AdServiceInfo& info) {
  if (info.Format == AdFormat::Banner && Mine(info.Format, info.AdUnitId)) onBannerRevenueEvent.Raise(info);
}

}  // namespace Advorix
