/*
 * Gives the game one static entry point for advertisements and allows one request at a time. A
 * request is checked, recorded in CurrentAdInfo with its callback and asking object, reported to
 * listeners and passed to AdNetworkComp. The component's events come back as a completion, which
 * clears that record and calls the callback, or as a display error, which either retries or
 * cancels into the same completion. A rewarded request that finds nothing loaded also starts a
 * connection probe, whose result marks later reports.
 */
#include "game/core/ads/AdsManager.h"

#include <utility>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace Advorix {

using engine::Log;

namespace {

constexpr const char* kNoManager = "[Brim Lock] Ads Manager doesn't exist!";

}  // namespace

// The one clock for LastInterShown and both cooldown calculations, so their values can be
// subtracted from each other.
double AdsManager::Now() { return engine::Time::RealtimeSinceStartup(); }

// ---------------------------------------------------------------- life

void AdsManager::Awake() {
  // A second manager removes its whole object and leaves before it subscribes or starts anything;
  // the first one stays in charge.
  if (instance_ && instance_.Get() != this) {
    Log::Error("[Brim Lock] Two AdsManagers at the same time!", this);
    engine::Destroy(&Owner());
    return;
  }
  instance_ = engine::Ref<AdsManager>(this);
  engine::DontDestroyOnLoad(&Owner());
  AdNetwork = Owner().GetComponent<AdNetworkComp>();
  if (!AdNetwork) AdNetwork = Owner().AddComponent<AdNetworkComp>();
  if (bInitializeOnStart) InitAdNetwork();
}

void AdsManager::InitAdNetwork() {
  // A second more than a whole cooldown ago, so that even a request in the very first frame is
  // not held back.
  LastInterShown = Now() - static_cast<double>(CooldownBetweenInterstitials) - 1.0;
  if (!AdNetwork) return;
  // Subscribed before Init, because a service that is already running reports back during that
  // call. The flag keeps a repeated InitAdNetwork from adding the handlers twice.
  if (!subscribed_) {
    AdNetwork->onFinishAdsEvent.Add(this, &AdsManager::AdNetwork_OnFinishAds);
    AdNetwork->onErrorEvent.Add(this, &AdsManager::AdNetwork_OnError);
    AdNetwork->onInterDismissedEvent.Add(this, &AdsManager::AdNetwork_OnInterDismissed);
    AdNetwork->onAdLoadedEvent.Add(this, &AdsManager::AdNetwork_OnAdLoaded);
    AdNetwork->onBannerLoadedEvent.Add(this, &AdsManager::AdNetwork_OnBannerLoaded);
    AdNetwork->onBannerRevenueEvent.Add(this, &AdsManager::AdNetwork_OnBannerRevenue);
    subscribed_ = true;
  }
  // Settings already given are used as they are. With an empty address there is nothing to load,
  // so Init gets the null pointer and logs the missing key.
  if (CustomSettings || CustomSettingsAddress.empty()) {
    AdNetwork->Init(CustomSettings);
    return;
  }
  // The handle is kept in a member so that OnDestroy can release it.
  settingsHandle_ = engine::AssetRegistry::Of(GetWorld()).LoadConfig<AdCustomSettings>(CustomSettingsAddress);
  settingsHandle_.OnCompleted(this, [this](const engine::AssetHandle<AdCustomSettings>& handle) {
    // A failed load is already logged with the file and the field; the component then reports
    // the missing key and stays unavailable.
    CustomSettings = handle.Shared();
    // The load may finish later, so the component is checked again before use.
    if (AdNetwork) AdNetwork->Init(CustomSettings);
  });
}

void AdsManager::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  // The component may already be gone when the manager is torn down, and its events with it.
  if (AdNetworkComp* network = AdNetwork.Get()) {
    network->onFinishAdsEvent.RemoveAll(this);
    network->onErrorEvent.RemoveAll(this);
    network->onInterDismissedEvent.RemoveAll(this);
    network->onAdLoadedEvent.RemoveAll(this);
    network->onBannerLoadedEvent.RemoveAll(this);
    network->onBannerRevenueEvent.RemoveAll(this);
  }
}

void AdsManager::OnDestroy() {
  Unsubscribe();
  if (settingsHandle_.IsValid()) engine::AssetRegistry::Of(GetWorld()).Release(settingsHandle_);
  // Only the current instance clears the pointer: a rejected duplicate, or an old manager
  // destroyed after a new one took over, must leave it alone.
  if (instance_.Get() == this) instance_.Reset();
}

bool AdsManager::Exist() { return static_cast<bool>(instance_); }

AdsManager* AdsManager::Instance() {
  // Creates the manager on demand. Awake is what sets instance_, so the pointer returned below
  // depends on it having run.
  if (!instance_) {
    Log::Warning("[Brim Lock] AdsManager wasn't created yet!");
    engine::GameObject::Create("AdsManager")->AddComponent<AdsManager>();
  }
  return instance_.Get();
}

void AdsManager::Destroy(bool immediate) {
  if (AdsManager* manager = instance_.Get()) {
    if (immediate) {
      engine::DestroyImmediate(&manager->Owner());
    } else {
      engine::Destroy(&manager->Owner());
    }
  }
  // Cleared at once even when the object's destruction is deferred, so Exist answers false from
  // here on.
  instance_.Reset();
}

// Replaces the waiting callback and its object without starting a request or touching
// CurrentAdInfo.
void AdsManager::SetCallback(Callback callback, engine::GameObject* ObjectRef) {
  AdsManager* manager = instance_.Get();
  if (manager == nullptr) {
    Log::Error(kNoManager);
    return;
  }
  manager->CallbackPending = std::move(callback);
  manager->AdsInstigatorObj = engine::Ref<engine::GameObject>(ObjectRef);
}

// ---------------------------------------------------------------- requests

AdsManager::EResultCode AdsManager::ShowRewarded(engine::GameObject* ObjectRef, Callback OnFinishAds,
                                                 const std::string& Placement) {
  AdsManager* manager = instance_.Get();
  if (manager == nullptr) {
    Log::Error(kNoManager);
    return EResultCode::ERROR;
  }
  // Readiness is checked here rather than in Request, so a missing rewarded advertisement also
  // starts the probe that finds out whether the connection is to blame.
  if (!manager->AdNetwork || !manager->AdNetwork->IsReady(true)) {
    manager->StartConnectionProbe();
    return EResultCode::NOT_LOADED;
  }
  return manager->Request(EAdType::REWARDED, ObjectRef, std::move(OnFinishAds), Placement, false);
}

AdsManager::EResultCode AdsManager::ShowInter(engine::GameObject* ObjectRef, Callback OnFinishAds,
                                              const std::string& Placement) {
  AdsManager* manager = instance_.Get();
  if (manager == nullptr) {
    Log::Error(kNoManager);
    return EResultCode::ERROR;
  }
  // The final true makes Request respect the interstitial switch and the cooldown; ShowInterForced
  // passes false and skips both.
  return manager->Request(EAdType::INTER, ObjectRef, std::move(OnFinishAds), Placement, true);
}

AdsManager::EResultCode AdsManager::ShowInterForced(engine::GameObject* ObjectRef, Callback OnFinishAds,
                                                    const std::string& Placement) {
  AdsManager* manager = instance_.Get();
  if (manager == nullptr) {
    Log::Error(kNoManager);
    return EResultCode::ERROR;
  }
  return manager->Request(EAdType::INTER, ObjectRef, std::move(OnFinishAds), Placement, false);
}

AdsManager::EResultCode AdsManager::Request(EAdType type, engine::GameObject* objectRef, Callback callback,
                                            const std::string& placement, bool checkSwitchAndCooldown) {
  if (type == EAdType::INTER) {
    // The order decides the answer: switched off comes before cooldown, and cooldown before not
    // loaded. ShowInterWithSubstitution relies on this, as it falls back only on NOT_LOADED.
    if (checkSwitchAndCooldown && !bIntersOn) return EResultCode::ADS_FREE;
    if (checkSwitchAndCooldown && !IsCooldownElapsed()) return EResultCode::ON_COOLDOWN;
    if (!AdNetwork || !AdNetwork->IsReady(false)) return EResultCode::NOT_LOADED;
  }
  // Checked before anything is stored, so a refused request cannot overwrite the callback of the
  // one in progress.
  if (CurrentAdInfo) {
    Log::Warning("[Brim Lock] An ad is already in progress for '" + CurrentAdInfo->Placement + "'; '" + placement +
                     "' was refused",
                 this);
    return EResultCode::ERROR;
  }
  AdsInstigatorObj = engine::Ref<engine::GameObject>(objectRef);
  CallbackPending = std::move(callback);
  // Callback and object are stored first, so a completion raised from inside this call finds them.
  ShowAdInner(type, placement);
  return EResultCode::OK;
}

bool AdsManager::ShowRewardedWithSubstitution(engine::GameObject* ObjectRef, Callback OnFinishAds,
                                              const std::string& Placement) {
  if (ObjectRef == nullptr || ObjectRef->IsDestroyRequested()) return false;
  // The callback is copied here and moved only in the second call, since the substitute still
  // needs it.
  EResultCode code = ShowRewarded(ObjectRef, OnFinishAds, Placement);
  // The suffix lets reports tell a substitute apart: "revive_hero" becomes "revive_hero_i". The
  // forced form is used, so neither the cooldown nor the switch blocks the replacement.
  if (code == EResultCode::NOT_LOADED) code = ShowInterForced(ObjectRef, std::move(OnFinishAds), Placement + "_i");
  return code == EResultCode::OK;
}

bool AdsManager::ShowInterWithSubstitution(engine::GameObject* ObjectRef, Callback OnFinishAds,
                                           const std::string& Placement) {
  EResultCode code = ShowInter(ObjectRef, OnFinishAds, Placement);
  // A player with interstitials switched off, or still in the cooldown, gets no rewarded
  // substitute.
  if (code == EResultCode::NOT_LOADED) code = ShowRewarded(ObjectRef, std::move(OnFinishAds), Placement + "_r");
  return code == EResultCode::OK;
}

void AdsManager::ShowAdInner(EAdType type, const std::string& placement) {
  CurrentAdInfo = AdInfo{placement, type, bHasInternet, AdInfo::kAvailable};
  // Listeners get a copy, so both events carry the same report even if one of them changes
  // CurrentAdInfo.
  const AdInfo report = *CurrentAdInfo;
  OnAdAvailable.Raise(report);
  OnAdStarted.Raise(report);
  if (!AdNetwork) return;
  if (type == EAdType::REWARDED) {
    AdNetwork->ShowRewarded(placement);
  } else if (type == EAdType::INTER) {
    AdNetwork->ShowInterstitial(placement);
  }
}

// ---------------------------------------------------------------- state queries

bool AdsManager::HasLoadedAd(EAdType type) {
  AdsManager* manager = instance_.Get();
  if (manager == nullptr) return false;
  switch (type) {
    case EAdType::REWARDED: return manager->AdNetwork && manager->AdNetwork->IsReady(true);
    case EAdType::INTER:
      // Matches the checks of ShowInter, not of ShowInterForced, which may still succeed when this
      // is false.
      return manager->bIntersOn && manager->AdNetwork && manager->AdNetwork->IsReady(false) && IsCooldownElapsed();
    case EAdType::BANNER: Log::Warning("[Brim Lock] Can't use this for banners!"); return false;
  }
  return false;
}

bool AdsManager::IsCooldownElapsed() {
  AdsManager* manager = instance_.Get();
  if (manager == nullptr) return false;
  // Strictly greater: with a cooldown of 30 and the last show at 100, a request at 130 is still
  // held back.
  return Now() - manager->LastInterShown > static_cast<double>(manager->CooldownBetweenInterstitials);
}

float AdsManager::CooldownLeft() {
  AdsManager* manager = instance_.Get();
  // Without a manager the answer is -1, but a cooldown that ended a second ago gives the same
  // value, so a negative result does not prove the manager is missing.
  if (manager == nullptr) return -1.0f;
  return static_cast<float>(manager->LastInterShown + static_cast<double>(manager->CooldownBetweenInterstitials) -
                            Now());
}

void AdsManager::RestartInterCooldown() {
  AdsManager* manager = instance_.Get();
  // A cooldown below 1 leaves the time of the last show as it was.
  if (manager != nullptr && manager->CooldownBetweenInterstitials >= 1) manager->LastInterShown = Now();
}

void AdsManager::CancelAllAds() {
  AdsManager* manager = instance_.Get();
  if (manager == nullptr) {
    Log::Error(kNoManager);
    return;
  }
  // Turns off ordinary interstitials and banners only. Rewarded requests and ShowInterForced do
  // not read these switches, and a request in progress is left to finish.
  manager->bIntersOn = false;
  manager->bCanShowBanner = false;
  if (manager->AdNetwork) manager->AdNetwork->ShowBanner(false, engine::AdBannerPosition::BottomCenter);
}

void AdsManager::ToggleBanner(bool show, engine::AdBannerPosition position) {
  AdsManager* manager = instance_.Get();
  if (manager == nullptr || !manager->AdNetwork) return;
  // Once banners are switched off, a request to show turns into a request to hide.
  manager->AdNetwork->ShowBanner(show && manager->bCanShowBanner, position);
}

// ---------------------------------------------------------------- completions

void AdsManager::AdNetwork_OnFinishAds(bool success) {
  // A waiting callback alone is enough to go on, because SetCallback can leave one without a
  // recorded request.
  if (!CurrentAdInfo && !CallbackPending) return;  // nothing of ours was in progress
  // All three are taken out before any event or callback runs, so a listener can start the next
  // request at once without being refused or having its data cleared.
  Callback callback = std::exchange(CallbackPending, {});
  const engine::Ref<engine::GameObject> instigator = std::exchange(AdsInstigatorObj, {});
  std::optional<AdInfo> finished = std::exchange(CurrentAdInfo, std::nullopt);

  if (finished && finished->AdType == EAdType::REWARDED) {
    finished->Availability = success ? AdInfo::kWatched : AdInfo::kCanceled;
  }
  if (finished) OnAdShown.Raise(*finished);
  // Runs for rewarded completions and cancelled ones too, so an ordinary interstitial does not
  // follow directly after either.
  RestartInterCooldown();

  // The callback runs only while the asking object still exists, as it may use that object.
  if (instigator) {
    if (callback) callback(success);
    return;
  }
  Log::Error("[Brim Lock] Ads Instigator was destroyed or nulled", this);
  // An earned reward with nobody left to receive it is announced here, so a listener can still
  // grant it.
  if (finished && finished->AdType == EAdType::REWARDED && success) OnRewardLost.Raise(*finished);
}

void AdsManager::AdNetwork_OnInterDismissed(bool shown) { AdNetwork_OnFinishAds(shown); }

void AdsManager::AdNetwork_OnError(const engine::AdServiceInfo& info, const engine::AdServiceError& error,
                                   EAdType type) {
  // An error with no request in progress still gets a report, under the unknown placement.
  const AdInfo report =
      CurrentAdInfo.value_or(AdInfo{AdInfo::kUnknownPlacement, type, bHasInternet, AdInfo::kAvailable});
  OnAdDisplayError.Raise(info, error, report);
  // Retrying cannot help when the device kills activities or another full-screen one is up.
  const bool retryAllowed = error.Code != engine::AdErrorCode::DontKeepActivitiesEnabled &&
                            error.Code != engine::AdErrorCode::FullscreenAdAlreadyShowing;
  if (type == EAdType::REWARDED) {
    ProccessRewardError(retryAllowed);
  } else if (type == EAdType::INTER) {
    ProccessInterError(retryAllowed);
  }
}

void AdsManager::ProccessRewardError(bool retryAllowed) {
  if (!AdNetwork) return;
  // Retries only while another advertisement is ready and the request is still waiting. The
  // request stays recorded, so its callback is kept for the new attempt.
  if (retryAllowed && AdNetwork->IsReady(true) && CurrentAdInfo && CallbackPending) {
    CurrentAdInfo->Availability = AdInfo::kWaited;
    OnAdAvailable.Raise(*CurrentAdInfo);
    AdNetwork->ShowRewarded(CurrentAdInfo->Placement);
    return;
  }
  // Cancelling raises the component's finish event, which returns to AdNetwork_OnFinishAds with
  // false, so the caller still gets an answer.
  AdNetwork->CancelRewardedAd();
}

// Follows the rewarded form, except that a retry does not need a waiting callback.
void AdsManager::ProccessInterError(bool retryAllowed) {
  if (!AdNetwork) return;
  if (retryAllowed && AdNetwork->IsReady(false) && CurrentAdInfo) {
    CurrentAdInfo->Availability = AdInfo::kWaited;
    OnAdAvailable.Raise(*CurrentAdInfo);
    AdNetwork->ShowInterstitial(CurrentAdInfo->Placement);
    return;
  }
  AdNetwork->CancelInterAd();
}

void AdsManager::AdNetwork_OnAdLoaded(bool rewarded) {
  if (rewarded) OnNewRewardedLoaded.Raise();
}

void AdsManager::AdNetwork_OnBannerLoaded(bool loaded) {
  // Banners have no request behind them, so the report is built here and CurrentAdInfo stays
  // untouched.
  const AdInfo report{"banner", EAdType::BANNER, bHasInternet, loaded ? AdInfo::kAvailable : AdInfo::kNotAvailable};
  OnAdAvailable.Raise(report);
  if (loaded) OnAdStarted.Raise(report);
}

void AdsManager::AdNetwork_OnBannerRevenue(const engine::AdServiceInfo& /*info*/) {
  OnAdShown.Raise(AdInfo{"banner", EAdType::BANNER, bHasInternet, AdInfo::kAvailable});
}

// ---------------------------------------------------------------- connection probe

void AdsManager::StartConnectionProbe() {
  // One probe at a time: repeated failed requests share the one that is running.
  if (probe_ && GetWorld().IsRoutineRunning(probe_.Id)) return;
  engine::ConnectivityTarget target;
  if (CustomSettings) {
    target.Host = CustomSettings->ConnectionProbeHost;
    // FromJson accepts only 1 to 65535, so a port read from the settings file fits in 16 bits.
    target.Port = static_cast<uint16_t>(CustomSettings->ConnectionProbePort);
  }
  probe_ = StartRoutine(ConnectionProbe(std::move(target)));
}

// Takes the target by value, so it lives in the coroutine's own frame while the check is awaited.
engine::Routine AdsManager::ConnectionProbe(engine::ConnectivityTarget target) {
  const engine::ConnectivityCheck check = engine::Platform::Connectivity()->Check(target, kProbeTimeoutSeconds);
  co_await check;
  const bool connected = check.Connected();
  if (!connected) Log::Warning("[Brim Lock] Some problem with connection.", this);
  if (CurrentAdInfo) {
    CurrentAdInfo->Availability = AdInfo::kNotAvailable;
    CurrentAdInfo->HasInternet = connected;
    OnAdAvailable.Raise(*CurrentAdInfo);
  }
  // Kept for later reports, which copy it until the next probe replaces it.
  bHasInternet = connected;
  probe_ = {};
}

}  // namespace Advorix
