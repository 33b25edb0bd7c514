/*
 * Drives the advertising manager through fake advertising and connectivity services and checks its
 * result codes, completions, event reports, load retries, cooldown, banners and settings. The
 * usual path is to wake a manager, finish the service's start and its loads, make a request
 * through a static call, and then script how the advertisement ends. The requester's completion
 * comes out of that scripted ending, not out of the request itself. Tables that need a fresh
 * manager for each case build a second rig inside the loop.
 */
#include "game/core/ads/AdsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/ads/AdCustomSettings.h"
#include "game/core/ads/AdsTestRig.h"

namespace Advorix {
namespace {

using engine::AdErrorCode;
using engine::AdFormat;
using engine::AdServiceError;
using Code = AdsManager::EResultCode;

// Every completion a requester received, and the manager's reports in order.
struct Requester {
  // Created together with the Requester, so the tests declare one after the rig whose world it is
  // meant to live in.
  engine::GameObject* Object = engine::GameObject::Create("Screen");
  std::vector<bool> Completions;

  AdsManager::Callback Callback() {
    // The lambda captures this, so the Requester has to exist until the advertisement it asked for
    // has ended.
    return [this](bool success) { Completions.push_back(success); };
  }
};

struct Reports {
  std::vector<std::string> Lines;

  // The handlers capture this and write into Lines, so the Reports must still exist whenever the
  // manager raises one of these events. All five share one list, which lets a test compare the
  // order of different events and not just their number.
  void Watch(AdsManager& manager) {
    manager.OnAdAvailable.Add(this, "available", [this](const AdInfo& i) { Lines.push_back("available " + Text(i)); });
    manager.OnAdStarted.Add(this, "started", [this](const AdInfo& i) { Lines.push_back("started " + Text(i)); });
    manager.OnAdShown.Add(this, "shown", [this](const AdInfo& i) { Lines.push_back("shown " + Text(i)); });
    manager.OnAdDisplayError.Add(this, "error",
                                 [this](const engine::AdServiceInfo&, const AdServiceError& e, const AdInfo& i) {
                                   Lines.push_back("error " + engine::AdErrorCodeName(e.Code) + " " + Text(i));
                                 });
    manager.OnRewardLost.Add(this, "lost", [this](const AdInfo& i) { Lines.push_back("lost " + Text(i)); });
  }
  // Joins placement, kind, connection and availability, with the kind as its enum number. A
  // rewarded request for "revive" that was watched reads "revive/0/net/watched"; interstitials
  // carry 1 and banners 2.
  static std::string Text(const AdInfo& i) {
    return i.Placement + "/" + std::to_string(static_cast<int>(i.AdType)) + "/" + (i.HasInternet ? "net" : "nonet") +
           "/" + i.Availability;
  }
};

class AdsManagerTest : public ::testing::Test {
 protected:
  qvtest::AdsRig rig;
  // Bound to the fixture's own rig, so it must stay declared after rig. It does not follow the
  // caseRig that some tests build.
  engine::FakeAds& ads = *rig.ads;
};

TEST_F(AdsManagerTest, EveryOperationAnswersSafelyWithoutAManager) {
  Requester screen;
  EXPECT_EQ(AdsManager::ShowRewarded(screen.Object, screen.Callback(), "revive"), Code::ERROR);
  EXPECT_EQ(AdsManager::ShowInter(screen.Object, screen.Callback(), "inter"), Code::ERROR);
  EXPECT_EQ(AdsManager::ShowInterForced(screen.Object, screen.Callback(), "inter"), Code::ERROR);
  // Taken before the calls below, so the count of 3 stands for the three requests above, one error
  // each. They must report the missing manager and not create one, which is what Instance() does.
  EXPECT_EQ(rig.world.Log().Count("[Brim Lock] Ads Manager doesn't exist!", engine::LogLevel::Error), 3);
  EXPECT_FALSE(AdsManager::HasLoadedAd(EAdType::REWARDED));
  EXPECT_FALSE(AdsManager::IsCooldownElapsed());
  // The time left is -1 and not zero when there is no manager, in step with the elapsed check
  // above answering false.
  EXPECT_EQ(AdsManager::CooldownLeft(), -1.0f);
  EXPECT_FALSE(AdsManager::ShowRewardedWithSubstitution(screen.Object, screen.Callback(), "revive"));
  EXPECT_TRUE(screen.Completions.empty());
}

TEST_F(AdsManagerTest, ResultCodes) {
  struct Case {
    const char* name;
    bool rewarded;
    bool rewardedReady;
    bool interReady;
    bool intersOn;
    bool busy;  // another advertisement in progress
    Code expected;
  };
  const Case cases[] = {
      {"rewarded ready", true, true, true, true, false, Code::OK},
      {"rewarded missing", true, false, true, true, false, Code::NOT_LOADED},
      {"rewarded while another runs", true, true, true, true, true, Code::ERROR},
      {"inter ready", false, true, true, true, false, Code::OK},
      {"inter missing", false, true, false, true, false, Code::NOT_LOADED},
      {"inters switched off", false, true, true, false, false, Code::ADS_FREE},
      {"inter while another runs", false, true, true, true, true, Code::ERROR},
  };
  for (const Case& c : cases) {
    // The constructor puts this rig's services into Platform in place of the fixture's, and the
    // destructor sets both to null instead of putting the fixture's back. Code after the loop
    // therefore can't count on the fixture's services being in use.
    qvtest::AdsRig caseRig;
    AdsManager* manager = caseRig.MakeReadyManager();
    manager->bIntersOn = c.intersOn;
    Requester screen;
    if (c.busy) {
      // Nothing ends this first interstitial, so it is still running when the request under test
      // arrives. Both kinds are set ready afterwards in the busy cases, so the expected ERROR
      // comes from the running advertisement and not from an empty stock.
      ASSERT_EQ(AdsManager::ShowInterForced(screen.Object, screen.Callback(), "first"), Code::OK);
      caseRig.ads->CompleteLoad(AdFormat::Interstitial);
    }
    caseRig.ads->SetReady(AdFormat::Rewarded, "rw-unit", c.rewardedReady);
    caseRig.ads->SetReady(AdFormat::Interstitial, "it-unit", c.interReady);
    // Counted after the busy set-up, whose own show would otherwise be taken for one made by the
    // request under test.
    const size_t showsBefore = caseRig.ads->Shows().size();
    const Code code = c.rewarded ? AdsManager::ShowRewarded(screen.Object, screen.Callback(), "revive")
                                 : AdsManager::ShowInter(screen.Object, screen.Callback(), "inter");
    EXPECT_EQ(code, c.expected) << c.name;
    EXPECT_EQ(caseRig.ads->Shows().size(), showsBefore + (code == Code::OK ? 1u : 0u)) << c.name;
    // A rewarded request with nothing ready probes the connection; nothing else does.
    const bool probes = c.rewarded && !c.rewardedReady;
    EXPECT_EQ(caseRig.connectivity->CheckCount(), probes ? 1 : 0) << c.name;
    EXPECT_TRUE(screen.Completions.empty()) << c.name << ": nothing completes inside the request";
  }
}

TEST_F(AdsManagerTest, TheProbeAsksTheSettingsHostWithAThreeSecondTimeOut) {
  rig.MakeReadyManager();
  ads.SetReady(AdFormat::Rewarded, "rw-unit", false);
  Requester screen;
  AdsManager::ShowRewarded(screen.Object, screen.Callback(), "revive");
  // No frame passes between the two requests, so the first probe is still open when the second one
  // comes and must not be joined by another. The host and port checked below are those of
  // TestAdSettings.
  AdsManager::ShowRewarded(screen.Object, screen.Callback(), "revive");
  ASSERT_EQ(rig.connectivity->CheckCount(), 1) << "one probe at a time";
  EXPECT_EQ(rig.connectivity->Requests()[0].Target.Host, "probe.example");
  EXPECT_EQ(rig.connectivity->Requests()[0].Target.Port, 8080);
  EXPECT_FLOAT_EQ(rig.connectivity->Requests()[0].TimeoutSeconds, 3.0f);
}

// The cooldown runs on real seconds from the end of the last advertisement; "30 seconds or
// less" holds it back, 31 does not.
TEST_F(AdsManagerTest, InterstitialCooldown) {
  const struct {
    int cooldown;
    float waited;
    Code expected;
  } cases[] = {
      {30, 0.0f, Code::ON_COOLDOWN}, {30, 29.5f, Code::ON_COOLDOWN}, {30, 30.0f, Code::ON_COOLDOWN},
      {30, 30.5f, Code::OK},         {30, 31.0f, Code::OK},          {10, 10.5f, Code::OK},
      {0, 0.0f, Code::OK},  // below one second there is no cooldown
  };
  // The 30.0 case takes 60 half-second steps and must still be refused, while 30.5 takes 61 and
  // passes, which pins the limit to "more than", not "at least".
  for (const auto& c : cases) {
    qvtest::AdsRig caseRig;
    caseRig.MakeReadyManager(c.cooldown);
    Requester screen;
    ASSERT_EQ(AdsManager::ShowInter(screen.Object, screen.Callback(), "inter"), Code::OK)
        << "right after start-up the first interstitial is not held back";
    // The end of the advertisement starts the cooldown. The load after it puts a new interstitial
    // in stock, so that the cooldown alone can hold back the second request.
    caseRig.ads->WatchToEnd();
    caseRig.ads->CompleteLoad(AdFormat::Interstitial);
    // Half-second steps add up exactly, so 30.0 means 30.0.
    for (float t = 0.0f; t < c.waited; t += 0.5f) caseRig.world.Step(0.5f);
    // HasLoadedAd takes the cooldown into account for interstitials: one is loaded in each case
    // here, yet the answer is false while the cooldown holds. It is asked before ShowInter, which
    // would use that interstitial up.
    EXPECT_EQ(AdsManager::HasLoadedAd(EAdType::INTER), c.expected == Code::OK)
        << "cooldown " << c.cooldown << " after " << c.waited << " s";
    EXPECT_EQ(AdsManager::ShowInter(screen.Object, screen.Callback(), "inter"), c.expected)
        << "cooldown " << c.cooldown << " after " << c.waited << " s";
  }
}

TEST_F(AdsManagerTest, ARewardedAdvertisementRestartsTheInterstitialCooldownToo) {
  rig.MakeReadyManager();
  Requester screen;
  ASSERT_EQ(AdsManager::ShowRewarded(screen.Object, screen.Callback(), "revive"), Code::OK);
  // If the cooldown ran from the start of the rewarded advertisement, these 40 seconds would use
  // up its 30 and the next request would pass. ON_COOLDOWN and about 30 seconds left show that it
  // runs from the end.
  rig.world.AdvanceSeconds(40.0);  // long past the cooldown while it plays
  ads.WatchToEnd();
  EXPECT_EQ(AdsManager::ShowInter(screen.Object, screen.Callback(), "inter"), Code::ON_COOLDOWN);
  EXPECT_NEAR(AdsManager::CooldownLeft(), 30.0f, 0.01f);
  rig.world.AdvanceSeconds(31.0);
  EXPECT_EQ(AdsManager::ShowInter(screen.Object, screen.Callback(), "inter"), Code::OK);
}

// How a rewarded advertisement ends, and what its requester hears (exactly once).
TEST_F(AdsManagerTest, RewardedCompletionRules) {
  struct Case {
    const char* name;
    void (*script)(engine::FakeAds&);
    std::vector<bool> completions;
    size_t shows;
    std::string lastReport;
  };
  const Case cases[] = {
      {"watched to the end", [](engine::FakeAds& a) { a.WatchToEnd(); }, {true}, 1, "shown revive/0/net/watched"},
      {"closed early", [](engine::FakeAds& a) { a.CloseEarly(); }, {false}, 1, "shown revive/0/net/canceled"},
      {"reward reported without a display report",
       [](engine::FakeAds& a) {
         a.Reward();
         a.Hide();
       },
       {true},
       1,
       "shown revive/0/net/watched"},
      {"another full-screen one is up: not retried",
       [](engine::FakeAds& a) {
         // Another rewarded advertisement is ready, so a show count of 1 proves that the error
         // code stopped the retry and not an empty stock. The next case is arranged the same way.
         a.SetReady(AdFormat::Rewarded, "rw-unit", true);
         a.FailDisplay({AdErrorCode::FullscreenAdAlreadyShowing, "busy", {}});
       },
       {false},
       1,
       "shown revive/0/net/canceled"},
      {"activities are not kept: not retried",
       [](engine::FakeAds& a) {
         a.SetReady(AdFormat::Rewarded, "rw-unit", true);
         a.FailDisplay({AdErrorCode::DontKeepActivitiesEnabled, "no activities", {}});
       },
       {false},
       1,
       "shown revive/0/net/canceled"},
      {"other failure with another one ready: shown again",
       [](engine::FakeAds& a) {
         // The second advertisement must be ready before the failure is reported. No frame passes
         // before WatchToEnd, so the manager has to show it again while it handles the failure;
         // the script then ends that second show.
         a.SetReady(AdFormat::Rewarded, "rw-unit", true);
         a.FailDisplay({AdErrorCode::Unspecified, "glitch", {}});
         a.WatchToEnd();
       },
       {true},
       2,
       "shown revive/0/net/watched"},
      {"other failure with nothing ready",
       [](engine::FakeAds& a) {
         // Nothing was made ready again after the first show, so the retry has nothing to use and
         // the request ends with false.
         a.FailDisplay({AdErrorCode::Unspecified, "glitch", {}});
       },
       {false},
       1,
       "shown revive/0/net/canceled"},
  };
  for (const Case& c : cases) {
    qvtest::AdsRig caseRig;
    AdsManager* manager = caseRig.MakeReadyManager();
    Reports reports;
    reports.Watch(*manager);
    Requester screen;
    ASSERT_EQ(AdsManager::ShowRewarded(screen.Object, screen.Callback(), "revive"), Code::OK) << c.name;
    c.script(*caseRig.ads);
    // Late or repeated reports of the service must not complete it again.
    const engine::AdServiceInfo stray{AdFormat::Rewarded, "rw-unit", {}, 0.0};
    // After a case such as "closed early", this late reward must not add a true to the false
    // already delivered. The whole list of completions is compared below, so a repeated one fails
    // just as a wrong one does.
    caseRig.ads->RewardReceived.Raise(stray, engine::AdReward{});
    caseRig.ads->Hidden.Raise(stray);
    // Gives a completion put off to a later frame the time to arrive before the list is checked.
    caseRig.world.StepFrames(3);
    EXPECT_EQ(screen.Completions, c.completions) << c.name;
    EXPECT_EQ(caseRig.ads->Shows().size(), c.shows) << c.name;
    ASSERT_FALSE(reports.Lines.empty());
    EXPECT_EQ(reports.Lines.back(), c.lastReport) << c.name;
    // The manager must be idle again, with neither an advertisement in progress nor a completion
    // still owed.
    EXPECT_FALSE(manager->CurrentAdInfo.has_value()) << c.name;
    EXPECT_FALSE(manager->CallbackPending) << c.name;
  }
}

TEST_F(AdsManagerTest, RetriedRewardedIsReportedAsWaited) {
  AdsManager* manager = rig.MakeReadyManager();
  Reports reports;
  reports.Watch(*manager);
  Requester screen;
  AdsManager::ShowRewarded(screen.Object, screen.Callback(), "revive");
  ads.SetReady(AdFormat::Rewarded, "rw-unit", true);
  ads.FailDisplay({AdErrorCode::Unspecified, "glitch", {}});
  ads.WatchToEnd();
  // The retry adds a second "available" line, now marked "waited", but no second "started" line.
  // The last line then replaces the availability with "watched", so the wait can be read from the
  // middle of the list and not from its end.
  EXPECT_EQ(reports.Lines, (std::vector<std::string>{
                               "available revive/0/net/available",
                               "started revive/0/net/available",
                               "error Unspecified revive/0/net/available",
                               "available revive/0/net/waited",
                               "shown revive/0/net/watched",
                           }));
}

TEST_F(AdsManagerTest, InterstitialCompletionRules) {
  struct Case {
    const char* name;
    void (*script)(engine::FakeAds&);
    std::vector<bool> completions;
    size_t shows;
    std::string lastReport;
  };
  // Unlike a rewarded advertisement, an interstitial keeps its availability in the last report:
  // "available", or "waited" after a retry. A failed show still ends with a "shown" line, so it is
  // the false completion that tells the requester nothing was displayed.
  const Case cases[] = {
      {"dismissed", [](engine::FakeAds& a) { a.WatchToEnd(); }, {true}, 1, "shown inter/1/net/available"},
      // Nothing was shown, so the completion says so.
      {"failed to show, nothing to retry with",
       [](engine::FakeAds& a) {
         a.FailDisplay({AdErrorCode::Unspecified, "x", {}});
       },
       {false},
       1,
       "shown inter/1/net/available"},
      {"failed to show, busy screen",
       [](engine::FakeAds& a) {
         // Ready again, so that the single show is down to the error code and not to a lack of
         // stock.
         a.SetReady(AdFormat::Interstitial, "it-unit", true);
         a.FailDisplay({AdErrorCode::FullscreenAdAlreadyShowing, "busy", {}});
       },
       {false},
       1,
       "shown inter/1/net/available"},
      {"failed to show, shown again and dismissed",
       [](engine::FakeAds& a) {
         a.SetReady(AdFormat::Interstitial, "it-unit", true);
         a.FailDisplay({AdErrorCode::Unspecified, "x", {}});
         a.WatchToEnd();
       },
       {true},
       2,
       "shown inter/1/net/waited"},
  };
  for (const Case& c : cases) {
    qvtest::AdsRig caseRig;
    AdsManager* manager = caseRig.MakeReadyManager();
    Reports reports;
    reports.Watch(*manager);
    Requester screen;
    ASSERT_EQ(AdsManager::ShowInter(screen.Object, screen.Callback(), "inter"), Code::OK) << c.name;
    c.script(*caseRig.ads);
    // A repeated end report, which arrives when the request is already finished. It must neither
    // add a completion nor change the last report.
    caseRig.ads->Hidden.Raise(engine::AdServiceInfo{AdFormat::Interstitial, "it-unit", {}, 0.0});
    EXPECT_EQ(screen.Completions, c.completions) << c.name;
    EXPECT_EQ(caseRig.ads->Shows().size(), c.shows) << c.name;
    EXPECT_EQ(reports.Lines.back(), c.lastReport) << c.name;
    EXPECT_FALSE(manager->CurrentAdInfo.has_value()) << c.name;
  }
}

TEST_F(AdsManagerTest, ADestroyedRequesterHearsNothingAndTheLostRewardIsReported) {
  AdsManager* manager = rig.MakeReadyManager();
  Reports reports;
  reports.Watch(*manager);
  bool called = false;
  engine::GameObject* panel = engine::GameObject::Create("RevivePanel");
  ASSERT_EQ(AdsManager::ShowRewarded(
                panel, [&called](bool) { called = true; }, "revive"),
            Code::OK);
  // The panel is gone before the advertisement ends, so the manager finds out at completion time
  // that its requester no longer exists. It must then skip the callback, which belongs to the
  // destroyed panel's request.
  engine::DestroyImmediate(panel);
  ads.WatchToEnd();
  EXPECT_FALSE(called);
  EXPECT_EQ(rig.world.Log().Count("[Brim Lock] Ads Instigator was destroyed or nulled", engine::LogLevel::Error), 1);
  // The last line is "lost" and not "shown": the advertisement was watched and the reward earned,
  // but nobody was left to receive it.
  EXPECT_EQ(reports.Lines.back(), "lost revive/0/net/watched");

  // The manager is free for the next request.
  ads.CompleteLoad(AdFormat::Rewarded);
  Requester screen;
  EXPECT_EQ(AdsManager::ShowRewarded(screen.Object, screen.Callback(), "double_combat_reward"), Code::OK);
  ads.CloseEarly();
  EXPECT_EQ(screen.Completions, std::vector<bool>{false});
  EXPECT_EQ(reports.Lines.back(), "shown double_combat_reward/0/net/canceled") << "nothing is lost when closed early";
}

TEST_F(AdsManagerTest, ACallbackMayAskForTheNextAdvertisement) {
  rig.MakeReadyManager();
  Requester screen;
  // Keeps the code that the nested request received; nullopt would mean the callback did not run.
  std::optional<Code> fromCallback;
  ASSERT_EQ(
      AdsManager::ShowRewarded(
          screen.Object, [&](bool) { fromCallback = AdsManager::ShowInter(screen.Object, screen.Callback(), "inter"); },
          "revive"),
      Code::OK);
  ads.WatchToEnd();
  EXPECT_EQ(fromCallback, Code::ON_COOLDOWN) << "the cooldown restarted before the callback ran";

  // The second round nests a rewarded request, which the interstitial cooldown does not hold back.
  // OK therefore shows that the manager lets go of the finished advertisement before it runs the
  // callback; otherwise the answer would be ERROR.
  std::optional<Code> rewardedAgain;
  ads.CompleteLoad(AdFormat::Rewarded);
  ASSERT_EQ(AdsManager::ShowRewarded(
                screen.Object,
                [&](bool) {
                  // The outer show has used up the advertisement loaded before it, so the nested
                  // request needs a new one in stock.
                  ads.CompleteLoad(AdFormat::Rewarded);
                  rewardedAgain = AdsManager::ShowRewarded(screen.Object, screen.Callback(), "revive");
                },
                "revive"),
            Code::OK);
  ads.CloseEarly();
  EXPECT_EQ(rewardedAgain, Code::OK) << "the finished advertisement no longer counts as in progress";
  ads.WatchToEnd();
  // The outer callbacks write nothing to the screen, and the nested interstitial was refused, so
  // this one true belongs to the nested rewarded advertisement.
  EXPECT_EQ(screen.Completions, std::vector<bool>{true});
}

TEST_F(AdsManagerTest, FailedLoadsAreRetriedEveryThreeSeconds) {
  rig.MakeManager();
  ads.CompleteInitialize();
  ASSERT_EQ(ads.LoadCount(AdFormat::Rewarded), 1);
  ASSERT_EQ(ads.LoadCount(AdFormat::Interstitial), 1);
  // Each round fails the latest load and looks 2.9 and 3.1 seconds later. For attempt 2 the count
  // is still 1 at the first look and 2 at the second, so the retry falls between the two.
  for (int attempt = 2; attempt <= 4; ++attempt) {
    ads.FailLoad(AdFormat::Rewarded);
    rig.world.AdvanceSeconds(2.9);
    EXPECT_EQ(ads.LoadCount(AdFormat::Rewarded), attempt - 1);
    rig.world.AdvanceSeconds(0.2);
    EXPECT_EQ(ads.LoadCount(AdFormat::Rewarded), attempt);
  }
  EXPECT_EQ(ads.LoadCount(AdFormat::Interstitial), 1) << "each kind retries on its own";
  EXPECT_EQ(ads.Loads().back(), (engine::FakeAds::Request{AdFormat::Rewarded, "rw-unit"}));
}

TEST_F(AdsManagerTest, StartsTheServiceWithItsKeyAndConsentAndLoadsTheSwitchedOnKinds) {
  AdsManager* manager = rig.MakeManager();
  EXPECT_EQ(ads.InitializeKeys(), std::vector<std::string>{"test-key"});
  EXPECT_FALSE(AdsManager::HasLoadedAd(EAdType::REWARDED)) << "nothing is ready before the service is";
  int newRewarded = 0;
  // Added before the service is ready, so that the first rewarded load is counted too.
  manager->OnNewRewardedLoaded.Add(this, "new", [&newRewarded] { ++newRewarded; });
  ads.CompleteInitialize();
  EXPECT_EQ(ads.Consent(), true);
  // The comparison fixes the order as well as the content. The banner is in the list because
  // TestAdSettings switches banners on.
  EXPECT_EQ(ads.Loads(),
            (std::vector<engine::FakeAds::Request>{
                {AdFormat::Banner, "bn-unit"}, {AdFormat::Rewarded, "rw-unit"}, {AdFormat::Interstitial, "it-unit"}}));
  ads.CompleteLoad(AdFormat::Interstitial);
  EXPECT_EQ(newRewarded, 0) << "an interstitial is not news for the rewarded listeners";
  ads.CompleteLoad(AdFormat::Rewarded);
  EXPECT_EQ(newRewarded, 1);
  EXPECT_TRUE(AdsManager::HasLoadedAd(EAdType::REWARDED));
  EXPECT_FALSE(AdsManager::HasLoadedAd(EAdType::BANNER));
  // Logged by the HasLoadedAd call just above, which turns banners down with false whatever is
  // loaded.
  EXPECT_EQ(rig.world.Log().Count("[Brim Lock] Can't use this for banners!"), 1);
}

TEST_F(AdsManagerTest, MissingKeyOrUnitsLeaveAdvertisementsUnavailable) {
  // TestAdSettings hands out const settings, so the test works on a copy whose fields it can
  // clear.
  auto noKey = std::make_shared<AdCustomSettings>(*qvtest::TestAdSettings());
  noKey->SDKKey.clear();
  rig.MakeManager(noKey);
  EXPECT_EQ(rig.world.Log().Count("[Brimlock] Cant init SDK with a null SDK key!", engine::LogLevel::Error), 1);
  EXPECT_TRUE(ads.InitializeKeys().empty());
  // The first manager has to go before the next one is made, or the new one would be treated as a
  // duplicate.
  AdsManager::Destroy(true);

  auto noUnits = std::make_shared<AdCustomSettings>(*qvtest::TestAdSettings());
  noUnits->RewardedID.clear();
  noUnits->InterstitialID.clear();
  rig.MakeManager(noUnits);
  ads.CompleteInitialize();
  EXPECT_EQ(rig.world.Log().Count("[Brimlock] Rewarded ID in Settings is Empty!"), 1);
  EXPECT_EQ(rig.world.Log().Count("[Brimlock] Interstitial ID in Settings is Empty!"), 1);
  EXPECT_EQ(ads.LoadCount(AdFormat::Rewarded), 0);
  Requester screen;
  // Without a unit ID no load was requested, so the request finds an empty stock: it answers
  // NOT_LOADED and not ERROR, since a manager does exist.
  EXPECT_EQ(AdsManager::ShowRewarded(screen.Object, screen.Callback(), "revive"), Code::NOT_LOADED);
}

TEST_F(AdsManagerTest, OneManagerAtATimeAndInstanceCreatesOneWhenMissing) {
  // No manager was made beforehand, so Instance() has to create one, with its own object, and log
  // that it did.
  AdsManager* created = AdsManager::Instance();
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Owner().Name(), "AdsManager");
  EXPECT_EQ(rig.world.Log().Count("[Brim Lock] AdsManager wasn't created yet!"), 1);
  EXPECT_TRUE(created->Owner().IsKept()) << "kept across scene loads";

  rig.MakeManager();
  EXPECT_EQ(rig.world.Log().Count("[Brim Lock] Two AdsManagers at the same time!", engine::LogLevel::Error), 1);
  // The duplicate has to be gone after one frame, so the managers are counted after this step. The
  // survivor must be the first one, since other code may already hold a pointer to it.
  rig.world.Step();
  EXPECT_EQ(AdsManager::Instance(), created);
  EXPECT_EQ(rig.world.World().FindObjectsOfType<AdsManager>().size(), 1u);
}

TEST_F(AdsManagerTest, WithNoConnectionTheRunningAdvertisementIsReportedNotAvailable) {
  AdsManager* manager = rig.MakeReadyManager();
  Reports reports;
  reports.Watch(*manager);
  rig.connectivity->SetAutomaticAnswer(engine::ConnectivityStatus::NoConnection);
  Requester screen;
  ASSERT_EQ(AdsManager::ShowInter(screen.Object, screen.Callback(), "inter"), Code::OK);
  ads.SetReady(AdFormat::Rewarded, "rw-unit", false);
  // The interstitial is still running, yet the answer is NOT_LOADED and not ERROR: an empty stock
  // is noticed before the advertisement in progress. This path also starts the probe.
  EXPECT_EQ(AdsManager::ShowRewarded(screen.Object, screen.Callback(), "revive"), Code::NOT_LOADED);
  rig.world.StepFrames(2);
  // The probe's answer is reported against the running interstitial, not against the rewarded
  // request that set it off and was refused.
  EXPECT_EQ(reports.Lines.back(), "available inter/1/nonet/not_available");
  EXPECT_EQ(rig.world.Log().Count("[Brim Lock] Some problem with connection.", engine::LogLevel::Warning), 1);
  EXPECT_FALSE(manager->bHasInternet);

  ads.WatchToEnd();
  ads.CompleteLoad(AdFormat::Rewarded);
  // A loaded advertisement is still shown while bHasInternet is false; here the flag just changes
  // "net" to "nonet" in the report.
  ASSERT_EQ(AdsManager::ShowRewarded(screen.Object, screen.Callback(), "revive"), Code::OK);
  EXPECT_EQ(reports.Lines.back(), "started revive/0/nonet/available") << "later reports carry the probe's answer";
}

TEST_F(AdsManagerTest, SubstitutionsTryTheOtherKind) {
  rig.MakeReadyManager();
  Requester screen;
  ads.SetReady(AdFormat::Rewarded, "rw-unit", false);
  EXPECT_TRUE(AdsManager::ShowRewardedWithSubstitution(screen.Object, screen.Callback(), "speed_up"));
  ASSERT_EQ(ads.Shows().size(), 1u);
  EXPECT_EQ(ads.Shows()[0].Format, AdFormat::Interstitial);
  AdsManager* manager = AdsManager::Instance();
  // The substitute's placement gets a suffix for the kind that really runs: "speed_up" becomes
  // "speed_up_i" for an interstitial, and further down "inter" becomes "inter_r" for a rewarded
  // one.
  EXPECT_EQ(manager->CurrentAdInfo->Placement, "speed_up_i");
  ads.WatchToEnd();

  ads.SetReady(AdFormat::Rewarded, "rw-unit", true);
  ads.SetReady(AdFormat::Interstitial, "it-unit", false);
  // Takes the interstitial cooldown out of play, so the missing interstitial is the reason for the
  // substitution.
  rig.world.AdvanceSeconds(31.0);
  EXPECT_TRUE(AdsManager::ShowInterWithSubstitution(screen.Object, screen.Callback(), "inter"));
  EXPECT_EQ(manager->CurrentAdInfo->Placement, "inter_r");
  ads.WatchToEnd();
  // The requester hears the end of the substitute as if it were the kind it had asked for, once
  // for each request.
  EXPECT_EQ(screen.Completions, (std::vector<bool>{true, true}));

  EXPECT_FALSE(AdsManager::ShowRewardedWithSubstitution(nullptr, screen.Callback(), "speed_up"));
}

TEST_F(AdsManagerTest, BannersFollowTheSwitches) {
  AdsManager* manager = rig.MakeReadyManager();
  Reports reports;
  reports.Watch(*manager);
  ads.CompleteLoad(AdFormat::Banner);
  // A banner reports "available" and "started" as soon as its load completes, without a request
  // from a screen.
  EXPECT_EQ(reports.Lines,
            (std::vector<std::string>{"available banner/2/net/available", "started banner/2/net/available"}));
  AdsManager::ToggleBanner(true, engine::AdBannerPosition::TopCenter);
  EXPECT_EQ(ads.VisibleBanner(), "bn-unit");
  // Hides the banner and switches interstitials off as well, which is why the request at the end
  // answers ADS_FREE although an interstitial is loaded.
  AdsManager::CancelAllAds();
  EXPECT_FALSE(ads.VisibleBanner().has_value());
  AdsManager::ToggleBanner(true, engine::AdBannerPosition::TopCenter);
  EXPECT_FALSE(ads.VisibleBanner().has_value()) << "banners stay off once cancelled";
  Requester screen;
  EXPECT_EQ(AdsManager::ShowInter(screen.Object, screen.Callback(), "inter"), Code::ADS_FREE);
}

class AdSettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the name of the running test, so the tests of this fixture don't write
    // into each other's files. It is removed first in case an earlier run ended before TearDown.
    root = std::filesystem::path(::testing::TempDir()) /
           ("qv-ad-settings-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "config/platform");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  qvtest::AdsRig rig;
  std::filesystem::path root;
};

TEST_F(AdSettingsFileTest, TheShippedSettingsStartTheService) {
  // Has to come before MakeManager: with null settings the manager loads them through the
  // registry, so the root must already point at the shipped assets.
  engine::AssetRegistry::Of(rig.world.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
  AdsManager* manager = rig.MakeManager(nullptr);
  EXPECT_TRUE(rig.ads->InitializeKeys().empty()) << "the settings arrive on a later frame";
  rig.world.StepFrames(2);
  ASSERT_EQ(rig.ads->InitializeKeys().size(), 1u);
  // The shipped values are checked for being present and not for their content, so they can change
  // without breaking the test.
  EXPECT_FALSE(rig.ads->InitializeKeys()[0].empty());
  ASSERT_TRUE(manager->CustomSettings);
  EXPECT_FALSE(manager->CustomSettings->RewardedID.empty());
  EXPECT_FALSE(manager->CustomSettings->ConnectionProbeHost.empty());
  rig.ads->CompleteInitialize();
  EXPECT_EQ(rig.ads->LoadCount(AdFormat::Rewarded), 1);
}

TEST_F(AdSettingsFileTest, ABadFileIsReportedWithItsFieldAndLeavesAdsUnavailable) {
  // Each text breaks one field: a number in place of a string, a port above 65535, the highest
  // there is, and a string in place of a switch.
  const struct {
    const char* text;
    const char* field;
  } cases[] = {
      {R"({"SDKKey": 12})", "SDKKey"},
      {R"({"SDKKey": "k", "ConnectionProbePort": 70000})", "ConnectionProbePort"},
      {R"({"bUseRewardeds": "yes"})", "bUseRewardeds"},
  };
  for (const auto& c : cases) {
    qvtest::AdsRig caseRig;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the registry reads it. Opening it again truncates it, which clears the text of the
    // previous case.
    std::ofstream(root / "config/platform/AdCustomSettings.json") << c.text;
    engine::AssetRegistry::Of(caseRig.world.World()).SetRoot(root);
    caseRig.MakeManager(nullptr);
    caseRig.world.StepFrames(2);
    const engine::LogEntry* error = caseRig.world.Log().Find("couldn't be read");
    ASSERT_NE(error, nullptr) << c.text;
    EXPECT_NE(error->Message.find(c.field), std::string::npos) << error->Message;
    EXPECT_NE(error->Message.find("AdCustomSettings.json"), std::string::npos) << error->Message;
    // This also holds for the port case, whose SDKKey is valid: one bad field discards the whole
    // file, so the key doesn't reach the service.
    EXPECT_EQ(caseRig.world.Log().Count("[Brimlock] Cant init SDK with a null SDK key!"), 1) << c.text;
    EXPECT_TRUE(caseRig.ads->InitializeKeys().empty());
  }
}

}  // namespace
}  // namespace Advorix
