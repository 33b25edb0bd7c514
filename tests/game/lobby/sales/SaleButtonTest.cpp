// The hub's sale button and the sale offer panel by taps: paging, the after-battle pop-up and its
// cooldown, and buying a sale.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../LobbyTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "framework/locale/Locale.h"
#include "framework/persistence/Persistence.h"
#include "game/core/config/Configs.h"
#include "game/core/profile/Stats.h"
#include "game/lobby/sales/SalesCTR.h"
#include "game/lobby/sales/SalesPanel.h"
#include "game/lobby/sales/UISaleViewButtons.h"
#include "game/lobby/sales/UISalesButton.h"

namespace {

using HBPlugin::FSaleData;
using HBPlugin::Item;

// Start offers three sales that differ only in UID and priority, which fixes their order as A, B,
// C; the lobby entered afterwards shows them on the hub button and in the offer panel. Tests tap,
// let time pass and read the outcome from the button's page index, the stored currency, the prefs
// and the sales controller. The button and the panel share the current page, so an arrow in the
// panel also moves the button. The long pop-up cooldown is passed by moving the wall clock alone,
// while the shorter waits run through AdvanceSeconds.
FSaleData Sale(const std::string& uid, int priority) {
  FSaleData sale;
  sale.UID = uid;
  sale.SalesContent = {Item("Resource", "SOFT", 1000, 0)};
  sale.Cost = Item("Resource", "HARD", 10, 0);
  sale.Duration = 3600.0;
  sale.Priority = priority;
  return sale;
}

class SaleButtonTest : public qvtest::LobbyFixture {
 protected:
  // The tests leave hard at 0, so what they pay with is the currency the profile from StartGame
  // already holds.
  void Start(int battles, int32_t hard = 0) {
    QV::QVGameInstance* instance = StartGame(battles);
    auto* configs = instance->Owner().AddComponent<QV::Configs>();
    configs->AllSales = std::make_shared<QV::SalesSO>();
    configs->AllSales->AllSales = {Sale("A", 1), Sale("B", 2), Sale("C", 3)};
    // As many places as there are sales, so all three are on show together and paging has three
    // pages.
    configs->AllSales->SimultaneousSales = 3;
    Inv().Add(Item("Resource", "HARD", hard, 0), true);
  }
  QV::UISalesButton& Button() { return *Hub().SalesButton; }
  QV::SalesPanel& Offer() { return *Hub().SalesOfferPanel; }
};

TEST_F(SaleButtonTest, PagesThroughTheSalesEveryFourSeconds) {
  Start(5);
  EnterLobby();
  ASSERT_TRUE(tw_.StepUntil([&] { return Active("Hub/SaleButton"); }, 60));
  // The first page and its title are recorded before any time passes, so the lists hold four
  // entries after three turns.
  std::vector<int> pages{Button().CurrentSaleIndex};
  std::vector<std::string> titles{Label("Hub/SaleButton/Title")};
  for (int i = 0; i < 3; ++i) {
    // Slightly more than four seconds, so each step crosses one page turn; the surplus of 3 * 0.05
    // = 0.15 seconds is too small to cause an extra one.
    tw_.AdvanceSeconds(4.05);
    pages.push_back(Button().CurrentSaleIndex);
    titles.push_back(Label("Hub/SaleButton/Title"));
  }
  // After the last of the three sales the index wraps from 2 to 0.
  EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 0}));
  EXPECT_EQ(titles[1], HBPlugin::Locale::GetText("SID_SALE_B"));
  EXPECT_EQ(titles[3], titles[0]);

  // An arrow pages at once; the next automatic page follows four seconds after it.
  ASSERT_TRUE(PressWhenReady("Hub/SaleButton/Face"));
  ASSERT_TRUE(PressWhenReady("SalesPanel/Window/Arrows/Right"));
  EXPECT_EQ(Button().CurrentSaleIndex, 1);
  EXPECT_EQ(Offer().SaleData.UID, "B");
  // Three seconds after the arrow are too early for a turn; with the next 1.1 the total is 4.1
  // seconds and page 2 is due.
  tw_.AdvanceSeconds(3.0);
  EXPECT_EQ(Button().CurrentSaleIndex, 1);
  tw_.AdvanceSeconds(1.1);
  EXPECT_EQ(Button().CurrentSaleIndex, 2);
}

TEST_F(SaleButtonTest, ThePopUpSkipsEveryFifthBattleAndKeepsItsCooldown) {
  // Ten is a multiple of five, so this visit is one of the skipped ones.
  Start(10);
  EnterLobby();
  ASSERT_TRUE(tw_.StepUntil([&] { return Active("Hub/SaleButton"); }, 60));
  Hub().ShowSalesPopupIfNeeded();
  // The pop-up is given the same time here as in the cases where it does open, so a count of 0
  // means a skip and not a late pop-up.
  tw_.AdvanceSeconds(1.5);
  EXPECT_EQ(Button().PopupsShown, 0);
  EXPECT_FALSE(Offer().IsOpened);
  // A skipped pop-up stores no time, so it does not start the cooldown for the next one.
  EXPECT_FALSE(engine::Prefs::HasKey(QV::UISalesButton::kLastPopupPref));

  QV::QVGameInstance::UpdateStats(QV::Stats::TotalBattles, 11, true);
  Hub().ShowSalesPopupIfNeeded();
  tw_.AdvanceSeconds(1.5);
  EXPECT_EQ(Button().PopupsShown, 1);
  EXPECT_TRUE(Offer().IsOpened);
  ASSERT_TRUE(engine::Prefs::HasKey(QV::UISalesButton::kLastPopupPref));
  const engine::DateTime stored =
      HBPlugin::Persistence::GetTimeFromPersistByKey(QV::UISalesButton::kLastPopupPref, false);
  EXPECT_LT(std::abs((engine::WallClock::LocalNow() - stored).TotalSeconds()), 120.0);

  ASSERT_TRUE(PressWhenReady("SalesPanel/Window/CloseButton"));
  ASSERT_TRUE(tw_.StepUntil([&] { return !Offer().IsOpened; }, 120));
  // Twelve is not a multiple of five, which leaves the cooldown as the reason for holding the
  // pop-up back.
  QV::QVGameInstance::UpdateStats(QV::Stats::TotalBattles, 12, true);
  Hub().ShowSalesPopupIfNeeded();
  tw_.AdvanceSeconds(1.5);
  EXPECT_EQ(Button().PopupsShown, 1) << "inside the cooldown";
  EXPECT_TRUE(tw_.Log().Contains("Sales Panel Popup: not yet"));

  // The battle count stays at 12; the passed time alone lets the pop-up through again.
  tw_.WallClock().Advance(engine::TimeSpan::FromMinutes(361));
  Hub().ShowSalesPopupIfNeeded();
  tw_.AdvanceSeconds(1.5);
  EXPECT_EQ(Button().PopupsShown, 2) << "after the cooldown";
}

TEST_F(SaleButtonTest, BuyingFromTheOfferPanelGrantsTheContentAndTheSaleLeaves) {
  Start(5);
  EnterLobby();
  ASSERT_TRUE(tw_.StepUntil([&] { return Active("Hub/SaleButton"); }, 60));
  const int32_t soft = Stored("SOFT");
  const int32_t hard = Stored("HARD");
  ASSERT_TRUE(PressWhenReady("Hub/SaleButton/Face"));
  // The button starts on the first page, and that is the sale with the lowest priority number.
  EXPECT_EQ(Offer().SaleData.UID, "A");
  ASSERT_TRUE(PressWhenReady("SalesPanel/Window/Buttons/BuyButton"));
  EXPECT_EQ(Stored("HARD"), hard - 10);
  EXPECT_EQ(Stored("SOFT"), soft + 1000);
  QV::SalesCTR* ctr = QV::LobbyGameMode::I()->Owner().GetComponent<QV::SalesCTR>();
  ASSERT_NE(ctr, nullptr);
  // The purchase has to show in two places: the history that outlives this visit and the button's
  // list of current sales.
  EXPECT_TRUE(ctr->SHD.IsBought("A"));
  for (const FSaleData& s : Button().ActiveSales) EXPECT_NE(s.UID, "A");

  // The purchase is shown as a new reward; the player collects it.
  ASSERT_TRUE(PressWhenReady("Hub/Panels/NewRewardPanel/CollectButton"));

  // Short of currency: nothing is paid and the shop opens.
  Item remained;
  // Pays away all but 5, which is below the sale's price of 10.
  Inv().PayItem(Item("Resource", "HARD", Stored("HARD") - 5, 0), remained);
  // The reward panel and the offer panel may still be closing, so the test waits until the button
  // can be pressed again.
  ASSERT_TRUE(tw_.StepUntil([&] { return ui_.CanPress(P("Hub/SaleButton/Face")).Ok() && !Offer().IsOpened; }, 200))
      << ui_.CanPress(P("Hub/SaleButton/Face")).Reason << " opened " << Offer().IsOpened;
  ASSERT_TRUE(PressWhenReady("Hub/SaleButton/Face"));
  ASSERT_TRUE(PressWhenReady("SalesPanel/Window/Buttons/BuyButton"));
  EXPECT_EQ(Stored("HARD"), 5);
  EXPECT_TRUE(Hub().ShopPanel->IsPanelShown);
  EXPECT_FALSE(ctr->SHD.IsBought(Offer().SaleData.UID));
}

TEST(UISaleViewButtonsTest, OldPriceFromTheProfit) {
  // The profit is a percentage added to the current price, not a discount taken off the old one:
  // 80 * 1.25 = 100 and 99 * 1.5 = 148.5.
  EXPECT_EQ(QV::UISaleViewButtons::OldPriceText(25, 80), "100");
  EXPECT_EQ(QV::UISaleViewButtons::OldPriceText(50, 99), "148.5");
}

}  // namespace
