/*
 * Provides two in-process advertisement services: a desktop one that simulates requests over time,
 * and a scripted one whose outcomes are raised by direct calls. The desktop service raises no
 * event inside a request call: each answer goes through a queue that a system of the current world
 * pumps once its delay has passed and a later frame has begun. A load makes a unit ready, a show
 * uses that readiness up and occupies the single fullscreen slot, and the finish or simulated
 * failure frees the slot. The scripted service records what was requested, and its completion
 * methods change state first and then raise the matching event.
 */
#include "engine/platform/Ads.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

const char* AdFormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Banner: return "banner";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return "unknown";
}

std::string AdErrorCodeName(AdErrorCode code) {
  switch (code) {
    case AdErrorCode::Unspecified: return "Unspecified";
    case AdErrorCode::NoFill: return "NoFill";
    case AdErrorCode::FullscreenAdAlreadyShowing: return "FullscreenAdAlreadyShowing";
    case AdErrorCode::FullscreenAdNotReady: return "FullscreenAdNotReady";
    case AdErrorCode::NoNetwork: return "NoNetwork";
    case AdErrorCode::NetworkTimeout: return "NetworkTimeout";
    case AdErrorCode::NotInitialized: return "NotInitialized";
    case AdErrorCode::DontKeepActivitiesEnabled: return "DontKeepActivitiesEnabled";
  }
  // A code without a name here is still reported, as its decimal number.
  return std::to_string(static_cast<int>(code));
}

// ---------------------------------------------------------------- desktop simulation

struct DesktopAds::Pending {
  Step What = Step::Load;
  AdFormat Format = AdFormat::Rewarded;
  std::string Unit;
  // The delay is kept beside the due time so that the due time can be worked out again on another
  // world's clock.
  float Seconds = 0.0f;
  double Due = 0.0;
  // An answer needs a frame number above this one, so even a zero delay never answers in the frame
  // of the request.
  uint64_t QueuedFrame = 0;
  /// Set for a request refused at once; the answer then carries it.
  std::optional<AdServiceError> Error;
};

// Lives as long as either side needs it: the service clears Owner when it goes, and the world's
// system holds the attachment token, so an expired token means the world we ran in has ended.
struct DesktopAds::Shared {
  DesktopAds* Owner = nullptr;
  std::vector<Pending> Queue;
  // Weak on purpose: the strong token sits in the system's callback, so this expires with the
  // callback. AttachedWorld and SystemId may be used only while it has not expired.
  std::weak_ptr<int> Attachment;
  World* AttachedWorld = nullptr;
  int SystemId = 0;
};

namespace {

// Negative, infinite and NaN delays become 0. A NaN due time would never compare as reached and
// would also break the ordering of the sort in Pump.
float SafeSeconds(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f; }

}  // namespace

DesktopAds::DesktopAds(DesktopAdsSettings settings)
    : settings_(std::move(settings)), shared_(std::make_shared<Shared>()) {
  shared_->Owner = this;
}

// Clearing Owner first turns a callback that still runs into a no-op. The world pointer is
// followed only while the token lives, because it dangles once that world has ended.
DesktopAds::~DesktopAds() {
  shared_->Owner = nullptr;
  if (!shared_->Attachment.expired() && shared_->AttachedWorld != nullptr) {
    shared_->AttachedWorld->RemoveSystem(shared_->SystemId);
  }
}

// Attaches to the current world on the first request, and again after the attached world has
// ended. With no world at all the request is still stored, but it waits until a later call finds a
// world to attach to.
void DesktopAds::Queue(Step step, AdFormat format, const std::string& unit, float seconds,
                       std::optional<AdServiceError> error) {
  Pending pending;
  pending.Error = std::move(error);
  pending.What = step;
  pending.Format = format;
  pending.Unit = unit;
  pending.Seconds = SafeSeconds(seconds);

  if (shared_->Attachment.expired()) {
    World* world = World::CurrentOrNull();
    if (world != nullptr) {
      auto token = std::make_shared<int>(0);
      // The callback holds the shared state weakly, so a world that outlives the service does not
      // keep its queue alive.
      std::weak_ptr<Shared> weak = shared_;
      shared_->Attachment = token;
      shared_->AttachedWorld = world;
      shared_->SystemId = world->AddSystem(FramePhase::Assets, [weak, token, world] {
        const auto shared = weak.lock();
        if (shared && shared->Owner != nullptr) {
          shared->Owner->Pump(world->Clock().RealtimeSinceStartup, world->Clock().FrameCount);
        }
      });
      // Requests left from a world that ended start their time again on this one's clock.
      for (Pending& old : shared_->Queue) {
        // For example, a 2 second load left over when the new clock reads 0.5 falls due at 2.5,
        // however long it had already waited.
        old.Due = world->Clock().RealtimeSinceStartup + static_cast<double>(old.Seconds);
        old.QueuedFrame = world->Clock().FrameCount;
      }
    }
  }
  if (!shared_->Attachment.expired() && shared_->AttachedWorld != nullptr) {
    const FrameClock& clock = shared_->AttachedWorld->Clock();
    pending.Due = clock.RealtimeSinceStartup + static_cast<double>(pending.Seconds);
    pending.QueuedFrame = clock.FrameCount;
  }
  shared_->Queue.push_back(std::move(pending));
}

// Runs once per call of the attached system. Due requests are moved out of the queue before any is
// answered, since a handler that queues a request would otherwise invalidate the iterators of the
// loop.
void DesktopAds::Pump(double now, uint64_t frame) {
  // Answers may queue new requests (a hidden advertisement makes its owner load the next one);
  // those wait for a later frame, so only what was due when the pump began is answered.
  std::vector<Pending> due;
  auto& queue = shared_->Queue;
  for (auto it = queue.begin(); it != queue.end();) {
    if (it->QueuedFrame < frame && it->Due <= now) {
      due.push_back(std::move(*it));
      it = queue.erase(it);
    } else {
      ++it;
    }
  }
  // A long frame can make several answers due together, and they go out in time order. Stability
  // matters for equal times: with a watch time of 0, Display and Finish share a due time and must
  // keep their queued order.
  std::stable_sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) { return a.Due < b.Due; });
  // Keeps the shared state readable after a handler destroys the service, when the member itself
  // is gone.
  const std::shared_ptr<Shared> keep = shared_;
  for (const Pending& pending : due) {
    if (keep->Owner == nullptr) return;  // an event handler dropped the service
    Answer(pending);
  }
}

AdServiceInfo DesktopAds::InfoFor(AdFormat format, const std::string& unit) const {
  AdServiceInfo info;
  info.Format = format;
  info.AdUnitId = unit;
  info.NetworkName = settings_.NetworkName;
  return info;
}

// Formats other than rewarded take the interstitial setting; banners do not get here because Show
// diverts them first.
DesktopAdsSettings::Watch DesktopAds::WatchOf(AdFormat format) const {
  return format == AdFormat::Rewarded ? settings_.RewardedWatch : settings_.InterstitialWatch;
}

float DesktopAds::WatchSecondsOf(AdFormat format) const {
  return format == AdFormat::Rewarded ? settings_.RewardedWatchSeconds : settings_.InterstitialWatchSeconds;
}

void DesktopAds::Answer(const Pending& pending) {
  const AdServiceInfo info = InfoFor(pending.Format, pending.Unit);
  switch (pending.What) {
    case Step::Initialize:
      initializing_ = false;
      initialized_ = true;
      Log::Debug("desktop ads: initialised");
      Initialized.Raise();
      return;
    case Step::Load:
    case Step::LoadBanner:
      // The request's own error wins over the simulated one, so a load made before initialisation
      // reports that reason whatever the settings say.
      if (pending.Error || settings_.LoadError) {
        LoadFailed.Raise(pending.Format, pending.Unit, pending.Error ? *pending.Error : *settings_.LoadError);
        return;
      }
      // Only fullscreen loads become ready. Repeated loads of one unit each raise Loaded but leave
      // a single ready entry, good for one show.
      if (pending.What == Step::Load) ready_.insert({pending.Format, pending.Unit});
      Loaded.Raise(info);
      return;
    case Step::Display: Displayed.Raise(info); return;
    case Step::FailDisplay:
      // A refused show (nothing loaded, another one on screen) carries its own reason and leaves
      // the advertisement on screen alone; a simulated failure ends the one it was shown as.
      if (!pending.Error) onScreen_.reset();
      DisplayFailed.Raise(info, pending.Error.value_or(settings_.DisplayError));
      return;
    case Step::Finish:
      // The slot is freed before the events, so a handler may show another loaded advertisement at
      // once. The reward goes out before Hidden, and only for a rewarded format watched to the
      // end.
      onScreen_.reset();
      if (pending.Format == AdFormat::Rewarded && WatchOf(pending.Format) == DesktopAdsSettings::Watch::ToTheEnd) {
        RewardReceived.Raise(info, settings_.Reward);
      }
      Hidden.Raise(info);
      return;
  }
}

void DesktopAds::Initialize(const std::string& serviceKey) {
  // A second call while the first is pending or done is ignored, so Initialized is raised at most
  // once.
  if (initialized_ || initializing_) return;
  if (serviceKey.empty()) {
    Log::Warning("desktop ads: not initialised without a service key");
    return;
  }
  initializing_ = true;
  Queue(Step::Initialize, AdFormat::Rewarded, {}, settings_.InitializeSeconds);
}

void DesktopAds::ShowMediationDebugger() { Log::Info("desktop ads: the mediation debugger has nothing to show here"); }

void DesktopAds::Load(AdFormat format, const std::string& adUnitId) {
  if (format == AdFormat::Banner) {
    CreateBanner(adUnitId, AdBannerPosition::BottomCenter, glm::vec4(0.0f));
    return;
  }
  if (!initialized_) {
    // The real service answers a load before initialisation with a failure, not with silence.
    Queue(Step::Load, format, adUnitId, 0.0f,
          AdServiceError{AdErrorCode::NotInitialized, "The service is not initialised", {}});
    return;
  }
  Queue(Step::Load, format, adUnitId, settings_.LoadSeconds);
}

bool DesktopAds::IsReady(AdFormat format, const std::string& adUnitId) const {
  // Reads the state at once, without the queue: a load counts only after its answer has been
  // pumped.
  return initialized_ && ready_.contains({format, adUnitId});
}

// Refusals are queued like other answers and reach the caller as DisplayFailed in a later frame.
// The occupied slot is tested before readiness, so it is the reason given when both apply.
void DesktopAds::Show(AdFormat format, const std::string& adUnitId) {
  if (format == AdFormat::Banner) {
    ShowBanner(adUnitId, AdBannerPosition::BottomCenter);
    return;
  }
  if (onScreen_) {
    Queue(Step::FailDisplay, format, adUnitId, 0.0f,
          AdServiceError{AdErrorCode::FullscreenAdAlreadyShowing, "Another advertisement is on screen", {}});
    return;
  }
  if (!IsReady(format, adUnitId)) {
    Queue(Step::FailDisplay, format, adUnitId, 0.0f,
          AdServiceError{AdErrorCode::FullscreenAdNotReady, "No advertisement of this unit is loaded", {}});
    return;
  }
  // Readiness is spent here, even when the display is then simulated to fail, so the unit must be
  // loaded again before another show.
  ready_.erase({format, adUnitId});
  // The slot is taken at the call, not when Displayed goes out, so a second show in the same frame
  // is refused.
  onScreen_ = InfoFor(format, adUnitId);
  if (WatchOf(format) == DesktopAdsSettings::Watch::FailsToDisplay) {
    Queue(Step::FailDisplay, format, adUnitId, 0.0f);
    return;
  }
  Log::Debug(std::string("desktop ads: showing a ") + AdFormatName(format) + " advertisement");
  Queue(Step::Display, format, adUnitId, 0.0f);
  // With a watch time of 5 and a clock at 10, Display is due at 10 and Finish at 15; both then
  // wait for the first later frame that has reached their time.
  Queue(Step::Finish, format, adUnitId, WatchSecondsOf(format));
}

void DesktopAds::CreateBanner(const std::string& adUnitId, AdBannerPosition /*position*/, glm::vec4 /*background*/) {
  // Creating a unit again keeps its current visibility and queues another load.
  banners_.try_emplace(adUnitId, false);
  Queue(Step::LoadBanner, AdFormat::Banner, adUnitId, settings_.LoadSeconds);
}

// Showing a unit that was never created adds it as visible, without queueing a load.
void DesktopAds::ShowBanner(const std::string& adUnitId, AdBannerPosition /*position*/) { banners_[adUnitId] = true; }

void DesktopAds::HideBanner(const std::string& adUnitId) {
  if (auto it = banners_.find(adUnitId); it != banners_.end()) it->second = false;
}

std::vector<std::string> DesktopAds::VisibleBanners() const {
  std::vector<std::string> visible;
  for (const auto& [unit, shown] : banners_) {
    if (shown) visible.push_back(unit);
  }
  return visible;
}

// Requests already taken out by a running pump are not counted, even if their answers have yet to
// go out.
size_t DesktopAds::PendingCount() const { return shared_->Queue.size(); }

// ---------------------------------------------------------------- scripted fake

void FakeAds::Initialize(const std::string& serviceKey) { initializeKeys_.push_back(serviceKey); }

void FakeAds::Load(AdFormat format, const std::string& adUnitId) { loads_.push_back({format, adUnitId}); }

bool FakeAds::IsReady(AdFormat format, const std::string& adUnitId) const {
  return initialized_ && std::find(ready_.begin(), ready_.end(), Request{format, adUnitId}) != ready_.end();
}

// Takes the slot without testing readiness or whether another show is active; the newest show
// replaces the earlier one.
void FakeAds::Show(AdFormat format, const std::string& adUnitId) {
  const Request request{format, adUnitId};
  shows_.push_back(request);
  std::erase(ready_, request);
  onScreen_ = request;
}

void FakeAds::CreateBanner(const std::string& adUnitId, AdBannerPosition position, glm::vec4 /*background*/) {
  loads_.push_back({AdFormat::Banner, adUnitId});
  bannerPosition_ = position;
}

void FakeAds::ShowBanner(const std::string& adUnitId, AdBannerPosition position) {
  visibleBanner_ = adUnitId;
  bannerPosition_ = position;
}

void FakeAds::HideBanner(const std::string& adUnitId) {
  // Hiding a unit other than the visible one changes nothing.
  if (visibleBanner_ == adUnitId) visibleBanner_.reset();
}

int FakeAds::LoadCount(AdFormat format) const {
  return static_cast<int>(
      std::count_if(loads_.begin(), loads_.end(), [format](const Request& r) { return r.Format == format; }));
}

void FakeAds::CompleteInitialize() {
  initialized_ = true;
  Initialized.Raise();
}

std::optional<FakeAds::Request> FakeAds::LastLoad(AdFormat format) const {
  // Walks backwards so that the newest request of the format is found first.
  for (auto it = loads_.rbegin(); it != loads_.rend(); ++it) {
    if (it->Format == format) return *it;
  }
  return std::nullopt;
}

AdServiceInfo FakeAds::InfoFor(const Request& request) const {
  AdServiceInfo info;
  info.Format = request.Format;
  info.AdUnitId = request.AdUnitId;
  info.NetworkName = NetworkName;
  return info;
}

void FakeAds::CompleteLoad(AdFormat format, std::optional<std::string> adUnitId) {
  // Without a given unit the newest load of this format is completed, and with no such load the
  // unit is empty. Loaded is raised in either case.
  Request request{format, adUnitId.value_or(LastLoad(format).value_or(Request{format, {}}).AdUnitId)};
  if (format != AdFormat::Banner && std::find(ready_.begin(), ready_.end(), request) == ready_.end()) {
    ready_.push_back(request);
  }
  Loaded.Raise(InfoFor(request));
}

void FakeAds::FailLoad(AdFormat format, AdServiceError error) {
  const Request request = LastLoad(format).value_or(Request{format, {}});
  LoadFailed.Raise(format, request.AdUnitId, error);
}

void FakeAds::SetReady(AdFormat format, const std::string& adUnitId, bool ready) {
  const Request request{format, adUnitId};
  // Removing first keeps at most one entry per request when it is set ready repeatedly.
  std::erase(ready_, request);
  if (ready) ready_.push_back(request);
}

void FakeAds::Display() {
  if (onScreen_) Displayed.Raise(InfoFor(*onScreen_));
}

void FakeAds::Reward(AdReward reward) {
  if (onScreen_) RewardReceived.Raise(InfoFor(*onScreen_), reward);
}

void FakeAds::Hide() {
  if (!onScreen_) return;
  // The slot is emptied before the event, so a show started by a handler is not wiped afterwards.
  const Request request = *std::exchange(onScreen_, std::nullopt);
  Hidden.Raise(InfoFor(request));
}

void FakeAds::FailDisplay(AdServiceError error) {
  // With nothing on screen the failure is reported for the latest show, or for a default request
  // if there was none.
  const Request request = onScreen_.value_or(shows_.empty() ? Request{} : shows_.back());
  onScreen_.reset();
  DisplayFailed.Raise(InfoFor(request), error);
}

void FakeAds::WatchToEnd() {
  if (!onScreen_) return;
  // Read before Displayed goes out, because a handler may change what is on screen.
  const bool rewarded = onScreen_->Format == AdFormat::Rewarded;
  Display();
  if (rewarded) Reward();
  Hide();
}

// Raises Displayed and then Hidden with no reward; with nothing on screen neither is raised.
void FakeAds::CloseEarly() {
  Display();
  Hide();
}

// Needs no load or show beforehand, and leaves the service's state as it was.
void FakeAds::PayRevenue(AdFormat format, const std::string& adUnitId, double revenue) {
  AdServiceInfo info = InfoFor({format, adUnitId});
  info.Revenue = revenue;
  RevenuePaid.Raise(info);
}

}  // namespace engine
