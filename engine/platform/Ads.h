#pragma once
// The advertising service: rewarded and interstitial advertisements (and banners) by unit
// identifier. Every answer comes back later through the events below, on the main thread; no
// call raises an event from inside itself.
//
// A rewarded or interstitial advertisement is used once: showing it consumes it, and the caller
// loads the next one. Only one full-screen advertisement shows at a time.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Event.h"

namespace engine {

enum class AdFormat { Rewarded = 0, Interstitial = 1, Banner = 2 };

/// "rewarded", "interstitial", "banner".
const char* AdFormatName(AdFormat format);

/// Error codes of the service. Values other than these can arrive (mediated networks add their
/// own), so a code is carried as this type but may hold any int.
enum class AdErrorCode : int {
  Unspecified = -1,
  NoFill = 204,
  /// A full-screen advertisement is already on screen.
  FullscreenAdAlreadyShowing = -23,
  /// Show was asked for with nothing loaded.
  FullscreenAdNotReady = -24,
  NoNetwork = -1009,
  NetworkTimeout = -1001,
  /// The service was used before it finished initialising.
  NotInitialized = -5601,
  /// The device destroys activities as soon as they are left, so the advertisement cannot run.
  DontKeepActivitiesEnabled = -5602,
};

/// The code's name ("NoFill"); the number as text for a code without a name.
std::string AdErrorCodeName(AdErrorCode code);

/// What the service tells about one advertisement.
struct AdServiceInfo {
  AdFormat Format = AdFormat::Rewarded;
  std::string AdUnitId;
  /// The mediated network that served it; empty when the service does not know.
  std::string NetworkName;
  /// Revenue of one impression, in the service's currency; 0 when not reported.
  double Revenue = 0.0;
};

/// Why a load or a display failed.
struct AdServiceError {
  AdErrorCode Code = AdErrorCode::Unspecified;
  std::string Message;
  /// The mediated networks' own account of a failed load; empty when there is none.
  std::string AdLoadFailureInfo;
};

/// What a watched rewarded advertisement pays, as the service's dashboard sets it.
struct AdReward {
  std::string Label;
  int Amount = 0;
};

enum class AdBannerPosition {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  CenterLeft,
  CenterRight,
  BottomLeft,
  BottomCenter,
  BottomRight
};

class IAds {
 public:
  virtual ~IAds() = default;

  /// The service finished initialising (once per Initialize that succeeded).
  Event<> Initialized;
  /// An advertisement of the unit is ready to show (banners: ready and placed).
  Event<const AdServiceInfo&> Loaded;
  /// (format, unit, why). Nothing is retried by the service itself.
  Event<AdFormat, const std::string&, const AdServiceError&> LoadFailed;
  /// A full-screen advertisement is now on screen.
  Event<const AdServiceInfo&> Displayed;
  /// A full-screen advertisement could not be shown; it is used up all the same.
  Event<const AdServiceInfo&, const AdServiceError&> DisplayFailed;
  /// A full-screen advertisement left the screen (watched to the end or closed early).
  Event<const AdServiceInfo&> Hidden;
  /// A rewarded advertisement was watched far enough to pay; raised before Hidden.
  Event<const AdServiceInfo&, const AdReward&> RewardReceived;
  /// Revenue of one impression (banners report it through here only).
  Event<const AdServiceInfo&> RevenuePaid;

  /// Starts the service with its key; Initialized follows on a later frame. An empty key is
  /// refused by the caller, not here.
  virtual void Initialize(const std::string& serviceKey) = 0;
  virtual bool IsInitialized() const = 0;
  /// The user's answer to the consent question; advertisements are personalised only with it.
  virtual void SetHasUserConsent(bool consent) = 0;
  virtual void ShowMediationDebugger() = 0;

  /// Starts loading one rewarded or interstitial advertisement of the unit (banners use
  /// CreateBanner). Answered by Loaded or LoadFailed.
  virtual void Load(AdFormat format, const std::string& adUnitId) = 0;
  /// Whether a loaded, unused advertisement of the unit is waiting. False before initialisation.
  virtual bool IsReady(AdFormat format, const std::string& adUnitId) const = 0;
  /// Shows the unit's loaded advertisement. Answered by Displayed then Hidden (with
  /// RewardReceived between them for a rewarded one watched to the end), or by DisplayFailed.
  virtual void Show(AdFormat format, const std::string& adUnitId) = 0;

  /// Creates and loads the unit's banner, hidden, at a position with a background colour.
  virtual void CreateBanner(const std::string& adUnitId, AdBannerPosition position, glm::vec4 background) = 0;
  virtual void ShowBanner(const std::string& adUnitId, AdBannerPosition position) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;
};

/// How the desktop simulation answers.
struct DesktopAdsSettings {
  enum class Watch {
    /// Displayed, then after the watch time the reward (rewarded only) and Hidden.
    ToTheEnd,
    /// Displayed, then Hidden after the watch time without a reward.
    ClosedEarly,
    /// DisplayFailed with DisplayError instead of Displayed.
    FailsToDisplay,
  };

  /// Seconds of real time from a request to its answer (at least one frame always passes).
  float InitializeSeconds = 0.1f;
  float LoadSeconds = 0.5f;
  float RewardedWatchSeconds = 5.0f;
  float InterstitialWatchSeconds = 2.0f;
  /// When set, every load fails with this error.
  std::optional<AdServiceError> LoadError;
  Watch RewardedWatch = Watch::ToTheEnd;
  Watch InterstitialWatch = Watch::ToTheEnd;
  AdServiceError DisplayError{AdErrorCode::Unspecified, "Simulated display failure", {}};
  AdReward Reward{"coins", 1};
  std::string NetworkName = "DesktopSimulation";
};

/// No advertisement reaches a desktop: this one plays them out on the clock of the current world.
/// Answers arrive in the Assets phase of a later frame once their time (real seconds) has passed;
/// nothing goes to a network. When the world it runs in ends, unanswered requests move to the
/// next world that asks for something and start their time again there.
class DesktopAds : public IAds {
 public:
  explicit DesktopAds(DesktopAdsSettings settings = {});
  ~DesktopAds() override;

  void SetSettings(DesktopAdsSettings settings) { settings_ = std::move(settings); }
  const DesktopAdsSettings& Settings() const { return settings_; }

  void Initialize(const std::string& serviceKey) override;
  bool IsInitialized() const override { return initialized_; }
  void SetHasUserConsent(bool consent) override { consent_ = consent; }
  void ShowMediationDebugger() override;
  void Load(AdFormat format, const std::string& adUnitId) override;
  bool IsReady(AdFormat format, const std::string& adUnitId) const override;
  void Show(AdFormat format, const std::string& adUnitId) override;
  void CreateBanner(const std::string& adUnitId, AdBannerPosition position, glm::vec4 background) override;
  void ShowBanner(const std::string& adUnitId, AdBannerPosition position) override;
  void HideBanner(const std::string& adUnitId) override;

  std::optional<bool> Consent() const { return consent_; }
  /// The banner units on screen.
  std::vector<std::string> VisibleBanners() const;
  /// Requests not answered yet.
  size_t PendingCount() const;

 private:
  struct Pending;
  struct Shared;

  enum class Step { Initialize, Load, LoadBanner, Display, FailDisplay, Finish };

  void Queue(Step step, AdFormat format, const std::string& unit, float seconds,
             std::optional<AdServiceError> error = std::nullopt);
  void Pump(double now, uint64_t frame);
  void Answer(const Pending& pending);
  AdServiceInfo InfoFor(AdFormat format, const std::string& unit) const;
  DesktopAdsSettings::Watch WatchOf(AdFormat format) const;
  float WatchSecondsOf(AdFormat format) const;

  DesktopAdsSettings settings_;
  bool initializing_ = false;
  bool initialized_ = false;
  std::optional<bool> consent_;
  std::set<std::pair<AdFormat, std::string>> ready_;  // loaded and unused
  std::map<std::string, bool> banners_;               // unit -> visible
  std::optional<AdServiceInfo> onScreen_;
  std::shared_ptr<Shared> shared_;
};

/// Scripted service for tests: it records every call and answers only when the test says so.
class FakeAds : public IAds {
 public:
  struct Request {
    AdFormat Format = AdFormat::Rewarded;
    std::string AdUnitId;
    friend bool operator==(const Request&, const Request&) = default;
  };

  void Initialize(const std::string& serviceKey) override;
  bool IsInitialized() const override { return initialized_; }
  void SetHasUserConsent(bool consent) override { consent_ = consent; }
  void ShowMediationDebugger() override { ++debuggerShown_; }
  void Load(AdFormat format, const std::string& adUnitId) override;
  bool IsReady(AdFormat format, const std::string& adUnitId) const override;
  /// Records the request and consumes the unit's advertisement; nothing is raised until the
  /// test scripts the answer (Display, Reward, Hide, FailDisplay).
  void Show(AdFormat format, const std::string& adUnitId) override;
  void CreateBanner(const std::string& adUnitId, AdBannerPosition position, glm::vec4 background) override;
  void ShowBanner(const std::string& adUnitId, AdBannerPosition position) override;
  void HideBanner(const std::string& adUnitId) override;

  // --- what was asked
  const std::vector<std::string>& InitializeKeys() const { return initializeKeys_; }
  std::optional<bool> Consent() const { return consent_; }
  int MediationDebuggerShown() const { return debuggerShown_; }
  const std::vector<Request>& Loads() const { return loads_; }
  const std::vector<Request>& Shows() const { return shows_; }
  /// Loads of one format.
  int LoadCount(AdFormat format) const;
  std::optional<std::string> VisibleBanner() const { return visibleBanner_; }
  std::optional<AdBannerPosition> BannerPosition() const { return bannerPosition_; }

  // --- answers
  /// Marks the service initialised and raises Initialized.
  void CompleteInitialize();
  /// Makes the format's advertisement ready (for the unit of its last load when none is given)
  /// and raises Loaded.
  void CompleteLoad(AdFormat format, std::optional<std::string> adUnitId = std::nullopt);
  /// Raises LoadFailed for the format's last load.
  void FailLoad(AdFormat format, AdServiceError error = {AdErrorCode::NoFill, "No fill", {}});
  /// Sets readiness without raising anything.
  void SetReady(AdFormat format, const std::string& adUnitId, bool ready);
  /// The advertisement last shown, until Hide or FailDisplay ends it.
  std::optional<Request> OnScreen() const { return onScreen_; }
  void Display();
  void Reward(AdReward reward = {"coins", 1});
  void Hide();
  void FailDisplay(AdServiceError error);
  /// Display, Reward (rewarded only), Hide.
  void WatchToEnd();
  /// Display, Hide.
  void CloseEarly();
  void PayRevenue(AdFormat format, const std::string& adUnitId, double revenue);

  /// Network name put in every AdServiceInfo.
  std::string NetworkName = "FakeNetwork";

 private:
  AdServiceInfo InfoFor(const Request& request) const;
  std::optional<Request> LastLoad(AdFormat format) const;

  bool initialized_ = false;
  std::optional<bool> consent_;
  int debuggerShown_ = 0;
  std::vector<std::string> initializeKeys_;
  std::vector<Request> loads_;
  std::vector<Request> shows_;
  std::vector<Request> ready_;
  std::optional<Request> onScreen_;
  std::optional<std::string> visibleBanner_;
  std::optional<AdBannerPosition> bannerPosition_;
};

}  // namespace engine
