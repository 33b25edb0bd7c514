// The currency bar, the flying resource icons and the small resource view.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UI.h"
#include "game/lobby/LobbyTestSupport.h"
#include "game/lobby/ResVFX.h"
#include "game/lobby/UILobbyRess.h"
#include "game/lobby/UIResView.h"

namespace {

// Checks that the currency bar agrees with the inventory while amounts are granted, flown in as
// icons or spent. A test changes the inventory through Inv(), starts a flight with Fly(), and lets
// FlyOut() step the world until the icons are gone, recording the highest amount shown. The
// amounts are read from the bar's labels and compared with the stored ones. The last test needs no
// lobby and drives a resource view built by hand.
class ResourceViewsTest : public qvtest::LobbyFixture {
 protected:
  void SetUp() override {
    StartGame();
    EnterLobby();
  }
  QV::UILobbyRess& Bar() { return *Hub().LobbyRess; }
  // Any uid other than "HARD" reads the soft amount. The label must start with a number, since
  // std::stoi throws otherwise.
  int Shown(const std::string& uid) { return std::stoi(Label(uid == "HARD" ? "Hub/CurrencyBar/HardAmount" : "Hub/CurrencyBar/SoftAmount")); }
  // Only asks for the flight; the tests grant the amount separately through Inv().Add. Returns
  // null when no flight object exists.
  QV::ResVFX* Fly(const HBPlugin::Item& item) {
    Hub().SetResVFXForItem({0.0f, 0.0f, 0.0f}, item, nullptr);
    std::vector<QV::ResVFX*> all = tw_.World().FindObjectsOfType<QV::ResVFX>();
    return all.empty() ? nullptr : all.back();
  }
  /// Steps until no icon flies, returning the largest amount the bar showed meanwhile.
  int FlyOut(const std::string& uid) {
    // Starts from the amount shown now, so the peak also counts the state before the first step.
    int most = Shown(uid);
    // The cap of 300 steps ends the loop even if a flight never finishes.
    for (int i = 0; i < 300 && !tw_.World().FindObjectsOfType<QV::ResVFX>().empty(); ++i) {
      tw_.Step();
      most = std::max(most, Shown(uid));
    }
    return most;
  }
};

TEST_F(ResourceViewsTest, TheBarStartsOnTheStoredAmounts) {
  EXPECT_EQ(Shown("SOFT"), Stored("SOFT"));
  EXPECT_EQ(Shown("HARD"), Stored("HARD"));
}

// Icons is the expected number of icons and Each the whole amount one of them carries, which is
// Amount divided by Icons, rounded down.
struct FlightCase {
  const char* Label;
  int Amount;
  int Icons;
  int Each;
};

void PrintTo(const FlightCase& c, std::ostream* os) { *os << c.Label; }

class FlightTest : public ResourceViewsTest, public ::testing::WithParamInterface<FlightCase> {};

TEST_P(FlightTest, SplitsIntoAtMostTwelveIconsAndEndsOnTheStoredAmount) {
  const int before = Stored("SOFT");
  // Passing false makes the gain not instant: the inventory holds it already while the bar still
  // shows the old amount.
  Inv().Add(HBPlugin::Item("Resource", "SOFT", GetParam().Amount, 0), false);
  EXPECT_EQ(Shown("SOFT"), before) << "a gain that is not instant waits for its flight";
  QV::ResVFX* vfx = Fly(HBPlugin::Item("Resource", "SOFT", GetParam().Amount, 0));
  ASSERT_NE(vfx, nullptr);
  EXPECT_EQ(vfx->VFXAmount, GetParam().Icons);
  EXPECT_EQ(vfx->Delta, GetParam().Each);
  EXPECT_EQ(vfx->Icons.size(), static_cast<size_t>(GetParam().Icons));
  const int most = FlyOut("SOFT");
  // The icons' shares need not add up to the amount: 25 splits into 12 icons of 2, which is 24,
  // and 100 into 12 of 8, which is 96. The bar must still end on the full sum.
  EXPECT_EQ(Shown("SOFT"), before + GetParam().Amount);
  EXPECT_LE(most, Stored("SOFT"));
}

INSTANTIATE_TEST_SUITE_P(Cases, FlightTest,
                         ::testing::Values(FlightCase{"five", 5, 5, 1}, FlightCase{"twelve", 12, 12, 1},
                                           FlightCase{"twenty_five", 25, 12, 2}, FlightCase{"hundred", 100, 12, 8}),
                         [](const ::testing::TestParamInfo<FlightCase>& param) { return std::string(param.param.Label); });

TEST_F(ResourceViewsTest, AnAmountAlreadyShownNeverOvershootsWhenItFlies) {
  // A sale's content is granted at once; its flight must count up to the stored amount, not past it.
  const int before = Stored("HARD");
  // Passing true shows the gain at once, so the flight that follows has to take the bar back by 40
  // before counting up again.
  Inv().Add(HBPlugin::Item("Resource", "HARD", 40, 0), true);
  EXPECT_EQ(Shown("HARD"), before + 40);
  Fly(HBPlugin::Item("Resource", "HARD", 40, 0));
  EXPECT_EQ(Shown("HARD"), before) << "the flight starts from the amount before the grant";
  const int most = FlyOut("HARD");
  // The peak equals the final amount exactly, so the 40 was not counted twice on the way.
  EXPECT_EQ(most, before + 40);
  EXPECT_EQ(Shown("HARD"), Stored("HARD"));
}

TEST_F(ResourceViewsTest, SpendingShowsAtOnce) {
  HBPlugin::Item remained;
  ASSERT_TRUE(Inv().PayItem(HBPlugin::Item("Resource", "SOFT", 120, 0), remained));
  EXPECT_EQ(Shown("SOFT"), Stored("SOFT"));
}

TEST_F(ResourceViewsTest, NothingFliesForNoAmountAndANegativeOneIsReported) {
  // A flight object is created even for an amount of zero, just without icons, which is why the
  // result can be dereferenced here.
  EXPECT_EQ(Fly(HBPlugin::Item("Resource", "SOFT", 0, 0))->Icons.size(), 0u);
  EXPECT_EQ(Fly(HBPlugin::Item("Resource", "SOFT", -3, 0))->Icons.size(), 0u);
  EXPECT_TRUE(tw_.Log().Contains("Not correct"));
  tw_.Step();
  // A flight without icons removes itself within one step.
  EXPECT_TRUE(tw_.World().FindObjectsOfType<QV::ResVFX>().empty());
}

// Each call works on the text left by the one before, so the order of the steps matters.
TEST(UIResViewTest, AmountTexts) {
  qvtest::TestWorld tw;
  engine::GameObject* object = engine::UI::CreateElement("View");
  auto* view = object->AddComponent<QV::UIResView>();
  engine::GameObject* amount = engine::UI::CreateElement("Amount", object);
  view->ResAmount = engine::Ref<engine::Text>(amount->AddComponent<engine::Text>());
  view->SetAmountRange(10, 20);
  EXPECT_EQ(view->ResAmount->GetText(), "10 - 20");
  view->SetAmount(3, true);
  EXPECT_EQ(view->ResAmount->GetText(), "x3");
  view->SetAmount(3, false);
  EXPECT_EQ(view->ResAmount->GetText(), "3");
  // A null item leaves the text as it was, still "3" from the call above.
  view->SetBoth(nullptr, true);
  EXPECT_EQ(view->ResAmount->GetText(), "3");
  const HBPlugin::Item free("Resource", "FREE", 0, 0);
  view->SetBoth(&free, false);
  EXPECT_TRUE(tw.Log().Contains("FREE!"));
  // A FREE item is logged and not kept as the view's item.
  EXPECT_FALSE(view->GetItem().has_value());
  view->SetForReward(HBPlugin::Item("Resource", "SOFT", 75, 0));
  ASSERT_TRUE(view->GetItem().has_value());
  EXPECT_EQ(view->ResAmount->GetText(), "75");
}

}  // namespace
