// What the executable sets up before its first scene (RegisterGame) and what the loading scene
// starts: the templates, the advertising and analytics managers over the desktop services, and
// events reaching the data folder's analytics file.

#include "game/core/app/GameRegistration.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "framework/utils/Utils.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/analytics/AnalyticsManager.h"
#include "game/core/app/LoadingScene.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/mechvisual/Mech.h"
#include "game/core/templates/MechPartTemplates.h"
#include "game/core/templates/MechVisualTemplate.h"
#include "support/TestWorld.h"

namespace {

using Advorix::AdsManager;
using Code = Advorix::AdsManager::EResultCode;

/// The desktop services on a data folder of the test's own; the connection check is scripted so
/// nothing goes to a network.
class PlatformScope {
 public:
  // The process id keeps test programs running side by side apart, and the counter keeps scopes
  // within one process apart, so no two of them share an analytics file.
  explicit PlatformScope(engine::DesktopAdsSettings ads = {})
      : folder_(std::filesystem::temp_directory_path() /
                ("qv_registration_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++))) {
    std::filesystem::create_directories(folder_);
    // The analytics service below is made without a folder, and its file is later read from
    // folder_, so the data folder is set before the service is created.
    engine::Platform::SetDataFolder(folder_);
    engine::Platform::SetAds(std::make_shared<engine::DesktopAds>(std::move(ads)));
    engine::Platform::SetAnalytics(std::make_shared<engine::DesktopAnalytics>());
    engine::Platform::SetConnectivity(std::make_shared<engine::FakeConnectivity>());
  }
  // The services are released before their folder is deleted. The error_code overload reports a
  // failed removal instead of throwing, since an exception leaving a destructor would end the
  // program.
  ~PlatformScope() {
    engine::Platform::SetAds(nullptr);
    engine::Platform::SetAnalytics(nullptr);
    engine::Platform::SetConnectivity(nullptr);
    engine::Platform::SetDataFolder({});
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  PlatformScope(const PlatformScope&) = delete;
  PlatformScope& operator=(const PlatformScope&) = delete;

  /// Every line of the analytics file; empty when there is none.
  std::vector<std::string> AnalyticsLines() const {
    std::vector<std::string> lines;
    std::ifstream in(folder_ / engine::DesktopAnalytics::kFileName);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  // Shared by all scopes of the process and raised once for each one built, while folder_ is being
  // initialised.
  static inline int counter_ = 0;
  std::filesystem::path folder_;
};

/// The executable's start: RegisterGame, then the loading scene, stepped until start-up is done.
class GameStart {
 public:
  // Only registers; no scene is loaded until Launch. That lets a test look at what exists before
  // the first scene. The asset root is set first so that the shipped assets can be found.
  explicit GameStart(qvtest::TestWorld& tw) : tw_(tw) {
    engine::AssetRegistry::Of(tw_.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
    QV::RegisterGame(tw_.World());
  }
  // The three managers are reached through static calls and may outlast the scene, so each is
  // destroyed here to keep it from the next test. Exist is asked first because a test may never
  // have launched. Tests declare this object after the world and the platform, so it is destroyed
  // while both are still there.
  ~GameStart() {
    if (QV::QVGameInstance::Exist()) QV::QVGameInstance::Destroy(true);
    if (AdsManager::Exist()) AdsManager::Destroy(true);
    if (BrimlockAnalytics::AnalyticsManager::Exist()) BrimlockAnalytics::AnalyticsManager::Destroy(true);
  }
  GameStart(const GameStart&) = delete;
  GameStart& operator=(const GameStart&) = delete;

  bool Launch() {
    if (!tw_.World().LoadScene(QV::kLoadingScene)) return false;
    return tw_.StepUntil([] { return QV::QVGameInstance::Exist() && QV::QVGameInstance::I()->IsStartedUp(); }, 1200);
  }

 private:
  qvtest::TestWorld& tw_;
};

TEST(GameRegistrationTest, TheTemplatesAndTheFirstSceneAreThereBeforeAnyScene) {
  qvtest::TestWorld tw;
  GameStart start(tw);
  const engine::AssetRegistry& assets = engine::AssetRegistry::Of(tw.World());
  EXPECT_TRUE(tw.World().HasScene(QV::kLoadingScene));
  EXPECT_TRUE(assets.HasTemplate(HBPlugin::Utils::ConfigsTemplateAddress)) << "a battle started on its own needs it";
  EXPECT_TRUE(assets.HasTemplate(QV::kMechVisualAddress));
  // An empty table would let the loop below pass without checking a single part.
  ASSERT_FALSE(QV::MechPartTemplateTable().empty());
  for (const QV::MechPartTemplateEntry& entry : QV::MechPartTemplateTable()) {
    const std::string address = Davud::Mech::GetPartAddress(entry.Kind, entry.VisualID);
    EXPECT_TRUE(assets.HasTemplate(address)) << address;
  }
}

TEST(GameRegistrationTest, AStartCreatesBothManagersAndAnEventReachesTheAnalyticsFile) {
  PlatformScope platform;
  qvtest::TestWorld tw;
  // Before the start there is no advertising manager, and the request is answered with ERROR.
  EXPECT_EQ(AdsManager::ShowRewarded(nullptr, nullptr, "before_start"), Code::ERROR);
  GameStart start(tw);
  ASSERT_TRUE(start.Launch()) << "the start-up never finished";
  ASSERT_TRUE(AdsManager::Exist());
  ASSERT_TRUE(BrimlockAnalytics::AnalyticsManager::Exist());
  EXPECT_TRUE(tw.Log().Contains("[Brim Lock] Metrics initialized"));
  EXPECT_FALSE(tw.Log().Contains("Analytics Manager doesn't exist"));

  // Goes through the game's own entry point, so the whole way from the game instance through the
  // manager to the file is covered. Finding exactly one line also shows that start-up wrote no
  // event itself.
  QV::QVGameInstance::SendCombatAnalytics(true, QV::ECombatMode::ARCADE, nullptr, 0);
  const std::vector<std::string> lines = platform.AnalyticsLines();
  ASSERT_EQ(lines.size(), 1u) << "the combat events are sent at once";
  EXPECT_NE(lines[0].find(R"("event":"combat_start")"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(R"("mode":"ARCADE")"), std::string::npos) << lines[0];
  EXPECT_FALSE(tw.Log().Contains("Analytics Manager doesn't exist"));
}

// One service set-up with both things a caller learns: the immediate answer to the request and the
// later result of the completion. The two are separate, as an advertisement closed early is
// answered with OK and then completes with false.
struct AdCase {
  const char* Label;
  engine::DesktopAdsSettings Service;
  bool bRewarded;
  Code Answer;
  /// What the caller's completion receives; none when it is never called.
  std::optional<bool> Completion;
};

// Starts from the default settings and applies one change, so a case states only what differs and
// can be written as a single expression. The parameter is a plain function pointer, so the lambdas
// passed in cannot capture anything.
engine::DesktopAdsSettings Desktop(void (*change)(engine::DesktopAdsSettings&)) {
  engine::DesktopAdsSettings settings;
  change(settings);
  return settings;
}

class StartedAdsTest : public testing::TestWithParam<AdCase> {};

TEST_P(StartedAdsTest, ARequestAnswersAsTheDesktopServiceSays) {
  const AdCase& c = GetParam();
  // The case's settings are in the service before the game starts, because loading begins during
  // start-up. The scope is declared first and therefore outlives both the world and the managers.
  PlatformScope platform(c.Service);
  qvtest::TestWorld tw;
  GameStart start(tw);
  ASSERT_TRUE(start.Launch());
  // The service initialises and loads on the world's clock.
  tw.AdvanceSeconds(2.0);

  engine::GameObject* requester = engine::GameObject::Create("Requester");
  // A list and not a single flag, so that a completion called twice fails the comparison as surely
  // as one with the wrong value.
  std::vector<bool> completions;
  const auto done = [&completions](bool result) { completions.push_back(result); };
  const Code answer = c.bRewarded ? AdsManager::ShowRewarded(requester, done, "test_rewarded")
                                  : AdsManager::ShowInter(requester, done, "test_inter");
  EXPECT_EQ(answer, c.Answer);
  // Gives the advertisement time to run to its end and report back. In the case answered with
  // NOT_LOADED the same wait shows that no late call arrives.
  tw.AdvanceSeconds(8.0);
  // The optional holds a bool, so this asks whether a call is expected at all; an expected false
  // still takes this branch.
  if (c.Completion) {
    EXPECT_EQ(completions, std::vector<bool>{*c.Completion});
  } else {
    EXPECT_TRUE(completions.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, StartedAdsTest,
    testing::Values(
        AdCase{"RewardedWatchedToTheEnd", {}, true, Code::OK, true},
        AdCase{"RewardedClosedEarly",
               Desktop([](engine::DesktopAdsSettings& s) { s.RewardedWatch = engine::DesktopAdsSettings::Watch::ClosedEarly; }),
               true, Code::OK, false},
        AdCase{"NothingEverLoads",
               Desktop([](engine::DesktopAdsSettings& s) {
                 // With each load failing there is nothing to show: the answer is NOT_LOADED and
                 // the completion is never called.
                 s.LoadError = engine::AdServiceError{engine::AdErrorCode::NoFill, "No fill", {}};
               }),
               true, Code::NOT_LOADED, std::nullopt},
        AdCase{"InterstitialDismissed", {}, false, Code::OK, true}),
    [](const testing::TestParamInfo<AdCase>& param) { return std::string(param.param.Label); });

}  // namespace
