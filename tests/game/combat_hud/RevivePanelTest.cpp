/*
 * Tests the revive offer end to end: taps on its pay, advertisement and close buttons, its
 * countdown, and the price it charges. ReviveRig installs scripted platform services, builds the
 * HUD and an advertisement manager over them, and hands the panel a wallet it can read back. A
 * typical test opens an offer, answers it through the UI driver, moves the fake clock on and then
 * checks the revive and exit counters, the balance and the labels. Those counters belong to the
 * rig and carry over between offers, so later expectations in a test are running totals.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Ads.h"
#include "engine/platform/Connectivity.h"
#include "engine/platform/Platform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/ads/AdCustomSettings.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/profile/Inventory.h"
#include "game/combat_hud/RevivePanel.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using qvtest::HudPath;

const std::string kPay = HudPath("RevivePanel/Inner/Pay");
const std::string kAds = HudPath("RevivePanel/Inner/Ads");
const std::string kClose = HudPath("RevivePanel/Inner/Close");
const std::string kTimer = HudPath("RevivePanel/Inner/Timer");

/// The HUD with scripted advertising, a wallet of hard currency and counted answers.
class ReviveRig {
 public:
  std::shared_ptr<engine::FakeAds> Ads = std::make_shared<engine::FakeAds>();
  std::shared_ptr<engine::FakeConnectivity> Net = std::make_shared<engine::FakeConnectivity>();
  // Declared before Wallet, so default member destruction would free the wallet first while the
  // panel still points at it. The destructor resets this by hand for that reason.
  std::unique_ptr<qvtest::HudRig> Rig;
  std::unique_ptr<QV::Inventory> Wallet = QV::Inventory::New();
  QV::RevivePanel* Panel = nullptr;
  int Revives = 0;
  int Exits = 0;

  // The fakes go in first, so the HUD and the advertisement manager are built with them already in
  // place. An amount of 0 or less leaves the wallet empty.
  explicit ReviveRig(int hard) {
    engine::Platform::SetAds(Ads);
    engine::Platform::SetConnectivity(Net);
    Rig = std::make_unique<qvtest::HudRig>();
    engine::GameObject* object = engine::GameObject::Create("AdsManager");
    // The object stays inactive while the component is added and its settings are filled in, so
    // the manager already has its identifiers when the object is activated.
    object->SetActive(false);
    auto* manager = object->AddComponent<Advorix::AdsManager>();
    auto settings = std::make_shared<Advorix::AdCustomSettings>();
    settings->SDKKey = "key";
    settings->RewardedID = "rw";
    settings->InterstitialID = "it";
    manager->CustomSettings = settings;
    object->SetActive(true);
    // Initialization completes before the loads. Both formats end up ready, because one test shows
    // an interstitial and the others rewarded advertisements.
    Ads->CompleteInitialize();
    Ads->CompleteLoad(engine::AdFormat::Rewarded);
    Ads->CompleteLoad(engine::AdFormat::Interstitial);
    if (hard > 0) Wallet->Add(HBPlugin::Item("Resource", "HARD", hard), true);
    Panel = Rig->UI->RevivePanelRef.Get();
    // The panel gets a plain pointer; the rig keeps ownership and must outlive the panel's use of
    // it.
    Panel->Wallet = Wallet.get();
  }
  ~ReviveRig() {
    // The HUD goes down while the wallet and both fakes still exist, and only then are the
    // platform's pointers cleared.
    Rig.reset();
    engine::Platform::SetAds(nullptr);
    engine::Platform::SetConnectivity(nullptr);
  }

  /// Opens an offer at the battle's price of 10 and waits until it takes taps.
  void Offer() {
    // The base price is 10 on every call, so a higher price on the label comes from what the HUD
    // remembers of earlier paid revives.
    Rig->UI->ShowRevivePanel(
        HBPlugin::Item("Resource", "HARD", 10), [this] { ++Revives; }, [this] { ++Exits; });
    Rig->tw.AdvanceSeconds(0.6);
  }
  /// Lets a closing offer finish.
  void Settle() { Rig->tw.AdvanceSeconds(0.8); }
  int Hard() const {
    // The item lookup can return null, which counts here as a balance of 0.
    const HBPlugin::Item* hard = Wallet->AllItems.Get("Resource", "HARD");
    return hard != nullptr ? hard->Amount : 0;
  }
  engine::UiDriver& Driver() { return Rig->Driver; }
};

// Prices of 10, 20 and 40 add up to 70, so the balance goes 100, 90, 70, 30 and the third offer
// can still be paid.
TEST(RevivePanelTest, EachPaidReviveDoublesThePriceForTheNextOfferOfTheBattle) {
  ReviveRig r(100);
  int paid = 0;
  for (const int price : {10, 20, 40}) {
    SCOPED_TRACE(price);
    r.Offer();
    EXPECT_FALSE(r.Rig->UI->OverlayGroup->Interactable()) << "the controls hide during the offer";
    EXPECT_EQ(r.Driver().Label(kPay), std::to_string(price));
    EXPECT_EQ(r.Driver().Label(HudPath("RevivePanel/Inner/Owned")), "SID_YOU_HAVE" + std::to_string(100 - paid));
    ASSERT_TRUE(r.Driver().Press(kPay)) << r.Driver().CanPress(kPay);
    paid += price;
    EXPECT_EQ(r.Hard(), 100 - paid);
    r.Settle();
    EXPECT_FALSE(r.Driver().Find(HudPath("RevivePanel"))->ActiveSelf()) << "kept, deactivated";
    EXPECT_TRUE(r.Rig->UI->OverlayGroup->Interactable()) << "the controls are back";
  }
  EXPECT_EQ(r.Revives, 3);
  EXPECT_EQ(r.Exits, 0);
}

TEST(RevivePanelTest, APlayerShortOfThePriceSeesItRedAndCannotPay) {
  ReviveRig r(5);
  r.Offer();
  EXPECT_EQ(r.Driver().CanPress(kPay).Status, engine::PressStatus::NotInteractable);
  const engine::Text* price = r.Driver().Find(kPay + "/Label")->GetComponent<engine::Text>();
  EXPECT_EQ(price->Color(), glm::vec4(1, 0, 0, 1));
  EXPECT_TRUE(r.Driver().CanPress(kClose));
  ASSERT_TRUE(r.Driver().Press(kClose));
  r.Settle();
  EXPECT_EQ(r.Exits, 1);
  EXPECT_EQ(r.Hard(), 5);
}

// Calls ShowRevivePanel directly, because Offer would advance 0.6 seconds before the first label
// and colour could be read.
TEST(RevivePanelTest, WithoutATapTheCountdownRunsFromEightToZeroAndExitsOnce) {
  ReviveRig r(100);
  r.Rig->UI->ShowRevivePanel(
      HBPlugin::Item("Resource", "HARD", 10), [&r] { ++r.Revives; }, [&r] { ++r.Exits; });
  std::vector<std::string> shown{r.Driver().Label(kTimer)};
  std::vector<glm::vec4> colours{r.Panel->TimerLabel->Color()};
  // The 600 steps go on after the label reaches zero, so a second exit would show up in the
  // counter.
  for (int frame = 0; frame < 60 * 10; ++frame) {
    r.Rig->tw.Step();
    const std::string now = r.Panel->TimerLabel->GetText();
    // Only changes are recorded, and the colour is taken in the same step as its text, so both
    // lists line up entry by entry: 8, 7, 6 use colour 2; 5, 4, 3 use colour 1; 2, 1, 0 use colour
    // 0.
    if (now != shown.back()) {
      shown.push_back(now);
      colours.push_back(r.Panel->TimerLabel->Color());
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"8", "7", "6", "5", "4", "3", "2", "1", "0"}));
  const auto& c = r.Panel->TimerLabelColors;
  EXPECT_EQ(colours, (std::vector<glm::vec4>{c[2], c[2], c[2], c[1], c[1], c[1], c[0], c[0], c[0]}));
  EXPECT_EQ(r.Exits, 1);
  EXPECT_EQ(r.Revives, 0);
  EXPECT_TRUE(r.Rig->UI->OverlayGroup->Interactable());
}

TEST(RevivePanelTest, AWatchedAdvertisementRevivesWithoutRaisingThePriceAndASkippedOneGivesUp) {
  ReviveRig r(100);
  r.Offer();
  ASSERT_TRUE(r.Driver().Press(kAds));
  ASSERT_TRUE(r.Ads->OnScreen().has_value()) << "a rewarded advertisement shows";
  EXPECT_EQ(r.Ads->OnScreen()->Format, engine::AdFormat::Rewarded);
  EXPECT_FALSE(r.Driver().CanPress(kClose)) << "the offer waits for the advertisement";
  // Nine seconds is longer than the whole countdown from eight, so a timer still running would
  // have exited by now.
  r.Rig->tw.AdvanceSeconds(9.0);
  EXPECT_EQ(r.Exits, 0) << "the countdown stopped meanwhile";
  r.Ads->WatchToEnd();
  r.Rig->tw.Step();
  EXPECT_EQ(r.Revives, 1);
  r.Settle();

  // The first advertisement has been shown, so another load is completed before the second offer
  // asks for one.
  r.Ads->CompleteLoad(engine::AdFormat::Rewarded);
  r.Offer();
  EXPECT_EQ(r.Driver().Label(kPay), "10") << "an advertisement revive keeps the price";
  ASSERT_TRUE(r.Driver().Press(kAds));
  // Closing early counts as an answer of its own: the exit counter rises to 1 while the revive
  // counter stays at 1 from the first offer.
  r.Ads->CloseEarly();
  r.Rig->tw.Step();
  r.Settle();
  EXPECT_EQ(r.Revives, 1);
  EXPECT_EQ(r.Exits, 1);
  EXPECT_EQ(r.Hard(), 100);
}

TEST(RevivePanelTest, AnAdvertisementThatCannotStartGivesTheOfferBackAndItStillEndsOnce) {
  ReviveRig r(100);
  r.Offer();
  // An interstitial already on screen: the rewarded request is refused with ERROR.
  ASSERT_EQ(Advorix::AdsManager::ShowInterForced(&r.Rig->Hud->Owner(), [](bool) {}, "test"),
            Advorix::AdsManager::EResultCode::OK);
  r.Rig->tw.AdvanceSeconds(2.0);
  const std::string before = r.Driver().Label(kTimer);
  ASSERT_TRUE(r.Driver().Press(kAds));
  // No step runs between the press and these checks, so the refusal has to hand the buttons back
  // within the press itself.
  EXPECT_TRUE(r.Driver().CanPress(kClose)) << "the buttons take taps again";
  EXPECT_TRUE(r.Driver().CanPress(kPay));
  EXPECT_EQ(r.Driver().Label(kTimer), before);
  // Slightly over one second, so the label drops by a single count, for example from 6 to 5.
  r.Rig->tw.AdvanceSeconds(1.05);
  EXPECT_EQ(r.Driver().Label(kTimer), std::to_string(std::stoi(before) - 1)) << "the countdown goes on";
  r.Rig->tw.AdvanceSeconds(8.0);
  EXPECT_EQ(r.Exits, 1) << "and ends the offer once";
  EXPECT_EQ(r.Revives, 0);
}

TEST(RevivePanelTest, AnOfferMadeWhileTheLastOneIsClosingOpensAfterItAndIsAnswered) {
  ReviveRig r(100);
  r.Offer();
  ASSERT_TRUE(r.Driver().Press(kPay));
  ASSERT_EQ(r.Revives, 1);
  // Far shorter than the 0.8 seconds Settle allows, so the second offer arrives while the first is
  // still closing. The revive was already counted at the press, before any of the closing ran.
  r.Rig->tw.AdvanceSeconds(0.1);
  r.Offer();  // the revived pawn died again at once
  r.Rig->tw.AdvanceSeconds(0.6);
  EXPECT_TRUE(r.Driver().Find(HudPath("RevivePanel"))->ActiveSelf()) << "the second offer is open";
  EXPECT_EQ(r.Driver().Label(kPay), "20");
  EXPECT_FALSE(r.Rig->UI->OverlayGroup->Interactable()) << "the controls stay hidden for it";
  r.Rig->tw.AdvanceSeconds(9.0);
  EXPECT_EQ(r.Exits, 1) << "and its countdown ends it";
  EXPECT_EQ(r.Revives, 1);
}

// ---- an offer the battle no longer takes

enum class Answer { Pay, WatchAd };

// Label becomes the suffix of the generated test name as it stands, so it may hold only letters,
// digits and underscores.
struct RefusedCase {
  const char* Label;
  Answer How;
};

class RevivePanelRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(RevivePanelRefused, ChargesAndGrantsNothingAndRunsNeitherCallback) {
  ReviveRig r(100);
  bool bWanted = true;
  // Captured by reference, so the test can withdraw consent after the offer has opened.
  r.Panel->CanAccept = [&bWanted] { return bWanted; };
  r.Offer();
  if (GetParam().How == Answer::Pay) {
    // The flag drops after the offer opened but before the tap, so the panel has to ask again at
    // the moment of payment. In the other branch it drops after the tap, so the question must be
    // asked when the advertisement ends.
    bWanted = false;
    ASSERT_TRUE(r.Driver().Press(kPay));
  } else {
    ASSERT_TRUE(r.Driver().Press(kAds));
    bWanted = false;  // the battle ended while the advertisement played
    r.Ads->WatchToEnd();
    r.Rig->tw.Step();
  }
  r.Settle();
  EXPECT_EQ(r.Hard(), 100) << "nothing paid";
  EXPECT_EQ(r.Revives, 0);
  EXPECT_EQ(r.Exits, 0);
  EXPECT_FALSE(r.Driver().Find(HudPath("RevivePanel"))->ActiveSelf()) << "the popup is gone";
  EXPECT_EQ(r.Driver().Label(kPay), "10") << "the price did not double";
}

INSTANTIATE_TEST_SUITE_P(Revive, RevivePanelRefused,
                         testing::Values(RefusedCase{"pay", Answer::Pay}, RefusedCase{"watched_ad", Answer::WatchAd}),
                         [](const auto& p) { return std::string(p.param.Label); });

// Dismiss differs from the close button, which counts as an exit: here neither callback may run,
// whether from the advertisement finishing late or from nine more seconds of countdown.
TEST(RevivePanelTest, DismissClosesWithoutAnAnswerAndALateAdvertisementGrantsNothing) {
  ReviveRig r(100);
  r.Offer();
  ASSERT_TRUE(r.Driver().Press(kAds));
  r.Panel->Dismiss();
  EXPECT_FALSE(r.Panel->IsOfferOpen());
  r.Ads->WatchToEnd();
  r.Rig->tw.Step();
  r.Settle();
  r.Rig->tw.AdvanceSeconds(9.0);
  EXPECT_EQ(r.Revives, 0);
  EXPECT_EQ(r.Exits, 0) << "nor does the countdown answer later";
  EXPECT_FALSE(r.Driver().Find(HudPath("RevivePanel"))->ActiveSelf());
  EXPECT_TRUE(r.Rig->UI->OverlayGroup->Interactable()) << "the controls come back";

  r.Ads->CompleteLoad(engine::AdFormat::Rewarded);
  r.Offer();
  ASSERT_TRUE(r.Driver().Press(kPay)) << "the next offer works as usual";
  EXPECT_EQ(r.Revives, 1);
  // The dismissed offer left the price at 10, so 100 becomes 90.
  EXPECT_EQ(r.Hard(), 90);
}

TEST(RevivePanelTest, TheCountdownColourFollowsThirdsOfTheTime) {
  QV::RevivePanel panel;
  // Thirds of eight seconds fall at about 2.67 and 5.33, so 6 is still in the top third, 5 and 3
  // are in the middle one and 2 is in the lowest. The row with -1 checks that a value below zero
  // still gives a valid colour index.
  const struct {
    int Left;
    size_t Colour;
  } table[] = {{8, 2}, {7, 2}, {6, 2}, {5, 1}, {3, 1}, {2, 0}, {0, 0}, {-1, 0}};
  for (const auto& row : table) {
    SCOPED_TRACE(row.Left);
    EXPECT_EQ(panel.TimerColor(row.Left), panel.TimerLabelColors[row.Colour]);
  }
}

}  // namespace
