#pragma once
// The one door through which the game asks for advertisements. Requests answer at once with a
// result code and complete later through the caller's callback, which is never called once the
// requesting object is gone. One advertisement runs at a time; interstitials keep a cooldown
// (real seconds) that every finished advertisement restarts; a rewarded request with nothing
// ready probes the connection so the reports can say why.
//
// Kept across scene loads, one instance: a second one destroys its own object. Every static
// operation first checks that the manager exists.
//
// Rules a caller can rely on:
// - A request while another advertisement is in progress answers ERROR and leaves the running
//   one alone; its pending callback is never taken over (which could pay a rewarded caller for
//   someone else's interstitial).
// - An interstitial that fails to show completes with false: nothing was shown.
// - On completion the report, the cooldown restart and the clearing of the current advertisement
//   happen before the callback runs, so a callback that asks for the next advertisement starts
//   from a settled state (and meets the cooldown).
// - A rewarded advertisement watched to the end whose requester was destroyed cannot reach its
//   callback (it would run on a freed object); besides the error line, OnRewardLost reports it
//   so the owner of the player's state can make it good.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/assets/AssetHandle.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Connectivity.h"
#include "game/core/ads/AdCustomSettings.h"
#include "game/core/ads/AdInfo.h"
#include "game/core/ads/AdNetworkComp.h"

namespace Advorix {

class AdsManager : public engine::Component {
 public:
  enum class EResultCode : int { OK = 0, NOT_LOADED = 1, ADS_FREE = 2, ON_COOLDOWN = 3, ERROR = 4 };
  using EAdType = Advorix::EAdType;
  using Callback = std::function<void(bool)>;

  /// Seconds the connection probe waits for an answer.
  static constexpr float kProbeTimeoutSeconds = 3.0f;

  std::string version = "1.4.0";
  /// Initialise the advertising service when the object wakes.
  bool bInitializeOnStart = true;
  /// The service settings; loaded from CustomSettingsAddress when not given before the object
  /// wakes.
  std::shared_ptr<const AdCustomSettings> CustomSettings;
  /// Empty: no load, the component gets no settings.
  std::string CustomSettingsAddress = AdCustomSettings::kAddress;
  /// Seconds between two interstitials; below 1 there is no cooldown.
  int CooldownBetweenInterstitials = 30;
  bool bCanShowBanner = true;
  /// Interstitials allowed; false answers ADS_FREE.
  bool bIntersOn = true;
  /// The result of the last connection probe.
  bool bHasInternet = true;
  engine::Ref<AdNetworkComp> AdNetwork;
  /// The advertisement being shown, from the request to its completion.
  std::optional<AdInfo> CurrentAdInfo;
  /// Real seconds since start when the interstitial cooldown last restarted.
  double LastInterShown = 0.0;
  engine::Ref<engine::GameObject> AdsInstigatorObj;
  Callback CallbackPending;

  /// A rewarded advertisement became ready.
  engine::Event<> OnNewRewardedLoaded;
  /// An advertisement failed to show: (the service's record, its error, the report).
  engine::Event<const engine::AdServiceInfo&, const engine::AdServiceError&, const AdInfo&> OnAdDisplayError;
  /// An advertisement finished (watched, cancelled or dismissed).
  engine::Event<const AdInfo&> OnAdShown;
  /// Availability report: shown, retried ("waited") or missing ("not_available").
  engine::Event<const AdInfo&> OnAdAvailable;
  /// An advertisement starts showing.
  engine::Event<const AdInfo&> OnAdStarted;
  /// A rewarded advertisement was watched to the end but its requester was gone.
  engine::Event<const AdInfo&> OnRewardLost;

  /// No manager: "[Brim Lock] Ads Manager doesn't exist!" and ERROR. Nothing ready: a connection
  /// probe starts and NOT_LOADED. Another advertisement in progress: ERROR. Otherwise the
  /// advertisement shows and OK; `OnFinishAds` later gets true when the reward was earned, false
  /// when it was closed early or could not show, and nothing at all if `ObjectRef` is gone.
  static EResultCode ShowRewarded(engine::GameObject* ObjectRef, Callback OnFinishAds, const std::string& Placement);
  /// ERROR without a manager; ADS_FREE while interstitials are off; ON_COOLDOWN up to and
  /// including CooldownBetweenInterstitials seconds after the last restart; NOT_LOADED with
  /// nothing ready (no probe); ERROR while another is in progress; otherwise OK, and the callback
  /// later gets true when it was dismissed, false when it could not show.
  static EResultCode ShowInter(engine::GameObject* ObjectRef, Callback OnFinishAds, const std::string& Placement);
  /// ShowInter without the switch and the cooldown.
  static EResultCode ShowInterForced(engine::GameObject* ObjectRef, Callback OnFinishAds, const std::string& Placement);
  /// False when the object is gone; ShowRewarded, and on NOT_LOADED an interstitial (forced) with
  /// the placement + "_i"; true when one of them shows.
  static bool ShowRewardedWithSubstitution(engine::GameObject* ObjectRef, Callback OnFinishAds,
                                           const std::string& Placement);
  /// ShowInter, and on NOT_LOADED a rewarded one with the placement + "_r"; true when one shows.
  static bool ShowInterWithSubstitution(engine::GameObject* ObjectRef, Callback OnFinishAds,
                                        const std::string& Placement);
  /// REWARDED: one is ready. INTER: interstitials on, one ready and the cooldown elapsed.
  /// BANNER: "[Brim Lock] Can't use this for banners!" and false. False without a manager.
  static bool HasLoadedAd(EAdType type);
  /// More than the cooldown has passed since the last restart; false without a manager.
  static bool IsCooldownElapsed();
  /// Seconds still to wait (negative once elapsed); -1 without a manager.
  static float CooldownLeft();
  /// Restarts the interstitial cooldown now, when the cooldown is at least 1 second.
  static void RestartInterCooldown();
  /// Switches interstitials and banners off and hides the banner.
  static void CancelAllAds();
  /// Shows the banner at the position when asked and banners are allowed; hides it otherwise.
  static void ToggleBanner(bool show, engine::AdBannerPosition position);

  static bool Exist();
  /// The manager; when none exists, logs "[Brim Lock] AdsManager wasn't created yet!" and
  /// creates an object "AdsManager" carrying one.
  static AdsManager* Instance();
  /// Stores the callback and its object as the pending completion.
  static void SetCallback(Callback callback, engine::GameObject* ObjectRef);
  /// Destroys the manager's object (at once or at the end of the frame) and forgets it.
  static void Destroy(bool immediate);

  /// Starts the cooldown as already elapsed, subscribes to the component and hands it the
  /// settings (loading them first when needed).
  void InitAdNetwork();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static double Now();
  EResultCode Request(EAdType type, engine::GameObject* objectRef, Callback callback, const std::string& placement,
                      bool checkSwitchAndCooldown);
  void ShowAdInner(EAdType type, const std::string& placement);
  void StartConnectionProbe();
  engine::Routine ConnectionProbe(engine::ConnectivityTarget target);

  void AdNetwork_OnFinishAds(bool success);
  void AdNetwork_OnInterDismissed(bool shown);
  void AdNetwork_OnError(const engine::AdServiceInfo& info, const engine::AdServiceError& error, EAdType type);
  void AdNetwork_OnAdLoaded(bool rewarded);
  void AdNetwork_OnBannerLoaded(bool loaded);
  void AdNetwork_OnBannerRevenue(const engine::AdServiceInfo& info);
  void ProccessRewardError(bool retryAllowed);
  void ProccessInterError(bool retryAllowed);
  void Unsubscribe();

  static inline engine::Ref<AdsManager> instance_;
  engine::AssetHandle<AdCustomSettings> settingsHandle_;
  engine::RoutineHandle probe_;
  bool subscribed_ = false;
};

}  // namespace Advorix
