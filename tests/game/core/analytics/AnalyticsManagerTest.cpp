/*
 * Drives AnalyticsManager through its static calls and through a real AdsManager, then reads what
 * reached the scripted analytics and attribution services. AnalyticsRig puts those services into
 * Platform, which is shared by the whole process, and takes them out again when it ends. Tests
 * with advertisements make the advertising manager ready, build the analytics manager and step one
 * frame before showing anything. Each recorded event has a Sent flag, which tells an event sent at
 * once from one still waiting for a batch. One test swaps in the desktop service to check the
 * written file.
 */
#include "game/core/analytics/AnalyticsManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/json/Json.h"
#include "engine/platform/Analytics.h"
#include "engine/platform/Attribution.h"
#include "engine/platform/Platform.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/ads/AdsTestRig.h"
#include "game/core/analytics/AnalyticsEvents.h"

namespace BrimlockAnalytics {
namespace {

using engine::AdFormat;
using engine::AnalyticsParams;

// Advertising and analytics managers over scripted services, built as the application builds
// them.
class AnalyticsRig {
 public:
  // The member initialisers have already run here, so the fakes exist before Platform gets them.
  AnalyticsRig() {
    engine::Platform::SetAnalytics(analytics);
    engine::Platform::SetAttribution(attribution);
  }
  // Platform lets go of the fakes before the members are destroyed, so the next test does not find
  // this rig's services.
  ~AnalyticsRig() {
    engine::Platform::SetAnalytics(nullptr);
    engine::Platform::SetAttribution(nullptr);
  }
  // A copy would share the fakes, and its destructor would clear the Platform services while the
  // first rig still needs them.
  AnalyticsRig(const AnalyticsRig&) = delete;
  AnalyticsRig& operator=(const AnalyticsRig&) = delete;

  // The object stays inactive until Settings is assigned, because activation starts the manager at
  // once: tests read the attribution state straight after this call, with no frame stepped.
  // Assigning the settings after SetActive(true) would let the start run without them.
  AnalyticsManager* MakeManager(std::shared_ptr<const AnalyticsSettings> settings = DefaultSettings()) {
    engine::GameObject* object = engine::GameObject::Create("Analytics");
    object->SetActive(false);
    AnalyticsManager* manager = AnalyticsManager::Build(*object);
    manager->Settings = std::move(settings);
    object->SetActive(true);
    return manager;
  }

  // The key only has to be non-empty, since with an empty one attribution is not started.
  static std::shared_ptr<const AnalyticsSettings> DefaultSettings() {
    auto settings = std::make_shared<AnalyticsSettings>();
    settings->AttributionDevKey = "dev-key";
    return settings;
  }

  // Only the advertisement events, as "name: ad_type placement connection result" lines.
  std::vector<std::string> AdEventLines() const {
    std::vector<std::string> lines;
    for (const auto& e : analytics->Events()) {
      // rfind with position 0 can match only at the start of the name, so this keeps names
      // beginning with "video_ads_" and passes over others such as ad_display_error.
      if (e.Name.rfind("video_ads_", 0) != 0) continue;
      std::string line = e.Name + ":";
      // Values are joined in the order the event holds them and without their keys, so an expected
      // line also fixes the parameter order.
      for (const auto& [key, value] : e.Params) line += " " + AnalyticsParams::ValueText(value);
      lines.push_back(line);
    }
    return lines;
  }

  // Declared first, so it is destroyed last and the world inside it outlives the two fakes.
  qvtest::AdsRig ads;
  std::shared_ptr<engine::FakeAnalytics> analytics = std::make_shared<engine::FakeAnalytics>();
  std::shared_ptr<engine::FakeAttribution> attribution = std::make_shared<engine::FakeAttribution>();
};

class AnalyticsManagerTest : public ::testing::Test {
 protected:
  AnalyticsRig rig;
  // Refers into rig, so it has to be declared after it.
  qvtest::TestWorld& world = rig.ads.world;
};

TEST_F(AnalyticsManagerTest, ReportsEveryAdvertisementFromTheAdvertisingManager) {
  rig.ads.MakeReadyManager();
  rig.MakeManager();
  world.Step();  // the subscription is made before the first frame
  engine::GameObject* screen = engine::GameObject::Create("Screen");

  // OK means the show was accepted; the available and started events are out by then or follow
  // while the fake plays the advertisement, and the watch event closes the sequence.
  ASSERT_EQ(Advorix::AdsManager::ShowInter(screen, nullptr, "inter"), Advorix::AdsManager::EResultCode::OK);
  rig.ads.ads->WatchToEnd();
  EXPECT_EQ(rig.AdEventLines(), (std::vector<std::string>{
                                    "video_ads_available: interstitial inter 1 available",
                                    "video_ads_started: interstitial inter 1 available",
                                    "video_ads_watch: interstitial inter 1 available",
                                }));

  // Drops the interstitial's three events, so that the lines read below belong to the rewarded
  // advertisement alone.
  rig.analytics->Clear();
  ASSERT_EQ(Advorix::AdsManager::ShowRewarded(screen, nullptr, "double_combat_reward"),
            Advorix::AdsManager::EResultCode::OK);
  // Closing before the end still yields a watch event, but with "canceled" as its result in place
  // of "available".
  rig.ads.ads->CloseEarly();
  ASSERT_FALSE(rig.AdEventLines().empty());
  EXPECT_EQ(rig.AdEventLines().back(), "video_ads_watch: rewarded double_combat_reward 1 canceled");
  for (const auto& e : rig.analytics->Events()) EXPECT_FALSE(e.Sent) << e.Name << " waits for the next batch";
}

TEST_F(AnalyticsManagerTest, ADisplayErrorIsReportedWithTheServicesAccount) {
  rig.ads.MakeReadyManager();
  rig.MakeManager();
  world.Step();
  engine::GameObject* screen = engine::GameObject::Create("Screen");
  // The second case leaves the texts empty to fix the replacements: an empty network becomes
  // "unknown", and an empty message or load failure text becomes "NULL". No key is dropped, so the
  // event has the same five parameters either way.
  const struct {
    engine::AdServiceError error;
    std::string network;
    std::string expected;
  } cases[] = {
      {{engine::AdErrorCode::FullscreenAdAlreadyShowing, "busy", "waterfall: none"},
       "NetA",
       R"({"network":"NetA","error_message":"busy","error_code":"FullscreenAdAlreadyShowing","ad_load_failure_info":"waterfall: none","placement":"revive"})"},
      {{engine::AdErrorCode::Unspecified, "", ""},
       "",
       R"({"network":"unknown","error_message":"NULL","error_code":"Unspecified","ad_load_failure_info":"NULL","placement":"revive"})"},
  };
  for (const auto& c : cases) {
    rig.analytics->Clear();
    // A rewarded advertisement has to be loaded on each pass, or ShowRewarded would not answer OK
    // and there would be no display to fail.
    rig.ads.ads->CompleteLoad(AdFormat::Rewarded);
    rig.ads.ads->NetworkName = c.network;
    ASSERT_EQ(Advorix::AdsManager::ShowRewarded(screen, nullptr, "revive"), Advorix::AdsManager::EResultCode::OK);
    rig.ads.ads->FailDisplay(c.error);
    const auto errors = rig.analytics->EventsNamed("ad_display_error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(engine::Dump(errors[0].Params.ToJson()), c.expected);
  }
}

TEST_F(AnalyticsManagerTest, ARewardedRequestWithNothingReadyReportsNothingUnlessOneIsRunning) {
  rig.ads.MakeReadyManager();
  rig.MakeManager();
  world.Step();
  // With no connection and the rewarded unit not ready, the request ends in NOT_LOADED. The two
  // frames stepped afterwards give a delayed report time to show up, and the check covers events
  // of any name, not just the advertisement ones.
  rig.ads.connectivity->SetAutomaticAnswer(engine::ConnectivityStatus::NoConnection);
  rig.ads.ads->SetReady(AdFormat::Rewarded, "rw-unit", false);
  engine::GameObject* screen = engine::GameObject::Create("Screen");
  EXPECT_EQ(Advorix::AdsManager::ShowRewarded(screen, nullptr, "revive"), Advorix::AdsManager::EResultCode::NOT_LOADED);
  world.StepFrames(2);
  EXPECT_TRUE(rig.analytics->Events().empty());
}

TEST_F(AnalyticsManagerTest, GameEventsGoOutAsTheyShould) {
  rig.MakeManager();
  AnalyticsEvents::SendUpgrade("SOFT");
  CombatAnalyticsInput input;
  input.Mode = QV::ECombatMode::QUICK_MATCH;
  AnalyticsEvents::SendCombat(true, input);
  // This upgrade comes after the combat event on purpose. Sending a combat event also sends
  // whatever is waiting, so only an upgrade queued later can still be found unsent.
  AnalyticsEvents::SendUpgrade(AnalyticsEvents::kUpgradeByAd);
  ASSERT_EQ(rig.analytics->EventNames(), (std::vector<std::string>{"upgrade", "combat_start", "upgrade"}));
  EXPECT_TRUE(rig.analytics->Events()[1].Sent) << "combat events are sent at once";
  EXPECT_FALSE(rig.analytics->Events()[2].Sent) << "an upgrade waits for the next batch";
  EXPECT_EQ(AnalyticsParams::ValueText(*rig.analytics->Events()[2].Params.Find("cost")), "ad");
}

TEST_F(AnalyticsManagerTest, EventsAreWrittenAsJsonLinesInTheDataFolder) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "qv-analytics-manager";
  // Lines left by an earlier run would spoil the count of two. A failed ASSERT returns before the
  // removal at the end of the test, so the folder is cleared here as well.
  std::filesystem::remove_all(folder);
  // Takes the place of the rig's fake, so the events go to a file and rig.analytics sees none of
  // them.
  engine::Platform::SetAnalytics(std::make_shared<engine::DesktopAnalytics>(folder));
  rig.MakeManager();
  AnalyticsEvents::SendUpgrade("SOFT");
  CombatAnalyticsInput input;
  input.Mode = QV::ECombatMode::ARCADE;
  input.ModeTotalBattles = 4.0f;
  input.TotalBattles = 9.0f;
  input.Arcade = CombatAnalyticsInput::ArcadePosition{1, 2, 3};
  // An end event adds the finished battle to both totals, so 4 and 9 are written as 5 and 10. With
  // an arcade position set, difficulty, chapter and combat are written and place and kills are
  // not.
  AnalyticsEvents::SendCombat(false, input);

  std::ifstream in(folder / engine::DesktopAnalytics::kFileName);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u) << "the combat event's send took the waiting upgrade with it";
  const engine::ParseResult upgrade = engine::ParseJson(lines[0]);
  const engine::ParseResult combat = engine::ParseJson(lines[1]);
  ASSERT_TRUE(upgrade.ok && combat.ok);
  EXPECT_EQ(upgrade.value["event"], "upgrade");
  EXPECT_EQ(engine::Dump(upgrade.value["params"]), R"({"cost":"SOFT"})");
  EXPECT_EQ(combat.value["event"], "combat_end");
  EXPECT_EQ(engine::Dump(combat.value["params"]),
            R"({"mode":"ARCADE","total_mode_battles":5,"total_battles":10,"difficulty":1,"chapter":2,"combat":3})");
  std::filesystem::remove_all(folder);
}

TEST_F(AnalyticsManagerTest, LogsEventsOnTheDeviceWhenAsked) {
  // The shared settings are const, so the flag is set on a copy.
  auto settings = std::make_shared<AnalyticsSettings>(*AnalyticsRig::DefaultSettings());
  settings->bLogEventsOnDevice = true;
  rig.MakeManager(settings);
  AnalyticsEvents::SendUpgrade("SOFT");
  EXPECT_NE(world.Log().Find("Event: upgrade and params: cost: SOFT\n"), nullptr);
  ASSERT_NE(world.Log().Find("Event: upgrade"), nullptr);
  // Find also accepts a partial text, so the whole message is compared here, with its closing line
  // break.
  EXPECT_EQ(world.Log().Find("Event: upgrade")->Message, "Event: upgrade and params: cost: SOFT\n");
}

TEST_F(AnalyticsManagerTest, MissingPiecesAreLoggedAndTheEventDropped) {
  // With no manager the static call logs an error and drops the event; it does not create a
  // manager, as Instance below does.
  AnalyticsManager::CustomEvent("upgrade", {}, false);
  EXPECT_EQ(world.Log().Count("[Brim Lock] Analytics Manager doesn't exist!", engine::LogLevel::Error), 1);

  // Asking for the instance creates an object with a manager that was never given its components.
  // Each of the two calls that follow then logs the component error once, which makes the count 2,
  // and neither sends anything.
  AnalyticsManager* bare = AnalyticsManager::Instance();
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->Owner().Name(), "AnalyticsManager");
  EXPECT_EQ(world.Log().Count("AnalyticsManager wasn't created yet!"), 1);
  AnalyticsManager::CustomEvent("upgrade", {}, false);
  AnalyticsManager::OnAdStarted(Advorix::AdInfo{});
  EXPECT_EQ(world.Log().Count("[Brim Lock] Analytics component wasn't initialized!", engine::LogLevel::Error), 2);
  EXPECT_TRUE(rig.analytics->Events().empty());
}

TEST_F(AnalyticsManagerTest, OneManagerAtATime) {
  AnalyticsManager* first = rig.MakeManager();
  // The second manager finds the first one in place, logs that and gives way. The objects are
  // counted after a frame, by which time the duplicate is gone, and the kept one must be the
  // first.
  rig.MakeManager();
  EXPECT_EQ(world.Log().Count("Already have Analytics on scene!"), 1);
  world.Step();
  EXPECT_EQ(world.World().FindObjectsOfType<AnalyticsManager>().size(), 1u);
  EXPECT_EQ(AnalyticsManager::Instance(), first);
  EXPECT_TRUE(first->Owner().IsKept());
  EXPECT_EQ(rig.attribution->StartCount(), 1) << "the second one started nothing";
}

TEST_F(AnalyticsManagerTest, StartsAttributionWithTheSettingsKey) {
  const struct {
    std::string key;
    bool debug;
    bool started;
  } cases[] = {{"dev-key", false, true}, {"dev-key", true, true}, {"", false, false}};
  for (const auto& c : cases) {
    // Each case gets a rig of its own, whose fakes replace the fixture's in Platform. Nothing a
    // previous case started or set can then be mistaken for this one's result, and the checks must
    // read caseRig, not rig.
    AnalyticsRig caseRig;
    auto settings = std::make_shared<AnalyticsSettings>();
    settings->AttributionDevKey = c.key;
    settings->bIsDebug = c.debug;
    caseRig.MakeManager(settings);
    EXPECT_EQ(caseRig.attribution->Started(), c.started) << c.key;
    EXPECT_EQ(caseRig.attribution->DevKey(), c.started ? c.key : "");
    EXPECT_EQ(caseRig.attribution->DebugLog(), c.debug);
  }
}

TEST_F(AnalyticsManagerTest, TheShippedSettingsAreLoadedBeforeAttributionStarts) {
  engine::AssetRegistry::Of(world.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
  engine::GameObject* object = engine::GameObject::Create("Analytics");
  // No settings are assigned and the object is active, so the manager has to load them from the
  // asset folder. That takes frames: attribution is not started right after Build and is two
  // frames later, with a key that came from the asset.
  AnalyticsManager::Build(*object);
  EXPECT_FALSE(rig.attribution->Started());
  world.StepFrames(2);
  EXPECT_TRUE(rig.attribution->Started());
  EXPECT_FALSE(rig.attribution->DevKey().empty());
}

TEST_F(AnalyticsManagerTest, TheUnusedPackageEventsStillWork) {
  AnalyticsManager* manager = rig.MakeManager();
  AnalyticsManager::RateUs(4);
  // The group becomes a user attribute, not an event, so rate_us is the only name in the list
  // checked next.
  AnalyticsManager::ABTestGroup("B");
  ASSERT_EQ(rig.analytics->EventNames(), std::vector<std::string>{"rate_us"});
  EXPECT_EQ(engine::Dump(rig.analytics->Events()[0].Params.ToJson()), R"({"rate_result":4})");
  EXPECT_EQ(rig.analytics->Attributes().at("ab_test_group"), "B");

  // These go to the attribution service and bypass the analytics one. Place and Kills are written
  // as strings, "2" and "5", while rate_result above is a JSON number.
  manager->AttributionComp->GameEnd(2, 5);
  manager->AttributionComp->OnRewardedShown("revive");
  ASSERT_EQ(rig.attribution->Events().size(), 2u);
  EXPECT_EQ(rig.attribution->Events()[0].first, "CombatEnd");
  EXPECT_EQ(engine::Dump(rig.attribution->Events()[0].second.ToJson()), R"({"Place":"2","Kills":"5"})");
  EXPECT_EQ(rig.attribution->Events()[1].first, "RV_finish");
}

}  // namespace
}  // namespace BrimlockAnalytics
