/*
 * Ties the metrics and attribution components to one lasting manager object and feeds them the
 * game's events. Waking starts metrics first, then applies the settings, then starts attribution,
 * either at once or when the settings asset arrives. Start hooks the ads manager's reports, which
 * flow through static handlers into the metrics component. Those handlers and the static event
 * methods all go through Metrics(), so without a ready component an event is logged as an error
 * and dropped.
 */
#include "game/core/analytics/AnalyticsManager.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/ads/AdsManager.h"

namespace BrimlockAnalytics {

using engine::Log;

AnalyticsManager* AnalyticsManager::Build(engine::GameObject& root) {
  // Both components go on before the manager, whose Awake looks them up on its own object. One
  // that is already there is kept.
  if (root.GetComponent<BrimlockAnalytics::MetricsComp>() == nullptr)
    root.AddComponent<BrimlockAnalytics::MetricsComp>();
  if (root.GetComponent<BrimlockAnalytics::AttributionComp>() == nullptr) {
    root.AddComponent<BrimlockAnalytics::AttributionComp>();
  }
  return root.AddComponent<AnalyticsManager>();
}

void AnalyticsManager::Awake() {
  // A second manager removes its whole object and leaves before touching instance_, so the first
  // one stays registered.
  if (instance_ && instance_.Get() != this) {
    Log::Error("Already have Analytics on scene!", this);
    engine::Destroy(&Owner());
    return;
  }
  instance_ = engine::Ref<AnalyticsManager>(this);
  engine::DontDestroyOnLoad(&Owner());
  if (!bInitOnWake) return;

  InitMetrics();
  // Settings assigned beforehand win over the address. With neither, ApplySettings changes nothing
  // and attribution starts with whatever values its component already holds.
  if (Settings || SettingsAddress.empty()) {
    ApplySettings();
    InitAttribution();
    return;
  }
  // The metrics service needs no settings and starts now; attribution waits for its key.
  settingsHandle_ = engine::AssetRegistry::Of(GetWorld()).LoadConfig<AnalyticsSettings>(SettingsAddress);
  // Metrics is already running when this arrives, so its logging flag is set late; the attribution
  // values are still in place before its Init.
  settingsHandle_.OnCompleted(this, [this](const engine::AssetHandle<AnalyticsSettings>& handle) {
    Settings = handle.Shared();
    ApplySettings();
    InitAttribution();
  });
}

void AnalyticsManager::ApplySettings() {
  // Without settings the components keep their own values.
  if (!Settings) return;
  if (BrimlockAnalytics::MetricsComp* metrics = MetricsComp.Get())
    metrics->bLogEventsOnDevice = Settings->bLogEventsOnDevice;
  // On the way from Awake, InitAttribution has not filled the AttributionComp reference yet, so
  // the component is looked up on the object instead.
  BrimlockAnalytics::AttributionComp* attribution =
      AttributionComp ? AttributionComp.Get() : Owner().GetComponent<BrimlockAnalytics::AttributionComp>();
  if (attribution != nullptr) {
    attribution->AttributionDevKey = Settings->AttributionDevKey;
    attribution->AppID_IOs = Settings->AppID_IOs;
    attribution->bIsDebug = Settings->bIsDebug;
  }
}

void AnalyticsManager::InitMetrics() {
  // This reference is what Metrics() hands out; until it is set, events are refused.
  MetricsComp = Owner().GetComponent<BrimlockAnalytics::MetricsComp>();
  if (!MetricsComp) {
    Log::Error("[Brim Lock] No MetricsComp on the Analytics Manager's object!", this);
    return;
  }
  MetricsComp->Init();
  Log::Info("[Brim Lock] Metrics initialized", this);
}

void AnalyticsManager::InitAttribution() {
  AttributionComp = Owner().GetComponent<BrimlockAnalytics::AttributionComp>();
  if (!AttributionComp) {
    Log::Error("[Brim Lock] No AttributionComp on the Analytics Manager's object!", this);
    return;
  }
  // Success is logged only when Init reports it; a false result leaves no message here.
  if (AttributionComp->Init()) Log::Info("[Brim Lock] Attribution initialized", this);
}

void AnalyticsManager::Start() {
  if (bSubscribeOnStart) SubscribeToAds();
}

void AnalyticsManager::SubscribeToAds() {
  Advorix::AdsManager* ads = GetWorld().FindObjectOfType<Advorix::AdsManager>();
  // No ads manager in the world at this moment means no ad reports: nothing here tries again
  // later.
  if (ads == nullptr) return;
  // Tied to this object: the handlers end with it even if the unsubscription below never runs.
  ads->OnAdAvailable.Add(this, "ana.available", [](const Advorix::AdInfo& info) { OnAdAvailable(info); });
  ads->OnAdShown.Add(this, "ana.shown", [](const Advorix::AdInfo& info) { OnAdWatched(info); });
  ads->OnAdDisplayError.Add(this, "ana.error",
                            [](const engine::AdServiceInfo& serviceInfo, const engine::AdServiceError& error,
                               const Advorix::AdInfo& info) { OnAdError(serviceInfo, error, info); });
  ads->OnAdStarted.Add(this, "ana.started", [](const Advorix::AdInfo& info) { OnAdStarted(info); });
  // Remembered so that OnDestroy unsubscribes from this same manager, and skips it if it has gone
  // first.
  subscribedAds_ = engine::Ref<Advorix::AdsManager>(ads);
}

void AnalyticsManager::OnDestroy() {
  if (Advorix::AdsManager* ads = subscribedAds_.Get()) {
    ads->OnAdAvailable.RemoveAll(this);
    ads->OnAdShown.RemoveAll(this);
    ads->OnAdDisplayError.RemoveAll(this);
    ads->OnAdStarted.RemoveAll(this);
  }
  // The handle is valid only if Awake had to load the settings; assigned settings are not released
  // here.
  if (settingsHandle_.IsValid()) engine::AssetRegistry::Of(GetWorld()).Release(settingsHandle_);
  // A rejected duplicate, or a manager already replaced after Destroy, must not clear the
  // reference to the current one.
  if (instance_.Get() == this) instance_.Reset();
}

bool AnalyticsManager::Exist() { return static_cast<bool>(instance_); }

AnalyticsManager* AnalyticsManager::Instance() {
  if (!instance_) {
    Log::Warning("AnalyticsManager wasn't created yet!");
    // The new component's Awake sets instance_, which is why the result of AddComponent is not
    // needed.
    engine::GameObject::Create("AnalyticsManager")->AddComponent<AnalyticsManager>();
  }
  return instance_.Get();
}

void AnalyticsManager::Destroy(bool immediate) {
  if (AnalyticsManager* manager = instance_.Get()) {
    if (immediate) {
      engine::DestroyImmediate(&manager->Owner());
    } else {
      engine::Destroy(&manager->Owner());
    }
  }
  // Cleared at once even when the object lasts a little longer, so Exist() is false straight away
  // and a new manager's Awake is not taken for a duplicate.
  instance_.Reset();
}

// Returns null after logging which step is missing, the manager or its initialised component;
// callers just skip their work.
BrimlockAnalytics::MetricsComp* AnalyticsManager::Metrics() {
  AnalyticsManager* manager = instance_.Get();
  if (manager == nullptr) {
    Log::Error("[Brim Lock] Analytics Manager doesn't exist!");
    return nullptr;
  }
  BrimlockAnalytics::MetricsComp* metrics = manager->MetricsComp.Get();
  if (metrics == nullptr) {
    Log::Error("[Brim Lock] Analytics component wasn't initialized!", manager);
    return nullptr;
  }
  return metrics;
}

void AnalyticsManager::CustomEvent(const std::string& name, const engine::AnalyticsParams& params, bool sendNow) {
  if (BrimlockAnalytics::MetricsComp* metrics = Metrics()) metrics->SendCustomEvent(name, params, sendNow);
}

// Not sent at once, unlike the combat events; the rating is widened to the 64-bit integer the
// parameters use.
void AnalyticsManager::RateUs(int rateResult) { CustomEvent("rate_us", {{"rate_result", int64_t{rateResult}}}, false); }

void AnalyticsManager::ABTestGroup(const std::string& group) {
  if (BrimlockAnalytics::MetricsComp* metrics = Metrics()) metrics->ABTestInitMetricsAttributes(group);
}

void AnalyticsManager::OnAdAvailable(const Advorix::AdInfo& info) {
  if (BrimlockAnalytics::MetricsComp* metrics = Metrics()) metrics->VideoAdAvailable(info);
}

void AnalyticsManager::OnAdStarted(const Advorix::AdInfo& info) {
  if (BrimlockAnalytics::MetricsComp* metrics = Metrics()) metrics->VideoAdStarted(info);
}

void AnalyticsManager::OnAdWatched(const Advorix::AdInfo& info) {
  if (BrimlockAnalytics::MetricsComp* metrics = Metrics()) metrics->VideoAdWatched(info);
}

// Passes on the service's record and error along with the game's own report, so metrics receives
// both views of the failure.
void AnalyticsManager::OnAdError(const engine::AdServiceInfo& serviceInfo, const engine::AdServiceError& error,
                                 const Advorix::AdInfo& info) {
  if (BrimlockAnalytics::MetricsComp* metrics = Metrics()) metrics->VideoAdError(serviceInfo, error, info);
}

}  // namespace BrimlockAnalytics
