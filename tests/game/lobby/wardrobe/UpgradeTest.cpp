// Part cards and the wardrobe's upgrade area: the four states, the advertisement path, the
// failure notice and the refresh of every card of the upgraded part.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Analytics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "game/core/app/QVGameInstance.h"
#include "game/lobby/InfoPanel.h"
#include "game/lobby/wardrobe/UpgradeHandler.h"
#include "game/lobby/wardrobe/WardrobeTestSupport.h"

namespace {

using qvtest::WardrobeFixture;
using State = QV::UpgradeHandler::State;

// Drives the upgrade area from the offered state to the result: a test sets the price and the
// cards needed, enters the lobby with a chosen number of cards, taps a gun and checks which button
// is on offer, then what an upgrade or a refusal leaves in the inventory, the labels and the
// analytics events. The values in mech_ go in before StartWithCards; the advertising manager and
// the ad limit come after it and before the tap that depends on them. Events reach events_ through
// a static sink that the fixture installs and removes.
class UpgradeFixture : public WardrobeFixture {
 protected:
  // The sink is static and its lambda holds this, so if it stayed set, a later event would write
  // into the events_ of a destroyed fixture.
  ~UpgradeFixture() override { QV::QVGameInstance::AnalyticsSink = nullptr; }

  /// 1000 soft, 20 hard; G_TWO (rare) owned with `cards` cards at level 1, and the left-gun card list shown.
  void StartWithCards(int cards) {
    // The 500 soft added here join the 500 the game starts with. The resulting 1000 lies between
    // the prices used below: 900 can be paid, 1200 and 1600 cannot.
    StartWithItems({HBPlugin::Item("PartGun", "G_TWO", cards, 1), HBPlugin::Item("Resource", "SOFT", 500, 0)});
    // Installed after the lobby has been entered, so start-up events are not collected and a test
    // can expect events_ to stay empty when no upgrade happens.
    QV::QVGameInstance::AnalyticsSink = [this](const std::string& name, const engine::AnalyticsParams& params) {
      events_.emplace_back(name, params);
    };
    ASSERT_TRUE(OpenWardrobe());
    ASSERT_TRUE(Tap("Tabs/Tab0"));
  }
  QV::UIUpgradeHandler& Area() { return *Wardrobe().UpgradeArea; }
  // Stricter than ActiveW: a button can be on screen and still refuse a press, as the upgrade
  // button does with too few cards.
  bool CanPressW(const std::string& path) { return ui_.CanPress(P(WP(path))).Ok(); }
  // Steps a few frames first to let a notice appear. With no notice, or an empty handle to one, it
  // returns an empty string, so the caller's comparison reports the problem instead of a null
  // access.
  std::string LastNotice() {
    tw_.StepFrames(3);
    if (Hub().InfoPanels.empty() || Hub().InfoPanels.back().Get() == nullptr) return "";
    return Hub().InfoPanels.back()->Description->GetText();
  }

  std::vector<std::pair<std::string, engine::AnalyticsParams>> events_;
};

struct StateCase {
  const char* Label;
  const char* Card;  // path under Lists/Guns
  int Cards;         // held by G_TWO
  int Needed;
  HBPlugin::Item Cost;
  int AdLimit;  // 0: as shipped (1500)
  State Expected;
  bool bUpgradeShown;
  bool bUpgradePressable;
  bool bAdShown;
};

void PrintTo(const StateCase& c, std::ostream* os) { *os << c.Label; }

class UpgradeStateTest : public UpgradeFixture, public ::testing::WithParamInterface<StateCase> {};

TEST_P(UpgradeStateTest, TheAreaShowsTheState) {
  const StateCase& c = GetParam();
  mech_.Cards = c.Needed;
  mech_.Cost = c.Cost;
  StartWithCards(c.Cards);
  // configs_ is null until StartWithCards has made the catalogue, and the tap below selects the
  // part whose state is checked, so the limit has to change between the two.
  if (c.AdLimit > 0) configs_->MaxUpgradeForADSoft = c.AdLimit;
  ASSERT_TRUE(Tap(std::string("Lists/Guns/") + c.Card));
  // Compared by name, so a failure prints the state's word instead of a bare enum value.
  EXPECT_EQ(std::string(QV::UpgradeHandler::StateName(Area().CurrentState)), QV::UpgradeHandler::StateName(c.Expected));
  EXPECT_EQ(ActiveW("Upgrade/Owned/UpgradeButton"), c.bUpgradeShown);
  EXPECT_EQ(CanPressW("Upgrade/Owned/UpgradeButton"), c.bUpgradePressable);
  EXPECT_EQ(ActiveW("Upgrade/Owned/AdButton"), c.bAdShown);
}

const HBPlugin::Item kSoft1200("Resource", "SOFT", 1200, 0);

// The player has 1000 soft and 20 hard. A price of 1200 is out of reach but within the limit of
// 1500, which gives AD; 1600, or 1200 under a limit of 1000, lies beyond it and gives CAN_UPGRADE
// although it cannot be paid. So does 50 hard, as the ad replaces soft prices only. With 3 of 5
// cards the button is shown but cannot be pressed. NotOwned taps G_THREE, so the 10 cards of G_TWO
// do not count.
INSTANTIATE_TEST_SUITE_P(
    Parts, UpgradeStateTest,
    ::testing::Values(
        StateCase{"SoftPriceWithinTheAdLimitOffersTheAd", "YourParts/G_TWO", 10, 10, kSoft1200, 0, State::AD, false, false, true},
        StateCase{"SoftPriceBeyondTheAdLimitOffersTheUpgrade", "YourParts/G_TWO", 10, 10,
                  HBPlugin::Item("Resource", "SOFT", 1600, 0), 0, State::CAN_UPGRADE, true, true, false},
        StateCase{"ALowerAdLimitIsObeyed", "YourParts/G_TWO", 10, 10, kSoft1200, 1000, State::CAN_UPGRADE, true, true, false},
        StateCase{"AffordableSoftPrice", "YourParts/G_TWO", 10, 10, HBPlugin::Item("Resource", "SOFT", 900, 0), 0,
                  State::CAN_UPGRADE, true, true, false},
        StateCase{"HardPriceAlwaysOffersTheUpgrade", "YourParts/G_TWO", 10, 10, HBPlugin::Item("Resource", "HARD", 50, 0), 0,
                  State::CAN_UPGRADE, true, true, false},
        StateCase{"TooFewCards", "YourParts/G_TWO", 3, 5, kSoft1200, 0, State::NO_CARDS, true, false, false},
        StateCase{"NotOwned", "ToBeFoundContent/G_THREE", 10, 10, kSoft1200, 0, State::NOT_OWNED, false, false, false}),
    [](const ::testing::TestParamInfo<StateCase>& c) { return std::string(c.param.Label); });

TEST_F(UpgradeFixture, ThreeOfFiveCardsShowThreeFifthsOnTheCardAndTheArea) {
  mech_.Cards = 5;
  StartWithCards(3);
  ASSERT_TRUE(Tap("Lists/Guns/YourParts/G_TWO"));
  EXPECT_EQ(Label(WP("Lists/Guns/YourParts/G_TWO/Cards")), "3/5");
  // Both sliders hold the cards owned over the cards needed, 3 / 5 = 0.6; the card and the area
  // each have their own.
  EXPECT_FLOAT_EQ(Wardrobe().SelectedView->ProgressSlider->Value(), 0.6f);
  EXPECT_EQ(Label(WP("Upgrade/Owned/Slider/Cards")), "3/5");
  EXPECT_FLOAT_EQ(Area().UpgradeSlider->Value(), 0.6f);
}

TEST_F(UpgradeFixture, TheAdUpgradeTakesTheCardsPaysNothingAndRefreshesEveryCard) {
  mech_.Cost = kSoft1200;
  StartWithCards(12);
  // Without a manager the ad button only brings a notice, so it has to exist before the tap on
  // that button.
  MakeAds();
  ASSERT_TRUE(Tap("Lists/Guns/YourParts/G_TWO"));
  ASSERT_TRUE(Tap("Upgrade/Owned/AdButton"));
  EXPECT_FALSE(CanPressW("Upgrade/Owned/AdButton")) << "one advertisement at a time";
  ads_->WatchToEnd();
  // Leaves a few frames for the finished advertisement to lead to the upgrade before the results
  // are read.
  tw_.StepFrames(5);
  const HBPlugin::Item* item = Inv().GetUserItem("PartGun", "G_TWO");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Amount, 2) << "10 of 12 cards taken";
  EXPECT_EQ(item->MaxAmount, 2);
  EXPECT_EQ(Stored("SOFT"), 1000) << "no currency paid";
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.back().first, "upgrade");
  // The event's cost tells how the upgrade was paid: "ad" here, the resource's uid, such as SOFT,
  // when currency was taken.
  const engine::AnalyticsValue* cost = events_.back().second.Find("cost");
  ASSERT_NE(cost, nullptr);
  EXPECT_EQ(engine::AnalyticsParams::ValueText(*cost), "ad");
  const nlohmann::ordered_json stored = qvtest::ReadStoredRecord(QV::Inventory::PrefsInventoryKey);
  EXPECT_EQ(stored["Data"]["PartGun"]["G_TWO"]["MaxAmount"], 2) << "the inventory is saved at once";
  EXPECT_EQ(Label(WP("Lists/Guns/YourParts/G_TWO/Level")), "2");
  EXPECT_EQ(Wardrobe().SelectedView->Part.Lvl, 2);
  // The same part seen from another gun tab is the same list's card: it shows the new level too.
  ASSERT_TRUE(Tap("Tabs/Tab2"));
  EXPECT_EQ(Label(WP("Lists/Guns/YourParts/G_TWO/Level")), "2");
}

TEST_F(UpgradeFixture, AnUpgradeThatCannotBePaidShowsNoResAndTakesNothing) {
  // 1600 is over the ad limit of 1500, so the upgrade button can be pressed with only 1000 soft at
  // hand and the refusal comes at the tap. No event may be sent for it.
  mech_.Cost = HBPlugin::Item("Resource", "SOFT", 1600, 0);
  StartWithCards(10);
  ASSERT_TRUE(Tap("Lists/Guns/YourParts/G_TWO"));
  ASSERT_TRUE(Tap("Upgrade/Owned/UpgradeButton"));
  EXPECT_EQ(LastNotice(), HBPlugin::Locale::GetText("SID_NO_RES"));
  EXPECT_EQ(Inv().GetUserItem("PartGun", "G_TWO")->Amount, 10);
  EXPECT_EQ(Inv().GetUserItem("PartGun", "G_TWO")->MaxAmount, 1);
  EXPECT_EQ(Stored("SOFT"), 1000);
  EXPECT_TRUE(events_.empty());
}

TEST_F(UpgradeFixture, ARefusedAdvertisementShowsNoAdsAndLeavesThePart) {
  mech_.Cost = kSoft1200;
  StartWithCards(10);  // no advertising manager
  ASSERT_TRUE(Tap("Lists/Guns/YourParts/G_TWO"));
  ASSERT_TRUE(Tap("Upgrade/Owned/AdButton"));
  EXPECT_EQ(LastNotice(), HBPlugin::Locale::GetText("SID_NO_ADS"));
  // The button is blocked while an advertisement runs; a refusal has to leave it usable for
  // another try.
  EXPECT_TRUE(CanPressW("Upgrade/Owned/AdButton"));
  EXPECT_EQ(Inv().GetUserItem("PartGun", "G_TWO")->MaxAmount, 1);
}

TEST_F(UpgradeFixture, APaidUpgradeOfTheEquippedGunRaisesThePreviewAndThePlayersPart) {
  mech_.Cost = HBPlugin::Item("Resource", "SOFT", 100, 0);
  StartWithCards(10);
  ASSERT_TRUE(Tap("Lists/Guns/YourParts/G_TWO"));  // previewed on the left, then equipped there
  ASSERT_TRUE(Tap("Buttons/EquipButton"));
  ASSERT_TRUE(Tap("Upgrade/Owned/UpgradeButton"));
  EXPECT_EQ(Stored("SOFT"), 900);
  // The mech's part and the preview's part carry their own Lvl beside the inventory's MaxAmount,
  // so an upgrade of a worn gun has to reach both.
  EXPECT_EQ(UserMech().LGun->Lvl, 2);
  EXPECT_EQ(Mode().PreviewMech->LGun->Lvl, 2);
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(engine::AnalyticsParams::ValueText(*events_.back().second.Find("cost")), "SOFT");
  // The upgrade used all 10 cards, so 0 of the 10 for the next level are left.
  EXPECT_EQ(std::string(QV::UpgradeHandler::StateName(Area().CurrentState)), "NO_CARDS");
}

}  // namespace
