// The shop by taps: currency packs, loot boxes (opened at once, paid only for boxes that open),
// advertisement tiles, and the sale tiles fed by the sales controller.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../LobbyTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/utils/TimerFormat.h"
#include "game/core/config/Configs.h"
#include "game/core/config/ShopSettingsSO.h"
#include "game/lobby/InfoPanel.h"
#include "game/lobby/sales/SalesCTR.h"
#include "game/lobby/sales/SalesPanel.h"
#include "game/lobby/shop/UIShopItem.h"
#include "game/lobby/shop/UIShopPanel.h"

namespace {

using HBPlugin::FSaleData;
using HBPlugin::Item;

// Buys from the shop through its tiles and checks the balance, the boxes opened, the notices and
// the stored records. Start puts the given entries and sales into a registry and subscribes a
// probe to the box-opening event. Opened boxes can themselves pay out currency, so the probe's
// totals go into the expected balance: start minus price plus gains. Each test calls Start, then
// MakeAds if an advertisement has to run, then EnterLobby and OpenShop. Tiles appear some frames
// later, so Tile waits for them before they are pressed.
constexpr const char* kShop = "Hub/Screens/ShopPanel/Window/";

// An entry has either a cost in currency or, with std::nullopt and the SKU "ads", is paid for by
// watching an advertisement.
QV::ShopItemData Entry(const std::string& uid, Item data, std::optional<Item> cost, const std::string& sku = "") {
  QV::ShopItemData entry;
  entry.UID = uid;
  entry.SKU = sku;
  entry.ItemWithPrice.Data = data;
  entry.ItemWithPrice.Cost = cost;
  return entry;
}

// Sales differ only in UID and priority. Each costs 10 HARD, gives 1000 SOFT and lasts an hour,
// long enough not to run out during a test that doesn't shorten it.
FSaleData Sale(const std::string& uid, int priority) {
  FSaleData sale;
  sale.UID = uid;
  sale.SalesContent = {Item("Resource", "SOFT", 1000, 0)};
  sale.Cost = Item("Resource", "HARD", 10, 0);
  sale.Duration = 3600.0;
  sale.Priority = priority;
  return sale;
}

class ShopTest : public qvtest::LobbyFixture {
 protected:
  /// The instance with a registry holding the game's loot-box catalogue, the given shop entries
  /// and sales, `hard` hard currency and `battles` battles.
  void Start(std::vector<QV::ShopItemData> entries, std::vector<FSaleData> sales = {}, int32_t hard = 0,
             int battles = 1) {
    QV::QVGameInstance* instance = StartGame(battles);
    auto boxes = LoadAsset<HBPlugin::LootBoxConfigSO>("config/economy/LootBoxes");
    configs_ = instance->Owner().AddComponent<QV::Configs>();
    // The registry gets its own copy of the catalogue and leaves the loaded asset alone.
    configs_->LootBoxes = std::make_shared<HBPlugin::LootBoxConfigSO>(*boxes);
    configs_->ShopSettings = std::make_shared<QV::ShopSettingsSO>();
    configs_->ShopSettings->ShopItems = std::move(entries);
    configs_->AllSales = std::make_shared<QV::SalesSO>();
    configs_->AllSales->AllSales = std::move(sales);
    // Leaves room for all three sales of the sale tile test to be active at once.
    configs_->AllSales->SimultaneousSales = 3;
    SetStored("HARD", hard);
    // Records what the boxes gave: opened_ counts boxes, gained_ sums currencies by UID. Parts are
    // ignored, as no test here checks them.
    Boxes().EventOnLootBoxOpenReward.Add(this, "probe",
                                         [this](const HBPlugin::FLootBox&, int count, const std::vector<Item>& reward) {
                                           opened_ += count;
                                           for (const Item& i : reward) {
                                             if (i.Type == "Resource") gained_[i.UID] += i.Amount;
                                           }
                                         });
  }
  // Brings the stored amount to an exact value by adding or paying only the difference. With 30
  // stored and 350 wanted it adds 320.
  void SetStored(const std::string& uid, int32_t amount) {
    const int32_t now = Stored(uid);
    if (amount > now) Inv().Add(Item("Resource", uid, amount - now, 0), true);
    if (amount < now) {
      Item remained;
      Inv().PayItem(Item("Resource", uid, now - amount, 0), remained);
    }
  }
  // Returns right after the press, without waiting for the panel; the waiting is left to Tile or
  // to the test.
  void OpenShop() { ASSERT_TRUE(PressWhenReady("Hub/CurrencyBar/ShopButton")); }
  // Dereferences the lookup without a check, so the lobby must have been entered.
  QV::UIShopPanel& Shop() { return *ui_.Find(P("Hub/Screens/ShopPanel"))->GetComponent<QV::UIShopPanel>(); }
  // Steps until the tile exists, keeping the object found by the last try. Returns null if it
  // never appears or has no UIShopItem, which is why callers assert the result before using the
  // tile.
  QV::UIShopItem* Tile(const std::string& group, const std::string& uid) {
    engine::GameObject* o = nullptr;
    tw_.StepUntil([&] { return (o = ui_.Find(P(kShop + group + "/" + uid))) != nullptr; }, 60);
    return o != nullptr ? o->GetComponent<QV::UIShopItem>() : nullptr;
  }
  /// The texts of the notices on show.
  std::vector<std::string> Notices() {
    // Gives a notice raised by the last press a few frames to come up.
    tw_.StepFrames(5);
    std::vector<std::string> texts;
    for (const auto& toast : Hub().InfoPanels) {
      if (toast && toast->Owner().ActiveInHierarchy()) texts.push_back(toast->Description->GetText());
    }
    return texts;
  }
  static std::string NoRes() { return HBPlugin::Locale::GetText("SID_NO_RES"); }

  QV::Configs* configs_ = nullptr;
  int opened_ = 0;
  // Reading a currency that no box gave inserts 0, so the balance formulas also work when nothing
  // was opened.
  std::map<std::string, int> gained_;
};

TEST_F(ShopTest, ThreeBoxesFromTheBoxPopupPayThreeTimesTheCostAndOpenThree) {
  Start({Entry("BOX_T", Item("LootBox", "CommonBox", 1, 0), Item("Resource", "HARD", 100, 0))}, {}, 350);
  EnterLobby();
  // Taken before the purchase for comparison afterwards. An empty slot is noted as an empty
  // string, so a box placed into a free slot would show up as well.
  const std::vector<std::string> slotsBefore = [&] {
    std::vector<std::string> uids;
    for (int i = 0; i < 4; ++i) uids.push_back(Boxes().GetMyBox(i) ? Boxes().GetMyBox(i)->UID : "");
    return uids;
  }();
  OpenShop();
  ASSERT_NE(Tile("Boxes", "BOX_T"), nullptr);
  ASSERT_TRUE(PressWhenReady(std::string(kShop) + "Boxes/BOX_T/InfoButton"));
  // This button buys three boxes at once, at 3 * 100 = 300 HARD.
  ASSERT_TRUE(PressWhenReady("Hub/Panels/LootboxPanel/Window/ManyChestButton"));
  EXPECT_EQ(opened_, 3);
  // 350 owned minus 300 paid leaves 50, plus any HARD that came out of the three boxes.
  EXPECT_EQ(Stored("HARD"), 350 - 300 + gained_["HARD"]);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Boxes().GetMyBox(i) ? Boxes().GetMyBox(i)->UID : "", slotsBefore[static_cast<size_t>(i)])
        << "bought boxes never go to the slots";
  }
}

// Each box costs 100 HARD. Paid is the price alone; HARD won from the boxes is added separately in
// the test.
struct BoxBuyCase {
  const char* Name;
  std::string BoxUID;
  int32_t Owned;
  int Count;
  int Opened;
  int32_t Paid;
  bool NoResNotice;
};

class ShopBoxBuyTest : public ShopTest, public ::testing::WithParamInterface<BoxBuyCase> {};

TEST_P(ShopBoxBuyTest, PaysOnlyForBoxesThatOpen) {
  const BoxBuyCase& c = GetParam();
  Start({Entry("BOX_T", Item("LootBox", c.BoxUID, 1, 0), Item("Resource", "HARD", 100, 0))}, {}, c.Owned);
  EnterLobby();
  OpenShop();
  QV::UIShopItem* tile = Tile("Boxes", "BOX_T");
  ASSERT_NE(tile, nullptr);
  // Calls the tile directly so that the count can vary by case. The result must be true only when
  // boxes were really opened.
  EXPECT_EQ(tile->TryBuyLootbox(c.Count), c.Opened > 0);
  EXPECT_EQ(opened_, c.Opened);
  EXPECT_EQ(Stored("HARD"), c.Owned - c.Paid + gained_["HARD"]);
  const std::vector<std::string> notices = Notices();
  EXPECT_EQ(std::find(notices.begin(), notices.end(), NoRes()) != notices.end(), c.NoResNotice);
}

// With 350, three boxes cost 300 and all open. With 250 the purchase is refused as a whole,
// although two boxes would be affordable. The unknown box has 1000 to spend, so its refusal is not
// about money and must not show the shortage notice.
INSTANTIATE_TEST_SUITE_P(Boxes, ShopBoxBuyTest,
                         ::testing::Values(BoxBuyCase{"ThreeAt100With350", "CommonBox", 350, 3, 3, 300, false},
                                           BoxBuyCase{"ThreeAt100With250IsNoRes", "CommonBox", 250, 3, 0, 0, true},
                                           BoxBuyCase{"UnknownBoxTakesNothing", "NoSuchBox", 1000, 1, 0, 0, false}),
                         [](const ::testing::TestParamInfo<BoxBuyCase>& p) { return std::string(p.param.Name); });

TEST_F(ShopTest, APackBoughtByTapIsStoredAndSurvivesARestart) {
  Start({Entry("SOFT_SMALL", Item("Resource", "SOFT", 500, 0), Item("Resource", "HARD", 20, 0))}, {}, 30);
  EnterLobby();
  // Read after entering the lobby, so that only the purchase can account for the change.
  const int32_t soft = Stored("SOFT");
  OpenShop();
  ASSERT_NE(Tile("Softs", "SOFT_SMALL"), nullptr);
  ASSERT_TRUE(PressWhenReady(std::string(kShop) + "Softs/SOFT_SMALL/MainButton"));
  EXPECT_EQ(Stored("SOFT"), soft + 500);
  // 30 HARD pays the price of 20 once. The 10 left are too few for the second press.
  EXPECT_EQ(Stored("HARD"), 10);
  // Short the second time: nothing paid, nothing added, the notice.
  ASSERT_TRUE(PressWhenReady(std::string(kShop) + "Softs/SOFT_SMALL/MainButton"));
  EXPECT_EQ(Stored("SOFT"), soft + 500);
  EXPECT_EQ(Stored("HARD"), 10);
  const std::vector<std::string> notices = Notices();
  EXPECT_NE(std::find(notices.begin(), notices.end(), NoRes()), notices.end());

  tw_.RestartPrefs();
  // Reads the record from storage after the restart, not the inventory in memory. The fallback of
  // -1 tells a missing amount from a stored 0.
  const nlohmann::ordered_json record = qvtest::ReadStoredRecord("Inventory");
  ASSERT_TRUE(record.contains("Data")) << record.dump();
  EXPECT_EQ(record["Data"]["Resource"]["SOFT"].value("Amount", -1), soft + 500) << record.dump();
  EXPECT_EQ(record["Data"]["Resource"]["HARD"].value("Amount", -1), 10) << record.dump();
}

TEST_F(ShopTest, AdvertisementTileWithoutAdvertisementShowsNoticeAndWorksAgain) {
  // No MakeAds call follows, so there is no advertisement to show when the tile is pressed.
  Start({Entry("HARD_ADS", Item("Resource", "HARD", 5, 0), std::nullopt, "ads")});
  EnterLobby();
  OpenShop();
  ASSERT_NE(Tile("Hards", "HARD_ADS"), nullptr);
  EXPECT_TRUE(Active(std::string(kShop) + "Hards/HARD_ADS/AdView"));
  ASSERT_TRUE(PressWhenReady(std::string(kShop) + "Hards/HARD_ADS/MainButton"));
  const std::vector<std::string> notices = Notices();
  EXPECT_NE(std::find(notices.begin(), notices.end(), HBPlugin::Locale::GetText("SID_NO_ADS")), notices.end());
  EXPECT_TRUE(ui_.CanPress(P(std::string(kShop) + "Hards/HARD_ADS/MainButton")).Ok());
  EXPECT_EQ(Stored("HARD"), 0);
}

TEST_F(ShopTest, AdvertisementTileGivesItsItemOnceWatched) {
  Start({Entry("HARD_ADS", Item("Resource", "HARD", 5, 0), std::nullopt, "ads")});
  MakeAds();
  EnterLobby();
  OpenShop();
  ASSERT_NE(Tile("Hards", "HARD_ADS"), nullptr);
  ASSERT_TRUE(PressWhenReady(std::string(kShop) + "Hards/HARD_ADS/MainButton"));
  EXPECT_FALSE(ui_.CanPress(P(std::string(kShop) + "Hards/HARD_ADS/MainButton")).Ok()) << "locked while it runs";
  ads_->WatchToEnd();
  tw_.StepFrames(3);
  EXPECT_EQ(Stored("HARD"), 5);
  // Unlike a daily deal, this tile has no limit of one per day and can be pressed again once the
  // reward is given.
  EXPECT_TRUE(ui_.CanPress(P(std::string(kShop) + "Hards/HARD_ADS/MainButton")).Ok());
}

// The slots are filled until FreeSlotIndex turns negative. The assertion inside that loop matters:
// if AddBox failed without filling a slot, the loop would never end.
TEST_F(ShopTest, ABoxWatchedForWithEverySlotFullIsOpenedNotLost) {
  Start({Entry("BOX_AD", Item("LootBox", "CommonBox", 1, 0), std::nullopt, "ads")});
  while (Boxes().FreeSlotIndex() >= 0) ASSERT_GE(Boxes().AddBox("CommonBox"), 0);
  MakeAds();
  EnterLobby();
  OpenShop();
  ASSERT_NE(Tile("Boxes", "BOX_AD"), nullptr);
  ASSERT_TRUE(PressWhenReady(std::string(kShop) + "Boxes/BOX_AD/MainButton"));
  ads_->WatchToEnd();
  tw_.StepFrames(3);
  // With no slot to put it in, the earned box has to be opened on the spot, which the probe sees
  // as one opening.
  EXPECT_EQ(opened_, 1);
}

TEST_F(ShopTest, SaleTilesFollowTheSalesAndCountOnlyTheShownOnes) {
  // 100 HARD is far more than the 10 a sale costs, so buying A leaves 90.
  Start({}, {Sale("A", 1), Sale("B", 2), Sale("C", 3)}, 100, 5);
  EnterLobby();
  OpenShop();
  for (const char* uid : {"A", "B", "C"}) {
    // Each tile is awaited on its own, as the three need not appear in the same frame.
    ASSERT_TRUE(tw_.StepUntil([&] { return Active(std::string(kShop) + "Sales/" + uid); }, 60)) << uid;
  }
  EXPECT_EQ(Shop().SalesAmount, 3);
  EXPECT_EQ(Label(std::string(kShop) + "Sales/A/Title"), HBPlugin::Locale::GetText("SID_SALE_A"));

  // A tile's picture opens the sale offer panel with that sale.
  ASSERT_TRUE(PressWhenReady(std::string(kShop) + "Sales/B/InfoButton"));
  ASSERT_NE(Hub().SalesOfferPanel.Get(), nullptr);
  EXPECT_TRUE(Hub().SalesOfferPanel->IsOpened);
  EXPECT_EQ(Hub().SalesOfferPanel->SaleData.UID, "B");
  // The offer panel is closed and its closing awaited before the next tile is pressed.
  ASSERT_TRUE(PressWhenReady("SalesPanel/Window/CloseButton"));
  ASSERT_TRUE(tw_.StepUntil([&] { return !Hub().SalesOfferPanel->IsOpened; }, 120));

  const int32_t soft = Stored("SOFT");
  ASSERT_TRUE(PressWhenReady(std::string(kShop) + "Sales/A/Buttons/BuyButton"));
  EXPECT_EQ(Stored("HARD"), 90);
  EXPECT_EQ(Stored("SOFT"), soft + 1000);
  EXPECT_FALSE(Active(std::string(kShop) + "Sales/A"));
  EXPECT_EQ(Shop().SalesAmount, 2);

  // Another sale leaving must not count the bought one's tile a second time.
  QV::SalesCTR* ctr = Shop().SalesCTR.Get();
  ASSERT_NE(ctr, nullptr);
  // Takes B off through the controller, without a purchase and without waiting out its hour. The
  // count must go from 2 to 1; counting A's hidden tile again would bring it to 0.
  ctr->RemoveSaleFromActive(*configs_->AllSales->Get("B"));
  EXPECT_EQ(Shop().SalesAmount, 1);
  // The group stays on show as long as one sale, here C, is left in it.
  EXPECT_TRUE(Active(std::string(kShop) + "Sales"));
  EXPECT_TRUE(Active(std::string(kShop) + "Sales/C"));

  const nlohmann::ordered_json record = qvtest::ReadStoredRecord(QV::SalesHistoryData::kPrefsKey);
  // The history keeps all three sales, including those no longer active, and marks A as bought.
  ASSERT_EQ(record["SalesHistories"].size(), 3u) << record.dump();
  EXPECT_EQ(record["SalesHistories"][0]["UID"], "A");
  EXPECT_EQ(record["SalesHistories"][0]["bBought"], true);
}

TEST_F(ShopTest, ASaleTileCountsDownOneSecondAtATimeAndKeepsTheLastText) {
  FSaleData shortSale = Sale("S", 1);
  // Five seconds, so the eight steps of the loop below run past the end of the sale.
  shortSale.Duration = 5.0;
  Start({}, {shortSale}, 0, 5);
  EnterLobby();
  OpenShop();
  const std::string timer = std::string(kShop) + "Sales/S/Timer";
  // The first text must be there before it is recorded, or an empty string would be taken as the
  // start of the countdown.
  ASSERT_TRUE(tw_.StepUntil([&] { return Active(timer) && !Label(timer).empty(); }, 60));
  // Holds each text once, in order of appearance. After the end the text no longer changes, so the
  // extra seconds add nothing.
  std::vector<std::string> seen{Label(timer)};
  for (int i = 0; i < 8; ++i) {
    tw_.AdvanceSeconds(1.0);
    if (Label(timer) != seen.back()) seen.push_back(Label(timer));
  }
  // Whatever the first second shown, each following one is one less, down to 0, which stays.
  ASSERT_GE(seen.size(), 3u) << ::testing::PrintToString(seen);
  // The last entry stands for 0, so the first one's value is the number of entries minus one. Five
  // texts would have to read 4, 3, 2, 1, 0; a skipped second or a blank at the end breaks the
  // match.
  const int first = static_cast<int>(seen.size()) - 1;
  for (int i = 0; i <= first; ++i) {
    EXPECT_EQ(seen[static_cast<size_t>(i)], HBPlugin::TimerFormat::LongTime(first - i))
        << ::testing::PrintToString(seen);
  }
}

}  // namespace
