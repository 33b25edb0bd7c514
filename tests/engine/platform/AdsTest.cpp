/*
 * Exercises the desktop advertisement service, which answers requests with events once a
 * configured time has passed on the running world's clock. A recorder turns events into text
 * lines, so a test issues requests, advances a TestWorld and compares the sequence. Initialisation
 * comes first, then a load per format and unit, then a show that uses the load up; refusals arrive
 * as events too. Two further tests cover error code names and the service that Platform hands out.
 */
#include "engine/platform/Ads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Platform.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Writes every answer of a service as one line, so a test compares whole sequences.
struct AdsRecorder {
  std::vector<std::string> Lines;

  // The handlers capture this, so the recorder must stay at one address and exist for as long as
  // the service may raise events.
  explicit AdsRecorder(IAds& ads) {
    ads.Initialized.Add(this, "init", [this] { Lines.push_back("initialized"); });
    ads.Loaded.Add(this, "loaded", [this](const AdServiceInfo& info) {
      Lines.push_back(std::string("loaded ") + AdFormatName(info.Format) + " " + info.AdUnitId);
    });
    ads.LoadFailed.Add(this, "loadfail", [this](AdFormat format, const std::string& unit, const AdServiceError& e) {
      Lines.push_back(std::string("load failed ") + AdFormatName(format) + " " + unit + " " + AdErrorCodeName(e.Code));
    });
    ads.Displayed.Add(this, "displayed", [this](const AdServiceInfo& info) {
      Lines.push_back(std::string("displayed ") + AdFormatName(info.Format));
    });
    ads.DisplayFailed.Add(this, "dispfail", [this](const AdServiceInfo& info, const AdServiceError& e) {
      Lines.push_back(std::string("display failed ") + AdFormatName(info.Format) + " " + AdErrorCodeName(e.Code));
    });
    ads.Hidden.Add(this, "hidden", [this](const AdServiceInfo& info) {
      Lines.push_back(std::string("hidden ") + AdFormatName(info.Format));
    });
    // Leaves the format out; the line's place between displayed and hidden is what ties a reward
    // to its advertisement.
    ads.RewardReceived.Add(this, "reward", [this](const AdServiceInfo&, const AdReward& reward) {
      Lines.push_back("reward " + reward.Label + " " + std::to_string(reward.Amount));
    });
  }
};

// Tests stop just before and just after these times, for instance at 0.4 and 0.6 seconds around
// the 0.5 of initialisation.
DesktopAdsSettings QuickSettings() {
  DesktopAdsSettings settings;
  settings.InitializeSeconds = 0.5f;
  settings.LoadSeconds = 1.0f;
  settings.RewardedWatchSeconds = 5.0f;
  settings.InterstitialWatchSeconds = 2.0f;
  return settings;
}

class DesktopAdsTest : public ::testing::Test {
 protected:
  // Initialised, with one rewarded and one interstitial loaded.
  void Prepare() {
    // Advancing 0.6 passes the 0.5 seconds of initialisation, and one wait of 1.1 covers both
    // loads because they run side by side.
    ads.Initialize("key");
    world.AdvanceSeconds(0.6);
    ads.Load(AdFormat::Rewarded, "rw");
    ads.Load(AdFormat::Interstitial, "it");
    world.AdvanceSeconds(1.1);
    ASSERT_TRUE(ads.IsReady(AdFormat::Rewarded, "rw"));
    ASSERT_TRUE(ads.IsReady(AdFormat::Interstitial, "it"));
    recorder.Lines.clear();
  }

  qvtest::TestWorld world;
  DesktopAds ads{QuickSettings()};
  AdsRecorder recorder{ads};
};

// Two advances add up to just over each limit: 0.4 + 0.2 for 0.5, then 0.9 + 0.2 for 1.0. The
// load's time counts from its own call, not from initialisation.
TEST_F(DesktopAdsTest, AnswersOnlyOnALaterFrameOnceTheirTimeHasPassed) {
  ads.Initialize("key");
  EXPECT_TRUE(recorder.Lines.empty()) << "nothing is raised from inside a call";
  world.AdvanceSeconds(0.4);
  EXPECT_FALSE(ads.IsInitialized());
  world.AdvanceSeconds(0.2);
  EXPECT_TRUE(ads.IsInitialized());

  ads.Load(AdFormat::Rewarded, "rw");
  EXPECT_FALSE(ads.IsReady(AdFormat::Rewarded, "rw"));
  world.AdvanceSeconds(0.9);
  EXPECT_FALSE(ads.IsReady(AdFormat::Rewarded, "rw"));
  world.AdvanceSeconds(0.2);
  EXPECT_TRUE(ads.IsReady(AdFormat::Rewarded, "rw"));
  EXPECT_FALSE(ads.IsReady(AdFormat::Rewarded, "other")) << "readiness is per unit";
  EXPECT_EQ(recorder.Lines, (std::vector<std::string>{"initialized", "loaded rewarded rw"}));
}

TEST_F(DesktopAdsTest, PlaysEachConfiguredWatchOutcome) {
  using Watch = DesktopAdsSettings::Watch;
  // Closing early costs the reward and nothing else, so for an interstitial, which has none, both
  // watched outcomes give the same lines.
  const struct {
    AdFormat format;
    Watch watch;
    std::vector<std::string> lines;
  } cases[] = {
      {AdFormat::Rewarded, Watch::ToTheEnd, {"displayed rewarded", "reward coins 1", "hidden rewarded"}},
      {AdFormat::Rewarded, Watch::ClosedEarly, {"displayed rewarded", "hidden rewarded"}},
      {AdFormat::Rewarded, Watch::FailsToDisplay, {"display failed rewarded Unspecified"}},
      {AdFormat::Interstitial, Watch::ToTheEnd, {"displayed interstitial", "hidden interstitial"}},
      {AdFormat::Interstitial, Watch::ClosedEarly, {"displayed interstitial", "hidden interstitial"}},
      {AdFormat::Interstitial, Watch::FailsToDisplay, {"display failed interstitial Unspecified"}},
  };
  for (const auto& c : cases) {
    // A world, service and recorder per case, so no loaded advertisement or elapsed time carries
    // over.
    qvtest::TestWorld caseWorld;
    DesktopAdsSettings settings = QuickSettings();
    settings.RewardedWatch = c.watch;
    settings.InterstitialWatch = c.watch;
    DesktopAds desktop(settings);
    AdsRecorder lines(desktop);
    const std::string unit = c.format == AdFormat::Rewarded ? "rw" : "it";
    desktop.Initialize("key");
    caseWorld.AdvanceSeconds(0.6);
    desktop.Load(c.format, unit);
    caseWorld.AdvanceSeconds(1.1);
    lines.Lines.clear();

    desktop.Show(c.format, unit);
    EXPECT_FALSE(desktop.IsReady(c.format, unit)) << "showing uses the advertisement up";
    caseWorld.AdvanceSeconds(6.0);
    EXPECT_EQ(lines.Lines, c.lines) << AdFormatName(c.format) << " outcome " << static_cast<int>(c.watch);
  }
}

// After 4.9 seconds the advertisement is still showing; 4.9 + 0.2 = 5.1 ends it. The second check
// reads the last line alone, because the reward comes before it.
TEST_F(DesktopAdsTest, TheWatchTakesItsConfiguredTime) {
  Prepare();
  ads.Show(AdFormat::Rewarded, "rw");
  world.AdvanceSeconds(4.9);
  EXPECT_EQ(recorder.Lines, (std::vector<std::string>{"displayed rewarded"}));
  world.AdvanceSeconds(0.2);
  EXPECT_EQ(recorder.Lines.back(), "hidden rewarded");
}

TEST_F(DesktopAdsTest, RefusesWhatTheRealServiceRefuses) {
  // Before initialisation a load fails at once instead of never answering.
  ads.Load(AdFormat::Rewarded, "rw");
  // One frame is enough: a refusal waits for the next frame but not for the load time.
  world.Step();
  EXPECT_EQ(recorder.Lines, (std::vector<std::string>{"load failed rewarded rw NotInitialized"}));

  Prepare();
  ads.Show(AdFormat::Rewarded, "missing");
  world.Step();
  EXPECT_EQ(recorder.Lines, (std::vector<std::string>{"display failed rewarded FullscreenAdNotReady"}));

  recorder.Lines.clear();
  // Both shows are requested in the same frame. The second is refused because the first already
  // holds the screen, and the refusal is reported while the first is still playing.
  ads.Show(AdFormat::Rewarded, "rw");
  ads.Show(AdFormat::Interstitial, "it");
  world.AdvanceSeconds(6.0);
  EXPECT_EQ(recorder.Lines,
            (std::vector<std::string>{"displayed rewarded", "display failed interstitial FullscreenAdAlreadyShowing",
                                      "reward coins 1", "hidden rewarded"}))
      << "the refused one does not end the advertisement on screen";
  EXPECT_TRUE(ads.IsReady(AdFormat::Interstitial, "it")) << "a refused show does not use the advertisement up";
}

TEST_F(DesktopAdsTest, AConfiguredLoadErrorFailsEveryLoad) {
  DesktopAdsSettings settings = QuickSettings();
  settings.LoadError = AdServiceError{AdErrorCode::NoFill, "No fill", {}};
  ads.SetSettings(settings);
  ads.Initialize("key");
  world.AdvanceSeconds(0.6);
  // Loading after a completed initialisation makes the configured NoFill the reason for the
  // failure, not NotInitialized.
  ads.Load(AdFormat::Interstitial, "it");
  world.AdvanceSeconds(1.1);
  EXPECT_EQ(recorder.Lines, (std::vector<std::string>{"initialized", "load failed interstitial it NoFill"}));
  EXPECT_FALSE(ads.IsReady(AdFormat::Interstitial, "it"));
}

TEST_F(DesktopAdsTest, AnEmptyKeyStartsNothing) {
  ads.Initialize("");
  // Twice the configured 0.5 seconds, so an initialisation that had started would have answered by
  // now.
  world.AdvanceSeconds(1.0);
  EXPECT_FALSE(ads.IsInitialized());
  EXPECT_TRUE(recorder.Lines.empty());
  EXPECT_EQ(world.Log().Count("not initialised without a service key"), 1);
}

TEST_F(DesktopAdsTest, BannersShowAndHideByUnit) {
  Prepare();
  ads.CreateBanner("bn", AdBannerPosition::BottomCenter, glm::vec4(0.0f));
  // Creating a banner also loads it, with no call to Load.
  world.AdvanceSeconds(1.1);
  EXPECT_EQ(recorder.Lines, (std::vector<std::string>{"loaded banner bn"}));
  EXPECT_TRUE(ads.VisibleBanners().empty()) << "created hidden";
  // Showing and hiding take effect within the call, so no time passes between these checks.
  ads.ShowBanner("bn", AdBannerPosition::TopCenter);
  EXPECT_EQ(ads.VisibleBanners(), (std::vector<std::string>{"bn"}));
  ads.HideBanner("bn");
  EXPECT_TRUE(ads.VisibleBanners().empty());
}

TEST(DesktopAdsWorldTest, RequestsOfAnEndedWorldAreAnsweredInTheNextOne) {
  DesktopAds ads(QuickSettings());
  AdsRecorder recorder(ads);
  {
    // Ends 0.1 seconds into the 0.5 of initialisation, while the service outlives it with the
    // request still pending.
    qvtest::TestWorld first;
    ads.Initialize("key");
    first.AdvanceSeconds(0.1);
  }
  EXPECT_EQ(ads.PendingCount(), 1u);
  qvtest::TestWorld second;
  ads.SetHasUserConsent(true);  // asks for nothing: the request waits for a new one to attach
  second.AdvanceSeconds(1.0);
  EXPECT_TRUE(recorder.Lines.empty());
  // A new request attaches the service to the second world, and the clock starts here. After 0.4
  // seconds nothing is due; at 0.4 + 0.7 = 1.1 both the 0.5 of initialisation and the 1.0 of the
  // banner have passed, so the two waits run side by side.
  ads.CreateBanner("bn", AdBannerPosition::BottomCenter, glm::vec4(0.0f));
  second.AdvanceSeconds(0.4);
  EXPECT_TRUE(recorder.Lines.empty()) << "the carried-over initialisation restarts its time on the new world's clock";
  second.AdvanceSeconds(0.7);
  EXPECT_EQ(recorder.Lines, (std::vector<std::string>{"initialized", "loaded banner bn"}));
}

// Casting -23 and -5602 fixes the numeric values behind two names, and a value without a name
// comes out as its decimal digits.
TEST(AdErrorCodeTest, NamesTheKnownCodesAndNumbersTheRest) {
  const struct {
    AdErrorCode code;
    std::string name;
  } cases[] = {
      {AdErrorCode::NoFill, "NoFill"},
      {AdErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
      {AdErrorCode::DontKeepActivitiesEnabled, "DontKeepActivitiesEnabled"},
      {static_cast<AdErrorCode>(-23), "FullscreenAdAlreadyShowing"},
      {static_cast<AdErrorCode>(-5602), "DontKeepActivitiesEnabled"},
      {static_cast<AdErrorCode>(31337), "31337"},
  };
  for (const auto& c : cases) EXPECT_EQ(AdErrorCodeName(c.code), c.name);
}

TEST(PlatformAdsTest, HandsOutTheInstalledServiceAndFallsBackToTheDesktopOne) {
  auto fake = std::make_shared<FakeAds>();
  Platform::SetAds(fake);
  EXPECT_EQ(Platform::Ads(), fake);
  // Null brings back the desktop default, which also keeps the fake from staying installed for
  // later tests.
  Platform::SetAds(nullptr);
  EXPECT_NE(dynamic_cast<DesktopAds*>(Platform::Ads().get()), nullptr);
}

}  // namespace
}  // namespace engine
