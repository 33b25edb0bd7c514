// The shop's daily part deals by taps: the draw per UTC day kept over a restart, buying with
// currency (nothing taken when short), watching an advertisement for a part, one purchase per
// deal per day, and slots whose draw gave no part.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "../LobbyTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/lootbox/GachaConfigSO.h"
#include "game/core/config/Configs.h"
#include "game/core/config/SalesSO.h"
#include "game/core/config/ShopSettingsSO.h"
#include "game/core/mech/MechPartsConfig.h"
#include "game/lobby/InfoPanel.h"
#include "game/lobby/shop/UIDailyDeals.h"
#include "game/lobby/shop/UIPartItemView.h"

namespace {

using HBPlugin::Item;

// Runs the shop's daily deal cards inside a real lobby and checks them from outside. Start builds
// a registry with three guns and two draw tables holding one reward each, which makes every draw
// predictable. EnterLobby and OpenShop then bring up one advertisement card and two priced cards,
// found by paths under this prefix. Presses go through the UI driver, and results are read back
// from the balance, the inventory, the cards and the stored record. Start must come before
// EnterLobby, and so must the first clock setting and MakeAds where a test uses them.
constexpr const char* kDeals = "Hub/Screens/ShopPanel/Window/Deals/";

// An impossible date does not stop the test here: TryCreate yields nothing and the result is a
// default-constructed DateTime.
engine::DateTime At(int y, int mo, int d, int h, int mi, int s) {
  return engine::DateTime::TryCreate(y, mo, d, h, mi, s).value_or(engine::DateTime());
}

// Gives each table exactly one reward, so whatever the draw picks from "ADS" is `ad` and from
// "PRICED" is `priced`. Both priced cards therefore get the same part. Boxes is filled before
// OnEnable, as with the other configs built in code here.
std::shared_ptr<HBPlugin::GachaConfigSO> Tables(const Item& ad, const Item& priced) {
  auto config = std::make_shared<HBPlugin::GachaConfigSO>();
  HBPlugin::BoxData ads;
  ads.BoxUID = "ADS";
  ads.RewardsList = {HBPlugin::GachaItem(ad, 1)};
  HBPlugin::BoxData paid;
  paid.BoxUID = "PRICED";
  paid.RewardsList = {HBPlugin::GachaItem(priced, 1)};
  config->Boxes = {ads, paid};
  config->OnEnable();
  return config;
}

class DailyDealsTest : public qvtest::LobbyFixture {
 protected:
  // Builds the registry on the running game instance. StartGame has to come first, because both
  // the owner object and the inventory used by SetSoft belong to the started game.
  void Start(const Item& ad, const Item& priced, int32_t soft) {
    QV::QVGameInstance* instance = StartGame(1);
    configs_ = instance->Owner().AddComponent<QV::Configs>();
    configs_->ShopSettings = std::make_shared<QV::ShopSettingsSO>();
    configs_->AllSales = std::make_shared<QV::SalesSO>();
    auto parts = std::make_shared<Davud::MechPartsConfig>();
    // G_ONE and G_TWO serve the priced draws before and after a change of tables, and G_AD the
    // advertisement draw, so a card's UID tells which table it came from.
    for (const char* uid : {"G_ONE", "G_TWO", "G_AD"}) {
      Davud::FMechPart part;
      part.UID = uid;
      part.Type = Davud::FMechPart::EType::GUN;
      parts->Guns.push_back(part);
    }
    parts->OnEnable();
    configs_->AllMechPartsConfig = parts;
    auto prices = std::make_shared<HBPlugin::ItemsSO>();
    for (const char* uid : {"G_ONE", "G_TWO", "G_AD"}) {
      HBPlugin::ItemWithPrice entry;
      // The price is for a single card: 50 SOFT. A deal of three cards is then expected to cost
      // 150, a deal of one 50.
      entry.Data = Item("PartGun", uid, 1, 1);
      entry.Cost = Item("Resource", "SOFT", 50, 0);
      prices->WithCost.push_back(entry);
    }
    prices->OnEnable();
    configs_->GunsItems = prices;
    configs_->DailyDeals = Tables(ad, priced);
    SetSoft(soft);
  }
  // Reaches an absolute balance by adding or paying the difference, so the result doesn't depend
  // on what StartGame left. With 100 stored and 0 wanted it pays 100; with equal amounts it does
  // nothing.
  void SetSoft(int32_t amount) {
    const int32_t now = Stored("SOFT");
    if (amount > now) Inv().Add(Item("Resource", "SOFT", amount - now, 0), true);
    if (amount < now) {
      Item remained;
      Inv().PayItem(Item("Resource", "SOFT", now - amount, 0), remained);
    }
  }
  // A failed assertion leaves only this helper, not the calling test, which then goes on to its
  // own checks.
  void OpenShop() {
    ASSERT_TRUE(PressWhenReady("Hub/CurrencyBar/ShopButton"));
    // kDeals ends with a slash so that slot names can be appended; the last character is cut off
    // to name the Deals object itself.
    ASSERT_TRUE(tw_.StepUntil([&] { return Active(std::string(kDeals).substr(0, std::string(kDeals).size() - 1)); }, 120));
    tw_.StepFrames(60);  // the panel's fade-in
  }
  /// Collects the new-reward panel a purchase shows over the shop.
  void Collect() {
    ASSERT_TRUE(PressWhenReady("Hub/Panels/NewRewardPanel/CollectButton"));
    tw_.StepFrames(60);
  }
  // A part that was never owned has no inventory entry and counts as 0, so tests can take a
  // starting count without caring whether the part exists yet.
  int32_t Cards(const std::string& uid) {
    const Item* item = Inv().GetUserItem("PartGun", uid);
    return item != nullptr ? item->Amount : 0;
  }
  // Returns null when the object or its component is missing. The draw test also looks up hidden
  // cards this way, so the lookup must not depend on the card being shown.
  Davud::UIPartItemView* View(const std::string& slot) {
    engine::GameObject* o = ui_.Find(P(kDeals + slot));
    return o != nullptr ? o->GetComponent<Davud::UIPartItemView>() : nullptr;
  }
  // Asks the UI driver whether a press would be accepted, without making one.
  bool CanTap(const std::string& slot) { return ui_.CanPress(P(kDeals + slot + "/Button")).Ok(); }
  // Steps a few frames first so that a notice raised by the last press can come up, then skips
  // empty entries and toasts that are no longer active.
  std::vector<std::string> Notices() {
    tw_.StepFrames(5);
    std::vector<std::string> texts;
    for (const auto& toast : Hub().InfoPanels) {
      if (toast && toast->Owner().ActiveInHierarchy()) texts.push_back(toast->Description->GetText());
    }
    return texts;
  }
  // Compares with the localised text of the key, so the check holds in whichever language is
  // loaded.
  bool NoticeShown(const char* sid) {
    const std::vector<std::string> texts = Notices();
    return std::find(texts.begin(), texts.end(), HBPlugin::Locale::GetText(sid)) != texts.end();
  }
  /// As after quitting: only the stored records are left, and the lobby is entered again.
  void Restart() {
    // The registry is not rebuilt here. Tables swapped in before the call stay in place, and the
    // next draw after the restart uses them.
    tw_.RestartPrefs();
    EnterLobby();
  }

  // Set by Start and null before it. The component belongs to the game instance's object, so the
  // fixture doesn't free it.
  QV::Configs* configs_ = nullptr;
};

// Ad and Priced are the only rewards of their tables. One PricedShown flag covers both priced
// slots because they draw from the same table. PricedCost is the cost of the whole deal and is
// read only when those slots are shown.
struct DrawCase {
  const char* Name;
  Item Ad;
  Item Priced;
  bool AdShown;
  bool PricedShown;
  int32_t PricedCost;
};

class DailyDealsDrawTest : public DailyDealsTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DailyDealsDrawTest, ShowsOnlyDrawnPartsWithTheirPrice) {
  const DrawCase& c = GetParam();
  // 1000 SOFT would pay for any deal in these cases, so an unchanged balance on a hidden priced
  // card can't be put down to a lack of currency.
  Start(c.Ad, c.Priced, 1000);
  EnterLobby();
  OpenShop();
  EXPECT_EQ(Active(std::string(kDeals) + "Ad0"), c.AdShown);
  for (const char* slot : {"Priced0", "Priced1"}) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(Active(std::string(kDeals) + slot), c.PricedShown);
    Davud::UIPartItemView* view = View(slot);
    ASSERT_NE(view, nullptr);
    if (c.PricedShown) {
      // Both optionals are asserted before they are dereferenced; the second lives inside the
      // first.
      ASSERT_TRUE(view->DealItemWithPrice.has_value());
      ASSERT_TRUE(view->DealItemWithPrice->Cost.has_value());
      EXPECT_EQ(view->DealItemWithPrice->Cost->Amount, c.PricedCost);
      EXPECT_EQ(view->DealItemWithPrice->Data.Amount, c.Priced.Amount);
      EXPECT_EQ(Label(std::string(kDeals) + slot + "/Amount"), "x" + std::to_string(c.Priced.Amount));
    } else {
      // An undrawn card ignores a press that reaches it anyway.
      view->OnClick();
      EXPECT_EQ(Stored("SOFT"), 1000);
    }
  }
  if (!c.AdShown) {
    Davud::UIPartItemView* view = View("Ad0");
    ASSERT_NE(view, nullptr);
    view->OnClick();
    EXPECT_EQ(Stored("SOFT"), 1000);
  }
}

// The first case multiplies the unit price: 3 cards at 50 give 150. The second draws a currency,
// which is no part, and hides only the advertisement slot. The third draws a gun that the
// catalogue doesn't list, which hides both priced slots and leaves PricedCost unused.
INSTANTIATE_TEST_SUITE_P(
    Draws, DailyDealsDrawTest,
    ::testing::Values(DrawCase{"ThreeCardsAtFiftyCost150", Item("PartGun", "G_AD", 1, 1), Item("PartGun", "G_ONE", 3, 3),
                               true, true, 150},
                      DrawCase{"AdDrawOfNoPartHidesTheSlot", Item("Resource", "SOFT", 10, 10),
                               Item("PartGun", "G_ONE", 1, 1), false, true, 50},
                      DrawCase{"PricedDrawOfUnknownPartHidesTheSlots", Item("PartGun", "G_AD", 1, 1),
                               Item("PartGun", "NO_SUCH", 2, 2), true, false, 0}),
    [](const ::testing::TestParamInfo<DrawCase>& p) { return std::string(p.param.Name); });

TEST_F(DailyDealsTest, BuyingPaysAndGivesTogetherOrNeitherAndOnlyOncePerDay) {
  // 200 SOFT covers one deal of 150 but not two: the first purchase leaves 50, and the second must
  // be refused.
  Start(Item("PartGun", "G_AD", 1, 1), Item("PartGun", "G_ONE", 3, 3), 200);
  EnterLobby();
  OpenShop();
  const int32_t cards = Cards("G_ONE");
  ASSERT_TRUE(PressWhenReady(std::string(kDeals) + "Priced0/Button"));
  EXPECT_EQ(Stored("SOFT"), 50);
  EXPECT_EQ(Cards("G_ONE"), cards + 3);
  EXPECT_FALSE(CanTap("Priced0")) << "a bought deal cannot be bought again today";
  EXPECT_TRUE(Active(std::string(kDeals) + "Priced0/Bought"));
  // The reward panel lies over the shop, so it has to be gone before the other card can be tapped.
  Collect();
  // Calls the handler directly, since the locked button would not let a tap through.
  View("Priced0")->OnClick();
  EXPECT_EQ(Stored("SOFT"), 50);

  // 50 left for a deal of 150: the notice, nothing paid, nothing given, the button works again.
  ASSERT_TRUE(PressWhenReady(std::string(kDeals) + "Priced1/Button"));
  EXPECT_EQ(Stored("SOFT"), 50);
  EXPECT_EQ(Cards("G_ONE"), cards + 3);
  EXPECT_TRUE(NoticeShown("SID_NO_RES"));
  EXPECT_TRUE(CanTap("Priced1")) << ui_.CanPress(P(std::string(kDeals) + "Priced1/Button")).Reason;
}

TEST_F(DailyDealsTest, SameDayRestartKeepsTheDealsAndNewDayDrawsNewOnes) {
  Start(Item("PartGun", "G_AD", 1, 1), Item("PartGun", "G_ONE", 1, 1), 500);
  // The clock is set before the lobby is entered so that the first draw is recorded under a known
  // day.
  tw_.WallClock().SetUtcNow(At(2026, 3, 10, 20, 0, 0));
  EnterLobby();
  OpenShop();
  ASSERT_TRUE(PressWhenReady(std::string(kDeals) + "Priced0/Button"));
  EXPECT_EQ(Stored("SOFT"), 450);
  const nlohmann::ordered_json record = qvtest::ReadStoredRecord(Davud::DailyDealsData::kPrefsKey);
  EXPECT_EQ(record.value("Day", ""), "2026-03-10") << record.dump();
  ASSERT_EQ(record["PricedDeals"].size(), 2u) << record.dump();
  EXPECT_EQ(record["PricedDeals"][0]["bBought"], true);

  // Later the same day, with other tables: the stored deals, the bought one still bought.
  configs_->DailyDeals = Tables(Item("PartGun", "G_AD", 1, 1), Item("PartGun", "G_TWO", 1, 1));
  tw_.WallClock().SetUtcNow(At(2026, 3, 10, 23, 59, 0));
  Restart();
  OpenShop();
  EXPECT_EQ(View("Priced0")->MyItem.UID, "G_ONE");
  EXPECT_EQ(View("Priced1")->MyItem.UID, "G_ONE");
  EXPECT_FALSE(CanTap("Priced0")) << "bought before the restart";
  EXPECT_TRUE(CanTap("Priced1")) << ui_.CanPress(P(std::string(kDeals) + "Priced1/Button")).Reason;

  // Past UTC midnight, with the shop open: new deals, all buyable.
  tw_.WallClock().SetUtcNow(At(2026, 3, 11, 0, 0, 5));
  tw_.StepFrames(3);
  EXPECT_EQ(View("Priced0")->MyItem.UID, "G_TWO");
  EXPECT_TRUE(CanTap("Priced0")) << ui_.CanPress(P(std::string(kDeals) + "Priced0/Button")).Reason;
  EXPECT_FALSE(Active(std::string(kDeals) + "Priced0/Bought"));
  EXPECT_EQ(qvtest::ReadStoredRecord(Davud::DailyDealsData::kPrefsKey).value("Day", ""), "2026-03-11");
}

TEST_F(DailyDealsTest, AdvertisementDealGivesThePartOnceWatched) {
  // With no SOFT at all, the part can only have come from the advertisement. The draw holds two
  // cards, hence the +2 after watching.
  Start(Item("PartGun", "G_AD", 2, 2), Item("PartGun", "G_ONE", 1, 1), 0);
  MakeAds();
  EnterLobby();
  OpenShop();
  const int32_t cards = Cards("G_AD");
  ASSERT_TRUE(PressWhenReady(std::string(kDeals) + "Ad0/Button"));
  EXPECT_FALSE(CanTap("Ad0")) << "locked while it runs";
  ads_->WatchToEnd();
  tw_.StepFrames(3);
  EXPECT_EQ(Cards("G_AD"), cards + 2);
  EXPECT_FALSE(CanTap("Ad0")) << "taken for today";
  EXPECT_EQ(qvtest::ReadStoredRecord(Davud::DailyDealsData::kPrefsKey)["AdDeals"][0]["bBought"], true);
}

TEST_F(DailyDealsTest, RefusedAdvertisementShowsTheNoticeAndWorksAgain) {
  // MakeAds is not called, so the press finds no advertisement to run and must leave the card
  // usable and the inventory as it was.
  Start(Item("PartGun", "G_AD", 1, 1), Item("PartGun", "G_ONE", 1, 1), 0);
  EnterLobby();
  OpenShop();
  const int32_t cards = Cards("G_AD");
  ASSERT_TRUE(PressWhenReady(std::string(kDeals) + "Ad0/Button"));
  EXPECT_TRUE(NoticeShown("SID_NO_ADS"));
  EXPECT_TRUE(CanTap("Ad0"));
  EXPECT_EQ(Cards("G_AD"), cards);
}

TEST_F(DailyDealsTest, CardsShowTheirPartsRarityAndFollowANewDraw) {
  Start(Item("PartGun", "G_AD", 1, 1), Item("PartGun", "G_ONE", 1, 1), 0);
  for (Davud::FMechPart& gun : configs_->AllMechPartsConfig->Guns) {
    if (gun.UID == "G_ONE") gun.Rarity = Davud::FMechPart::ERarity::EPIC;
    if (gun.UID == "G_AD") gun.Rarity = Davud::FMechPart::ERarity::UNCOMMON;
  }
  // Guns was edited in place, so OnEnable is run again, just as Start does after filling the list.
  configs_->AllMechPartsConfig->OnEnable();
  tw_.WallClock().SetUtcNow(At(2026, 3, 10, 20, 0, 0));
  EnterLobby();
  OpenShop();
  // Counts the active objects from Star0 to Star4; each true adds one.
  const auto stars = [&](const std::string& slot) {
    int shown = 0;
    for (int i = 0; i < 5; ++i) shown += Active(std::string(kDeals) + slot + "/Rarity/Stars/Star" + std::to_string(i));
    return shown;
  };
  struct Expect {
    const char* Slot;
    const char* Rarity;
    int Stars;
  };
  const auto check = [&](std::initializer_list<Expect> cases) {
    for (const Expect& e : cases) {
      SCOPED_TRACE(e.Slot);
      EXPECT_EQ(Label(std::string(kDeals) + e.Slot + "/Rarity/Rarity"),
                HBPlugin::Locale::GetText(std::string("SID_ITEM_") + e.Rarity));
      EXPECT_EQ(stars(e.Slot), e.Stars);
    }
  };
  // The star count is one more than the rarity's position: UNCOMMON shows 2 and EPIC 4. Both
  // priced cards hold G_ONE and must agree.
  check({{"Ad0", "UNCOMMON", 2}, {"Priced0", "EPIC", 4}, {"Priced1", "EPIC", 4}});

  // The catalogue now lists that part as common: the next day's draw shows it on the same cards
  // with one star.
  for (Davud::FMechPart& gun : configs_->AllMechPartsConfig->Guns) {
    if (gun.UID == "G_ONE") gun.Rarity = Davud::FMechPart::ERarity::COMMON;
  }
  configs_->AllMechPartsConfig->OnEnable();
  tw_.WallClock().SetUtcNow(At(2026, 3, 11, 0, 0, 5));
  tw_.StepFrames(3);
  check({{"Priced0", "COMMON", 1}, {"Priced1", "COMMON", 1}});
}

}  // namespace
