#pragma once
// The component that talks to the advertising service (engine::Platform::Ads, taken at Init)
// for the manager on the same object: it starts the service, loads the configured units, shows
// them, retries failed loads every 3 seconds and turns the service's answers into the few events
// the manager listens to.
//
// Completions: a rewarded advertisement raises onFinishAdsEvent exactly once per show, true when
// the reward came, false when it was closed early or cancelled. An interstitial raises
// onInterDismissedEvent once per show, true when it was on screen and dismissed, false when it
// was cancelled after failing to show.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/platform/Ads.h"
#include "game/core/ads/AdCustomSettings.h"
#include "game/core/ads/AdInfo.h"

namespace Advorix {

class AdNetworkComp : public engine::Component {
 public:
  /// A unit field's text until the first load copies the identifier from the settings.
  static constexpr const char* kNoUnit = "empty";
  /// Seconds before a failed load is tried again.
  static constexpr float kLoadRetrySeconds = 3.0f;

  /// The service's record of the rewarded advertisement on screen; set from the show request
  /// until it completes.
  std::optional<engine::AdServiceInfo> ShowedInfo;
  std::shared_ptr<const AdCustomSettings> Settings;
  std::string RewardedID = kNoUnit;
  std::string BannerID = kNoUnit;
  std::string InterstitialID = kNoUnit;
  bool bInitialized = false;
  bool bShowDebug = false;

  engine::Event<bool> onFinishAdsEvent;
  engine::Event<const engine::AdServiceInfo&, const engine::AdServiceError&, EAdType> onErrorEvent;
  /// True when the interstitial was shown and dismissed, false when it never showed.
  engine::Event<bool> onInterDismissedEvent;
  engine::Event<> OnBannerInitialized;
  /// True for a rewarded advertisement that became ready, false for an interstitial.
  engine::Event<bool> onAdLoadedEvent;
  /// True when the banner loaded, false when its load failed.
  engine::Event<bool> onBannerLoadedEvent;
  engine::Event<const engine::AdServiceInfo&> onBannerRevenueEvent;

  /// Takes the settings and starts the service (InitSDK). Without settings or a service key it
  /// logs "[Brimlock] Cant init SDK with a null SDK key!" and leaves everything unavailable.
  void Init(std::shared_ptr<const AdCustomSettings> settings);
  void InitSDK();
  /// The service's initialisation report: consent, then the kinds switched on in the settings.
  void OnAdNetworkInitialized();
  /// Whether a rewarded (true) or interstitial (false) advertisement is ready; false until the
  /// service is initialised.
  bool IsReady(bool rewarded) const;
  /// Shows the configured rewarded unit. The placement only labels the manager's reports.
  void ShowRewarded(const std::string& placement);
  /// Shows the configured interstitial unit; false (nothing asked) when none is ready.
  bool ShowInterstitial(const std::string& placement);
  /// Shows the banner at the position, or hides it.
  void ShowBanner(bool show, engine::AdBannerPosition position);
  /// Ends the rewarded advertisement in progress without a reward (onFinishAdsEvent false).
  void CancelRewardedAd();
  /// Ends the interstitial in progress as never shown (onInterDismissedEvent false).
  void CancelInterAd();
  /// Copies the unit identifier from the settings and asks the service to load; an empty one
  /// logs "[Brimlock] Rewarded ID in Settings is Empty!" (or the interstitial form) instead.
  void LoadRewardedAd();
  void LoadInterstitial();
  /// A display failure of the kind: raises onErrorEvent (the interstitial form also warns
  /// "InterstitialFailedToDisplayEvent").
  void OnError(const engine::AdServiceInfo& info, const engine::AdServiceError& error, EAdType type);
  /// Drops every subscription to the service.
  void UnsubscribeAll();

  /// The service this component talks to; null before Init.
  const std::shared_ptr<engine::IAds>& Service() const { return service_; }

 protected:
  void OnDestroy() override;

 private:
  void SetupRewarded();
  void SetupInterstitial();
  void SetupBanner();
  void OnLoaded(const engine::AdServiceInfo& info);
  void OnLoadFailed(engine::AdFormat format, const std::string& unit, const engine::AdServiceError& error);
  void OnDisplayed(const engine::AdServiceInfo& info);
  void OnDisplayFailed(const engine::AdServiceInfo& info, const engine::AdServiceError& error);
  void OnHidden(const engine::AdServiceInfo& info);
  void OnRewardReceived(const engine::AdServiceInfo& info, const engine::AdReward& reward);
  void OnRevenuePaid(const engine::AdServiceInfo& info);
  bool Mine(engine::AdFormat format, const std::string& unit) const;

  std::shared_ptr<engine::IAds> service_;
  bool rewardedSetUp_ = false;
  bool interstitialSetUp_ = false;
  bool bannerSetUp_ = false;
  bool interstitialOnScreen_ = false;
};

}  // namespace Advorix
