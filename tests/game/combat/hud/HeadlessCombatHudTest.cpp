// The headless display answers the revive offer by policy a frame later, through the profile's
// real inventory and the scripted advertising service, and never charges for a revive the battle
// would refuse.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/Ads.h"
#include "engine/platform/Connectivity.h"
#include "engine/platform/Platform.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/core/ads/AdCustomSettings.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/profile/ProfileTestSupport.h"
#include "game/core/profile/User.h"
#include "support/CaseName.h"

namespace {

using Policy = QV::HeadlessCombatHud::ERevivePolicy;

// One row is a policy, the state of the battle and of the advertisement, and the result expected
// from them. With a start of 20, "pay_enough" at a price of 5 ends at 15, while the advertisement
// rows stay at 20 whether or not the revive is granted. bWatchToEnd is read only when an
// advertisement is actually on screen, so its value in the other rows has no effect.
struct ReviveCase {
  const char* Label;
  Policy RevivePolicy;
  int Price;         // HARD; the profile starts with 20
  bool bCanAccept;   // what the battle says when asked before anything is charged
  bool bAdReady;
  bool bWatchToEnd;  // the advertisement, when one shows
  bool bRevived;
  int HardAfter;
};

class HeadlessRevive : public qvtest::GameFixture, public testing::WithParamInterface<ReviveCase> {
 protected:
  // Both fakes are initialised before this body runs, although they are declared at the end of the
  // class. They go in before a test creates its instance or an AdsManager, so what is built later
  // finds the scripted services.
  HeadlessRevive() {
    engine::Platform::SetAds(ads);
    engine::Platform::SetConnectivity(connectivity);
  }
  // The platform services are static and outlive the fixture; clearing them keeps the next test
  // from meeting this test's fakes.
  ~HeadlessRevive() override {
    engine::Platform::SetAds(nullptr);
    engine::Platform::SetConnectivity(nullptr);
  }

  // Brings up an AdsManager with a rewarded advertisement either loaded or still pending. The
  // object is inactive while the component is added, so the settings are in place by the time it
  // is activated.
  void MakeAdsManager(bool bReady) {
    auto settings = std::make_shared<Advorix::AdCustomSettings>();
    settings->SDKKey = "test-key";
    settings->RewardedID = "rw-unit";
    settings->InterstitialID = "it-unit";
    engine::GameObject* object = engine::GameObject::Create("AdsManager");
    object->SetActive(false);
    auto* manager = object->AddComponent<Advorix::AdsManager>();
    manager->CustomSettings = settings;
    object->SetActive(true);
    // The fake finishes nothing by itself. Initialisation is completed first and then, for a ready
    // advertisement, the rewarded load; without that second call no load ever completes, which is
    // the "ad_none_ready" row.
    ads->CompleteInitialize();
    if (bReady) ads->CompleteLoad(engine::AdFormat::Rewarded);
  }

  std::shared_ptr<engine::FakeAds> ads = std::make_shared<engine::FakeAds>();
  std::shared_ptr<engine::FakeConnectivity> connectivity = std::make_shared<engine::FakeConnectivity>();
};

// Opens one offer, checks that nothing is answered at once, steps past the deferred answer and, if
// an advertisement came up, finishes it as the row says. Exactly one of the two callbacks must
// have run by the end.
TEST_P(HeadlessRevive, AnswersByPolicyThroughTheRealEconomy) {
  const ReviveCase& c = GetParam();
  MakeInstance()->Usr->BeginPlay();
  MakeAdsManager(c.bAdReady);
  tw_.Step();

  QV::HeadlessCombatHud hud;
  hud.RevivePolicy = c.RevivePolicy;
  int successes = 0;
  int exits = 0;
  QV::ReviveOffer offer;
  offer.Cost = HBPlugin::Item("Resource", "HARD", c.Price, 0);
  // The callbacks capture the row and the counters by reference, so these locals have to stay in
  // scope until the last frame is stepped. CanAccept stands for a battle that may already be over
  // when the answer is due.
  offer.CanAccept = [&] { return c.bCanAccept; };
  offer.OnSuccess = [&] { ++successes; };
  offer.OnExit = [&] { ++exits; };
  hud.ShowRevivePanel(std::move(offer));
  EXPECT_TRUE(hud.IsReviveOpen());
  EXPECT_EQ(successes + exits, 0) << "no answer in the frame the offer opens";
  // The answer comes a frame after opening; three frames leave a margin without tying the test to
  // the exact frame.
  tw_.StepFrames(3);
  // Rows that decline, pay or find no advertisement ready skip this block and must already be
  // answered by now.
  if (ads->OnScreen()) {
    if (c.bWatchToEnd) {
      ads->WatchToEnd();
    } else {
      ads->CloseEarly();
    }
    tw_.StepFrames(3);
  }
  EXPECT_EQ(successes, c.bRevived ? 1 : 0);
  EXPECT_EQ(exits, c.bRevived ? 0 : 1);
  EXPECT_FALSE(hud.IsReviveOpen());
  // The balance is read from the profile's inventory and not from the display, so a charge without
  // a revive, or a revive without its charge, fails here.
  EXPECT_EQ(Inv().GetUserItem("Resource", "HARD")->Amount, c.HardAfter);
}

// "pay_short" asks 50 of a balance of 20, so it exits with 20 untouched. "pay_after_the_end" could
// afford its 5 but is refused by CanAccept, which shows that the question comes before the charge.
INSTANTIATE_TEST_SUITE_P(
    Battle, HeadlessRevive,
    testing::Values(ReviveCase{"decline", Policy::Decline, 5, true, true, true, false, 20},
                    ReviveCase{"pay_enough", Policy::Pay, 5, true, false, false, true, 15},
                    ReviveCase{"pay_short", Policy::Pay, 50, true, false, false, false, 20},
                    ReviveCase{"pay_after_the_end", Policy::Pay, 5, false, false, false, false, 20},
                    ReviveCase{"ad_watched", Policy::Ad, 5, true, true, true, true, 20},
                    ReviveCase{"ad_closed_early", Policy::Ad, 5, true, true, false, false, 20},
                    ReviveCase{"ad_none_ready", Policy::Ad, 5, true, false, true, false, 20},
                    ReviveCase{"ad_after_the_end", Policy::Ad, 5, false, true, true, false, 20}),
    [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// A plain TEST_F may share the parameterised fixture as long as it never calls GetParam, which has
// no value here. The price of 5 is affordable, so a late answer would show both in the counter and
// as a balance of 15.
TEST_F(HeadlessRevive, AClosedOfferIsNeverAnswered) {
  MakeInstance()->Usr->BeginPlay();
  QV::HeadlessCombatHud hud;
  hud.RevivePolicy = Policy::Pay;
  int answers = 0;
  QV::ReviveOffer offer;
  offer.Cost = HBPlugin::Item("Resource", "HARD", 5, 0);
  offer.OnSuccess = [&] { ++answers; };
  offer.OnExit = [&] { ++answers; };
  hud.ShowRevivePanel(std::move(offer));
  // Closed in the same frame it opened, while the answer is still due.
  hud.CloseRevivePanel();
  tw_.StepFrames(3);
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(Inv().GetUserItem("Resource", "HARD")->Amount, 20);
}

TEST_F(HeadlessRevive, ADisplayGoneBeforeItsAnswerAnswersNothing) {
  MakeInstance()->Usr->BeginPlay();
  // Held by pointer so that the display can be destroyed in the middle of the test, with its
  // answer still due; the frames stepped afterwards must neither call back nor charge.
  auto hud = std::make_unique<QV::HeadlessCombatHud>();
  hud->RevivePolicy = Policy::Pay;
  int answers = 0;
  QV::ReviveOffer offer;
  offer.Cost = HBPlugin::Item("Resource", "HARD", 5, 0);
  offer.OnSuccess = [&] { ++answers; };
  offer.OnExit = [&] { ++answers; };
  hud->ShowRevivePanel(std::move(offer));
  hud.reset();
  tw_.StepFrames(3);
  EXPECT_EQ(answers, 0);
  EXPECT_EQ(Inv().GetUserItem("Resource", "HARD")->Amount, 20);
}

// The words are matched exactly and by case: "pay" is accepted, while "Pay", the empty string and
// an unknown word are refused and leave the result at Decline.
TEST(HeadlessRevivePolicy, ParsesTheRunnerWords) {
  struct Case {
    const char* Text;
    bool bOk;
    Policy Expected;
  };
  const Case cases[] = {{"decline", true, Policy::Decline}, {"pay", true, Policy::Pay},
                        {"ad", true, Policy::Ad},           {"Pay", false, Policy::Decline},
                        {"", false, Policy::Decline},       {"watch", false, Policy::Decline}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // Set anew for each row, so a policy parsed earlier cannot pass for this row's result.
    Policy out = Policy::Decline;
    EXPECT_EQ(QV::HeadlessCombatHud::ParseRevivePolicy(c.Text, out), c.bOk);
    EXPECT_EQ(out, c.Expected);
  }
}

}  // namespace

namespace {

using SkillPolicy = QV::HeadlessCombatHud::ESkillOfferPolicy;

// HardAfter is 20 less the price when bought, and 20 otherwise.
struct SkillOfferCase {
  const char* Label;
  SkillPolicy OfferPolicy;
  int Price;  // HARD; the profile starts with 20
  bool bBought;
  int HardAfter;
};

// Needs no advertising fakes, because the policies tried here are Decline and Pay.
class HeadlessSkillOffer : public qvtest::GameFixture, public testing::WithParamInterface<SkillOfferCase> {};

TEST_P(HeadlessSkillOffer, AnswersOnceByPolicyThroughTheRealInventory) {
  const SkillOfferCase& c = GetParam();
  MakeInstance()->Usr->BeginPlay();
  tw_.Step();
  QV::HeadlessCombatHud hud;
  hud.SkillOfferPolicy = c.OfferPolicy;
  int successes = 0;
  int exits = 0;
  QV::SkillOffer offer;
  offer.SkillsLeft = 5;
  offer.Cost = HBPlugin::Item("Resource", "HARD", c.Price, 0);
  offer.OnSuccess = [&] { ++successes; };
  offer.OnExit = [&] { ++exits; };
  hud.ShowSkillOffer(std::move(offer));
  // No frame is stepped after the offer: unlike a revive, a skill offer is answered inside
  // ShowSkillOffer itself.
  EXPECT_EQ(successes, c.bBought ? 1 : 0);
  EXPECT_EQ(exits, c.bBought ? 0 : 1);
  // A declined or unaffordable offer still counts as offered; the second counter moves only with a
  // purchase.
  EXPECT_EQ(hud.SkillOffers, 1);
  EXPECT_EQ(hud.SkillOffersBought, c.bBought ? 1 : 0);
  EXPECT_EQ(Inv().GetUserItem("Resource", "HARD")->Amount, c.HardAfter);
}

// The rows sit around the limit: a price of 20 takes the whole balance and leaves 0, while 25 is
// refused and leaves 20.
INSTANTIATE_TEST_SUITE_P(Battle, HeadlessSkillOffer,
                         testing::Values(SkillOfferCase{"decline", SkillPolicy::Decline, 5, false, 20},
                                         SkillOfferCase{"pay_enough", SkillPolicy::Pay, 5, true, 15},
                                         SkillOfferCase{"pay_all_there_is", SkillPolicy::Pay, 20, true, 0},
                                         SkillOfferCase{"pay_short", SkillPolicy::Pay, 25, false, 20}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

}  // namespace
