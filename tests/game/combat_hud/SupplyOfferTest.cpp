// The supply offer popup and the small in-battle shop by taps, over the application instance's
// real inventory and the scripted advertising service: a walked supply point's heal bought after
// topping up in the small shop (one shop at a time, both balances following every purchase), each
// way an offer can end (once), the texts of each kind of offer, the shop's tiles, and the boss
// arena's skill pad declined twice and then bought.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Ads.h"
#include "engine/platform/Connectivity.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/combat/arena/SupplyPointTriggerEnter.h"
#include "game/combat/effects/EffectBase.h"
#include "game/combat/effects/EffectsController.h"
#include "game/combat/health/Health.h"
#include "game/combat/hud/ICombatHud.h"
#include "game/combat/modes/BossDuelGameMode.h"
#include "game/combat/supply/SupplyPoint.h"
#include "game/combat/supply/SupplyPointTemplate.h"
#include "game/combat_hud/SupplyPointInfoPanel.h"
#include "game/combat_hud/UISmallShopPanel.h"
#include "game/core/ads/AdCustomSettings.h"
#include "game/core/ads/AdsManager.h"
#include "game/core/config/BossDuelCombatSettingsSO.h"
#include "game/core/config/ShopSettingsSO.h"
#include "game/core/config/SupplyPointSO.h"
#include "game/core/profile/ProfileTestSupport.h"
#include "support/CaseName.h"
#include "tests/game/combat_hud/CombatHudTestSupport.h"

namespace {

using HBPlugin::Item;
using qvtest::HudPath;

const std::string kBuy = HudPath("SupplyPanel/Inner/Content/Buy");
const std::string kAd = HudPath("SupplyPanel/Inner/Content/Ad");
const std::string kClose = HudPath("SupplyPanel/Inner/Content/Close");
const std::string kOwned = HudPath("SupplyPanel/Inner/Content/Owned");
const std::string kTitle = HudPath("SupplyPanel/Inner/Content/Title");
const std::string kDescription = HudPath("SupplyPanel/Inner/Content/Description");
// Paths under SmallShop lead to something only while a shop is in the scene; the popup's objects
// stay and are switched on and off.
const std::string kShop = HudPath("SmallShop");
const std::string kShopOwned = HudPath("SmallShop/Inner/Owned");
const std::string kShopClose = HudPath("SmallShop/Inner/Close");
// A tile is named after its entry's UID, so the shop list decides which tile paths exist. The part
// to tap is the MainButton below the tile.
std::string ShopTile(const std::string& uid) { return HudPath("SmallShop/Inner/Tiles/" + uid + "/MainButton"); }

// An empty cost marks an entry that is not paid with currency; in the list below, that is the one
// with the SKU "ads".
QV::ShopItemData Entry(const std::string& uid, Item data, std::optional<Item> cost, const std::string& sku = "") {
  QV::ShopItemData entry;
  entry.UID = uid;
  entry.SKU = sku;
  entry.ItemWithPrice.Data = std::move(data);
  entry.ItemWithPrice.Cost = std::move(cost);
  return entry;
}

/// Three hard-currency entries among two others.
std::vector<QV::ShopItemData> ShopList() {
  // The two paid hard currency packs cost 200 and 400 soft. From the 500 soft the fixture gives,
  // either one can be bought but not both: after HARD_PACK 300 are left, short of HARD_BIG. The
  // purchase test relies on this.
  return {Entry("HARD_ADS", Item("Resource", "HARD", 5, 0), std::nullopt, "ads"),
          Entry("SOFT_SMALL", Item("Resource", "SOFT", 500, 0), Item("Resource", "HARD", 20, 0)),
          Entry("HARD_PACK", Item("Resource", "HARD", 30, 0), Item("Resource", "SOFT", 200, 0)),
          Entry("BOX_T", Item("LootBox", "CommonBox", 1, 0), Item("Resource", "HARD", 100, 0)),
          Entry("HARD_BIG", Item("Resource", "HARD", 80, 0), Item("Resource", "SOFT", 400, 0))};
}

// Fills the skill catalogue of the rig; no effect is set on it.
QV::FSkill Passive(std::string uid) {
  QV::FSkill skill;
  skill.UID = std::move(uid);
  skill.MaxAmount = 9;
  skill.Weight = 1;
  return skill;
}

/// The real HUD over a combat world, the application instance's profile (given 500 soft and 20
/// hard), the shop list above and a rewarded advertisement ready.
class SupplyHud : public testing::Test {
 protected:
  // A new profile takes its first inventory from this callback. The constructor then corrects the
  // two balances the tests count on, so they do not depend on what InitialContent holds.
  static QV::ProfileConfig Config() {
    QV::ProfileConfig config;
    config.NewInventoryContent = [] { return std::optional<std::vector<Item>>(qvtest::InitialContent()); };
    return config;
  }

  SupplyHud() : mechScope_(mech_), config_(Config()) {
    // The fake services are installed before the HUD and the ads manager are built, so whatever
    // asks the platform for them later gets the scripted ones.
    engine::Platform::SetAds(Ads);
    engine::Platform::SetConnectivity(net_);
    Rig = std::make_unique<qvtest::HudRig>(
        std::vector<QV::FProjectile>{},
        std::vector<QV::FEffect>{qvtest::MakeEffect("FullHeal", "DELTA_HP", 0.0f, {1.0f})},
        std::vector<QV::FSkill>{Passive("A"), Passive("B"), Passive("C"), Passive("D")});
    engine::AssetRegistry::Of(Rig->tw.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
    // The game instance comes after the rig and owns the inventory that Inv() reads. Its user has
    // to begin play before balances are set at the end.
    QV::CreateGameInstance(false);
    QV::QVGameInstance::I()->Usr->BeginPlay();
    Rig->Registry->ShopSettings = std::make_shared<QV::ShopSettingsSO>();
    Rig->Registry->ShopSettings->ShopItems = ShopList();
    engine::GameObject* object = engine::GameObject::Create("AdsManager");
    // The object stays inactive until CustomSettings is filled in, so the manager does not become
    // active without its keys.
    object->SetActive(false);
    auto* manager = object->AddComponent<Advorix::AdsManager>();
    auto settings = std::make_shared<Advorix::AdCustomSettings>();
    settings->SDKKey = "key";
    settings->RewardedID = "rw";
    settings->InterstitialID = "it";
    manager->CustomSettings = settings;
    object->SetActive(true);
    // The fake service does nothing by itself: initialisation is completed first, then one load
    // for each format. The loaded rewarded advertisement is what makes the offer's advertisement
    // button available.
    Ads->CompleteInitialize();
    Ads->CompleteLoad(engine::AdFormat::Rewarded);
    Ads->CompleteLoad(engine::AdFormat::Interstitial);
    Panel = Rig->UI->SupplyInfoPanelRef.Get();
    SetStored("SOFT", 500);
    SetStored("HARD", 20);
  }
  ~SupplyHud() override {
    // Torn down in reverse of the set-up: the game instance first, then the world with the HUD,
    // and the platform services last, so they are still there while the others shut down.
    if (QV::QVGameInstance::Exist()) QV::QVGameInstance::Destroy(true);
    Rig.reset();
    engine::Platform::SetAds(nullptr);
    engine::Platform::SetConnectivity(nullptr);
  }

  QV::Inventory& Inv() { return *QV::QVGameInstance::I()->Usr->Inv; }
  // An item missing from the inventory counts as a balance of zero.
  int Amount(const char* uid) {
    const Item* item = Inv().AllItems.Get("Resource", uid);
    return item != nullptr ? item->Amount : 0;
  }
  // Reaches the wanted balance through ordinary inventory changes, by adding or paying the
  // difference. From 20, a target of 100 adds 80 and a target of 0 pays 20; an equal amount
  // changes nothing.
  void SetStored(const char* uid, int amount) {
    const int now = Amount(uid);
    Item remained;
    if (amount > now) Inv().Add(Item("Resource", uid, amount - now, 0), true);
    if (amount < now) Inv().PayItem(Item("Resource", uid, now - amount, 0), remained);
  }
  void SetHard(int amount) { SetStored("HARD", amount); }
  engine::UiDriver& Driver() { return Rig->Driver; }
  /// Lets a popup finish showing (it takes taps from then on) or closing.
  void Settle() { Rig->tw.AdvanceSeconds(0.7); }
  // Searches the world instead of asking the UI for its shop, so a second one the UI does not know
  // of would be counted too.
  int ShopsInScene() {
    return static_cast<int>(Rig->tw.World().FindObjectsOfType<QV::UISmallShopPanel>(true).size());
  }
  bool ShopReady(int tiles) {
    // Three things must hold: the shop has arrived, it has the expected number of tiles, and its
    // opening animation is over. Tiles cannot be relied on to take taps earlier. After 120 frames
    // the result is false.
    return Rig->tw.StepUntil(
        [&] {
          QV::UISmallShopPanel* shop = Rig->UI->SmallShop();
          return shop != nullptr && shop->TileCount() == tiles && !shop->IsShowing();
        },
        120);
  }
  /// The placement of the advertisement running, or empty.
  static std::string RunningPlacement() {
    const Advorix::AdsManager* ads = Advorix::AdsManager::Instance();
    return ads != nullptr && ads->CurrentAdInfo ? ads->CurrentAdInfo->Placement : std::string();
  }
  bool PanelOpen() { return Driver().Find(HudPath("SupplyPanel"))->ActiveSelf(); }

  // The order of these members matters: the scope refers to the registry, so the registry is
  // constructed before it and destroyed after it.
  qvtest::TestMechRegistry mech_;
  Davud::ScopedMechRegistry mechScope_;
  QV::ScopedProfileConfig config_;
  std::shared_ptr<engine::FakeAds> Ads = std::make_shared<engine::FakeAds>();
  std::shared_ptr<engine::FakeConnectivity> net_ = std::make_shared<engine::FakeConnectivity>();
  std::unique_ptr<qvtest::HudRig> Rig;
  QV::SupplyPointInfoPanel* Panel = nullptr;
};

// ---- the supply point walked with the real popup

TEST_F(SupplyHud, ShortOfTheHealPriceBuyOpensOneSmallShopAndBothBalancesFollowEachPurchase) {
  engine::GameObject* root = engine::GameObject::Create("BP_SupplyPoint");
  QV::SupplyPoint* point = QV::BuildSupplyPoint(*root);
  auto config = std::make_shared<QV::SupplyPointSO>();
  config->HealCost = Item("Resource", "HARD", 40, 0);
  // The two prices differ, so the label reading 40 also proves that the popup shows the heal and
  // not the skill.
  config->SkillCost = Item("Resource", "HARD", 25, 0);
  point->SupplyPointConfig = config;
  Rig->tw.Step();
  QV::CombatPawn* player = Rig->Spawn(0, 0, point->SpawnPosition(), {}, 1000);
  Rig->tw.Step();
  // The player is hurt first; otherwise the 1000 at the end would not prove a heal.
  player->Health->DeltaHP(-600, 1);
  player->Controller->SetPawnPos(root->FindChild("ActionPoints/HealPad")->GetTransform().Position());
  Rig->tw.AdvanceSeconds(0.1);
  ASSERT_TRUE(PanelOpen()) << "the heal pad opens the popup";
  Settle();
  EXPECT_EQ(Driver().Label(kBuy), "40");
  EXPECT_EQ(Driver().Find(kBuy + "/Label")->GetComponent<engine::Text>()->Color(), glm::vec4(1, 0, 0, 1))
      << "a price the player cannot pay reads red";
  EXPECT_EQ(Driver().Label(kOwned), "SID_YOU_HAVE20");

  ASSERT_TRUE(Driver().Press(kBuy));
  EXPECT_EQ(Amount("HARD"), 20) << "nothing paid";
  // Presses while the shop is on its way open no second one.
  EXPECT_FALSE(Driver().CanPress(kBuy)) << "the offer waits for the shop";
  // A direct call goes past the driver's check that the button can be pressed, so the panel itself
  // has to ignore it. One call falls in the frame of the first press and the other a frame later.
  Panel->OnBuyClick();
  Rig->tw.Step();
  Panel->OnBuyClick();
  ASSERT_TRUE(ShopReady(3));
  EXPECT_EQ(ShopsInScene(), 1) << "one shop at a time";
  EXPECT_FALSE(Driver().CanPress(kBuy)) << "the shop is over the offer";
  EXPECT_EQ(Driver().Label(kShopOwned), "20");

  // A pack paid with soft currency, then the advertisement pack.
  ASSERT_TRUE(Driver().Press(ShopTile("HARD_PACK"))) << Driver().CanPress(ShopTile("HARD_PACK"));
  // 20 and the pack's 30 make 50 hard; 500 less its price of 200 leaves 300 soft.
  EXPECT_EQ(Amount("HARD"), 50);
  EXPECT_EQ(Amount("SOFT"), 300);
  EXPECT_EQ(Driver().Label(kShopOwned), "50") << "the shop's balance follows, not the soft currency spent";
  EXPECT_EQ(Driver().Label(kOwned), "SID_YOU_HAVE50") << "and so does the offer's";
  // With 50 in hand the price of 40 can be paid, so it turns from red to white without the offer
  // being reopened.
  EXPECT_EQ(Driver().Find(kBuy + "/Label")->GetComponent<engine::Text>()->Color(), glm::vec4(1, 1, 1, 1));
  // Brings the soft balance to 307, still short of the 400 that HARD_BIG costs, so the next press
  // must change neither balance.
  Inv().Add(Item("Resource", "SOFT", 7, 0), true);
  EXPECT_EQ(Driver().Label(kShopOwned), "50") << "another currency's change leaves the balance";
  EXPECT_EQ(Driver().Label(kOwned), "SID_YOU_HAVE50");
  ASSERT_TRUE(Driver().Press(ShopTile("HARD_BIG")));
  EXPECT_EQ(Amount("HARD"), 50) << "a pack the player cannot pay gives nothing";
  EXPECT_EQ(Amount("SOFT"), 307) << "and takes nothing";
  EXPECT_TRUE(Driver().CanPress(ShopTile("HARD_ADS")));
  ASSERT_TRUE(Driver().Press(ShopTile("HARD_ADS")));
  ASSERT_TRUE(Ads->OnScreen().has_value());
  // The placement is made of the prefix "shop_" and the entry's UID, which tells the shop's
  // advertisements from those of the offer.
  EXPECT_EQ(RunningPlacement(), "shop_HARD_ADS");
  Ads->WatchToEnd();
  Rig->tw.Step();
  EXPECT_EQ(Amount("HARD"), 55);
  EXPECT_EQ(Driver().Label(kShopOwned), "55");
  EXPECT_EQ(Driver().Label(kOwned), "SID_YOU_HAVE55");

  // Closing the shop does not buy the heal by itself: the offer needs a second press, and until
  // then the point still has its heal.
  ASSERT_TRUE(Driver().Press(kShopClose));
  Settle();
  EXPECT_EQ(ShopsInScene(), 0) << "the shop is gone once closed";
  EXPECT_TRUE(PanelOpen()) << "back to the offer, still open";
  EXPECT_EQ(point->HealsLeft, 1);
  ASSERT_TRUE(Driver().Press(kBuy)) << Driver().CanPress(kBuy);
  // 55 less the price of 40.
  EXPECT_EQ(Amount("HARD"), 15);
  Rig->tw.AdvanceSeconds(0.1);
  EXPECT_EQ(player->Health->HP, 1000) << "the full heal";
  EXPECT_EQ(point->HealsLeft, 0);
  EXPECT_EQ(point->HealsLabel->GetText(), "SID_CLAIMED: 1/1");
  Settle();
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(ShopsInScene(), 0);
}

TEST_F(SupplyHud, ASmallShopThatFailsToArriveGivesTheOfferBack) {
  engine::AssetRegistry::Of(Rig->tw.World()).ForceFailure(QV::UISmallShopPanel::kTemplateAddress, "test");
  int outcomes = 0;
  // The price of 40 is above the 20 held, so Buy leads to the shop and not to a purchase.
  QV::SupplyOffer offer;
  offer.bHeal = true;
  offer.Cost = Item("Resource", "HARD", 40, 0);
  offer.OnOutcome = [&](bool, bool) { ++outcomes; };
  QV::ICombatHud::Current().ShowSupplyOffer(std::move(offer));
  Settle();
  ASSERT_TRUE(Driver().Press(kBuy));
  // The failure reaches the panel some frames later at most. It has to release the offer then, or
  // neither Buy nor Close would work again.
  Rig->tw.StepFrames(5);
  EXPECT_EQ(ShopsInScene(), 0);
  EXPECT_TRUE(Driver().CanPress(kBuy)) << "the offer takes taps again";
  EXPECT_TRUE(Driver().CanPress(kClose));
  // A shop that does not arrive is not an end of the offer, so the opener has been told nothing.
  EXPECT_EQ(outcomes, 0);
  engine::AssetRegistry::Of(Rig->tw.World()).ClearFailure(QV::UISmallShopPanel::kTemplateAddress);
  ASSERT_TRUE(Driver().Press(kBuy));
  EXPECT_TRUE(ShopReady(3)) << "a later press gets the shop";
}

TEST_F(SupplyHud, TheSmallShopListsTheHardCurrencyEntriesInListOrder) {
  bool told = false;
  // Starts as true, so that reading false later proves the callback delivered it.
  bool toldWith = true;
  const size_t instancesBefore = engine::AssetRegistry::Of(Rig->tw.World()).LiveInstanceCount();
  ASSERT_TRUE(Rig->UI->ShowSmallShopPanel([&](bool bought) {
    told = true;
    toldWith = bought;
  }));
  EXPECT_FALSE(Rig->UI->ShowSmallShopPanel([](bool) {})) << "a second shop is refused while the first is on its way";
  ASSERT_TRUE(ShopReady(3));
  // One instance for the shop and one for each of its three tiles. The count has to return to the
  // starting value after the close.
  EXPECT_EQ(engine::AssetRegistry::Of(Rig->tw.World()).LiveInstanceCount(), instancesBefore + 4);
  const engine::GameObject* tiles = Driver().Find(HudPath("SmallShop/Inner/Tiles"));
  ASSERT_NE(tiles, nullptr);
  // The order of the children is not taken as the visible order. Tiles are sorted by their left
  // anchor, so the check is about what the player sees from left to right.
  std::vector<std::pair<std::string, float>> shown;
  for (size_t i = 0; i < tiles->ChildCount(); ++i) {
    engine::GameObject* tile = tiles->Child(i);
    shown.emplace_back(tile->Name(), engine::RectTransform::Of(*tile).AnchorMin().x);
  }
  std::sort(shown.begin(), shown.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  // SOFT_SMALL and BOX_T are left out because they give something other than hard currency,
  // although both are paid for with it.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].first, "HARD_ADS");
  EXPECT_EQ(shown[1].first, "HARD_PACK");
  EXPECT_EQ(shown[2].first, "HARD_BIG");
  EXPECT_EQ(Driver().Label(HudPath("SmallShop/Inner/Tiles/HARD_BIG/Amount")), "80");
  ASSERT_TRUE(Driver().Press(kShopClose));
  // The callback runs with the press on Close, before the closing animation. The shop object
  // itself goes only after Settle.
  EXPECT_TRUE(told);
  EXPECT_FALSE(toldWith);
  Settle();
  EXPECT_EQ(ShopsInScene(), 0);
  EXPECT_EQ(engine::AssetRegistry::Of(Rig->tw.World()).LiveInstanceCount(), instancesBefore)
      << "the shop and every tile released";
}

TEST_F(SupplyHud, TheBattlesEndTurnsAnOpenOfferDownOnceAndTakesTheShopAway) {
  std::vector<std::pair<bool, bool>> outcomes;
  QV::SupplyOffer offer;
  offer.bHeal = false;
  offer.Cost = Item("Resource", "HARD", 25, 0);
  offer.OnOutcome = [&](bool bought, bool heal) { outcomes.emplace_back(bought, heal); };
  QV::ICombatHud::Current().ShowSupplyOffer(std::move(offer));
  Settle();
  // 20 in hand against a price of 25 opens the shop, so the battle ends with both the shop and the
  // offer open.
  ASSERT_TRUE(Driver().Press(kBuy));
  ASSERT_TRUE(ShopReady(3));
  Rig->Hud->OnCombatEnd(QV::CombatResult{}, QV::ECombatMode::BOSS_DUEL);
  Settle();
  // Exactly one entry: declined, and for a skill. Closing the shop as well must not add a second
  // answer.
  EXPECT_EQ(outcomes, (std::vector<std::pair<bool, bool>>{{false, false}}));
  EXPECT_EQ(ShopsInScene(), 0);
  EXPECT_FALSE(PanelOpen());
  EXPECT_EQ(Amount("HARD"), 20);
}

// ---- how an offer ends

enum class Act { Buy, Close, WatchAd, SkipAdThenClose, RefusedAdThenBuy, ShortThenClose };

// One way for an offer to end. Hard is the balance before it and HardAfter the one expected at the
// end. Outcomes holds the complete list of calls to the opener as pairs of bought and heal, so a
// repeated call fails as surely as a wrong one.
struct EndCase {
  const char* Label;
  bool bHeal;
  int Hard;
  Act How;
  std::vector<std::pair<bool, bool>> Outcomes;
  int HardAfter;
  const char* Placement;  // of the rewarded advertisement asked for, when one is watched or skipped
};

// Takes the whole fixture over, so each case gets its own world, profile and advertisement.
class SupplyOfferEnds : public SupplyHud, public testing::WithParamInterface<EndCase> {};

TEST_P(SupplyOfferEnds, TellsTheOpenerOnceAndChargesOnlyABuy) {
  const EndCase& c = GetParam();
  SetHard(c.Hard);
  std::vector<std::pair<bool, bool>> outcomes;
  QV::SupplyOffer offer;
  offer.bHeal = c.bHeal;
  // The price is the same 30 in every case; the balance decides whether Buy pays or opens the
  // shop.
  offer.Cost = Item("Resource", "HARD", 30, 0);
  offer.SkillsLeft = 2;
  offer.OnOutcome = [&](bool bought, bool heal) { outcomes.emplace_back(bought, heal); };
  QV::ICombatHud::Current().ShowSupplyOffer(std::move(offer));
  Settle();
  ASSERT_TRUE(Driver().CanPress(kAd)) << "an advertisement is ready, so its button shows";
  switch (c.How) {
    case Act::Buy:
      ASSERT_TRUE(Driver().Press(kBuy));
      break;
    case Act::Close:
      ASSERT_TRUE(Driver().Press(kClose));
      break;
    case Act::WatchAd:
      ASSERT_TRUE(Driver().Press(kAd));
      EXPECT_EQ(RunningPlacement(), c.Placement);
      EXPECT_FALSE(Driver().CanPress(kClose)) << "the offer waits for the advertisement";
      // Being watched to the end counts as bought, but no currency is taken: the case starts and
      // ends at 0 hard.
      Ads->WatchToEnd();
      Rig->tw.Step();
      break;
    case Act::SkipAdThenClose:
      ASSERT_TRUE(Driver().Press(kAd));
      EXPECT_EQ(RunningPlacement(), c.Placement);
      // Closing early must leave the offer open with nothing reported. The single outcome of this
      // case comes from the press on Close below.
      Ads->CloseEarly();
      Rig->tw.Step();
      EXPECT_TRUE(outcomes.empty()) << "a skipped advertisement earns nothing";
      EXPECT_TRUE(PanelOpen());
      ASSERT_TRUE(Driver().Press(kClose)) << "the offer is usable again";
      break;
    case Act::RefusedAdThenBuy:
      // An interstitial already on screen: the rewarded request is refused.
      ASSERT_EQ(Advorix::AdsManager::ShowInterForced(&Rig->Hud->Owner(), [](bool) {}, "test"),
                Advorix::AdsManager::EResultCode::OK);
      Rig->tw.Step();
      ASSERT_TRUE(Driver().Press(kAd));
      // The refusal gives the offer back at once, with no frame in between, so the player can
      // still pay.
      EXPECT_TRUE(Driver().CanPress(kBuy)) << "the offer takes taps again";
      ASSERT_TRUE(Driver().Press(kBuy));
      break;
    case Act::ShortThenClose:
      // A balance of 10 is short of 30, so this press opens the shop. Leaving the shop without
      // buying returns to the offer, which then has to be closed by itself.
      ASSERT_TRUE(Driver().Press(kBuy));
      ASSERT_TRUE(ShopReady(3));
      ASSERT_TRUE(Driver().Press(kShopClose));
      Settle();
      ASSERT_TRUE(Driver().Press(kClose));
      break;
  }
  Settle();
  // Nothing reaches the opener twice, whatever comes later.
  Panel->OnBuyClick();
  Panel->OnCloseClick();
  Panel->Decline();
  Rig->tw.StepFrames(3);
  EXPECT_EQ(outcomes, c.Outcomes);
  EXPECT_EQ(Amount("HARD"), c.HardAfter);
  EXPECT_FALSE(PanelOpen()) << "the popup is closed";
}

// The skill case pays its exact price, 30 of 30, and ends at 0, so an equal balance must count as
// enough. Placement is read only in the two cases that get an advertisement on screen.
INSTANTIATE_TEST_SUITE_P(
    Offers, SupplyOfferEnds,
    testing::Values(EndCase{"heal bought", true, 100, Act::Buy, {{true, true}}, 70, ""},
                    EndCase{"skill bought", false, 30, Act::Buy, {{true, false}}, 0, ""},
                    EndCase{"heal closed", true, 100, Act::Close, {{false, true}}, 100, ""},
                    EndCase{"skill for a watched ad", false, 0, Act::WatchAd, {{true, false}}, 0, "supply_point_skill"},
                    EndCase{"heal ad skipped then closed", true, 0, Act::SkipAdThenClose, {{false, true}}, 0,
                            "supply_point_heal"},
                    EndCase{"heal ad refused then bought", true, 40, Act::RefusedAdThenBuy, {{true, true}}, 10, ""},
                    EndCase{"short of the price shop closed then offer closed", true, 10, Act::ShortThenClose,
                            {{false, true}}, 10, ""}),
    [](const testing::TestParamInfo<EndCase>& p) { return qvtest::CaseName(p.param.Label); });

// ---- what each offer says

struct TextCase {
  const char* Label;
  // Chooses which HUD call opens the popup; bHeal is not used when this is set.
  bool bSkillPad;  // the boss arena's pad (through ShowSkillOffer)
  bool bHeal;
  int Price;
  const char* Title;
  const char* Description;
};

// Relies on the 20 hard given by the fixture, which decides the colour of the price.
class SupplyOfferTexts : public SupplyHud, public testing::WithParamInterface<TextCase> {};

TEST_P(SupplyOfferTexts, TitleDescriptionAndPriceFollowTheKindOfOffer) {
  const TextCase& c = GetParam();
  if (c.bSkillPad) {
    QV::SkillOffer offer;
    offer.SkillsLeft = 5;
    offer.Cost = Item("Resource", "HARD", c.Price, 0);
    // This flag goes with the "add more" description, where a supply point's skill offer reads
    // SID_ADD_SKILL.
    offer.bMoreSkills = true;
    QV::ICombatHud::Current().ShowSkillOffer(std::move(offer));
  } else {
    QV::SupplyOffer offer;
    offer.bHeal = c.bHeal;
    offer.Cost = Item("Resource", "HARD", c.Price, 0);
    offer.SkillsLeft = 2;
    QV::ICombatHud::Current().ShowSupplyOffer(std::move(offer));
  }
  Settle();
  EXPECT_EQ(Driver().Label(kTitle), c.Title);
  EXPECT_EQ(Driver().Label(kDescription), c.Description);
  EXPECT_EQ(Driver().Label(kBuy), std::to_string(c.Price));
  // White means payable with the 20 hard held. The cases lie around that limit: 15 and 20 read
  // white, 25 reads red.
  EXPECT_EQ(Driver().Find(kBuy + "/Label")->GetComponent<engine::Text>()->Color(),
            c.Price <= 20 ? glm::vec4(1, 1, 1, 1) : glm::vec4(1, 0, 0, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SupplyOfferTexts,
    testing::Values(TextCase{"heal", false, true, 15, "SID_HEAL", "SID_HP_RESTORE"},
                    TextCase{"supply skill", false, false, 20, "SID_TRAIN", "SID_ADD_SKILL"},
                    TextCase{"boss skill pad", true, false, 25, "SID_TRAIN", "SID_ADD_MORE_SKILLS"}),
    [](const testing::TestParamInfo<TextCase>& p) { return qvtest::CaseName(p.param.Label); });

// ---- the boss arena's skill pad

TEST_F(SupplyHud, TheBossSkillPadDeclinedTwiceThenBoughtAppliesTheSkillOnceAndHidesThePad) {
  SetHard(100);
  QV::BossDuelCombatSettingsSO settings;
  settings.ActiveMaxPlayers = {2, 2};
  // No minimum time for hints, so the offer is not held back by one.
  settings.MinHintTime = 0.0f;
  auto* pad = engine::GameObject::Create("SkillPad")->AddComponent<QV::SupplyPointTriggerEnter>();
  pad->MyType = QV::EPointType::SKILL;
  auto* gm = engine::GameObject::Create("GameMode")->AddComponent<QV::BossDuelGameMode>();
  gm->CSettings = &settings;
  // The game mode has to have begun before OnCombatInitialize is called on it, so frames are
  // stepped until it has.
  ASSERT_TRUE(Rig->tw.StepUntil([&] { return gm->HasBegun(); }, 10));
  std::vector<QV::CombatPawnController*> controllers;
  for (int uid = 0; uid <= 1; ++uid) {
    // The second pawn stands 10 units from the first and completes the pair the duel is started
    // with. Controller 0 is the player in what follows.
    QV::CombatPawn* pawn = Rig->Spawn(uid, uid, glm::vec3(10.0f * static_cast<float>(uid), 0.0f, 0.0f));
    ASSERT_NE(pawn, nullptr);
    controllers.push_back(pawn->Controller.Get());
  }
  gm->OnCombatInitialize(controllers);
  ASSERT_TRUE(gm->CState.bRunning);
  // The effect is replaced with a known one of 5 seconds and factor 1, so that its duration alone
  // shows whether it was applied.
  gm->Fight().SkillsEffect = qvtest::MakeEffect("ExtraSkill", "SPEED_MF", 5.0f, {1.0f}, /*unique=*/true);
  QV::CombatPawn* player = gm->GetController(0)->Pawn();
  // Reads the duration of the effect on the player, and 0 when there is none, so the same check
  // serves before and after the purchase.
  const auto carried = [&] {
    const QV::EffectBase* e = player->Effects->GetEffect("ExtraSkill");
    return e != nullptr ? e->OverallDuration : 0.0f;
  };

  // Each round declines two offers: a plain one, and one asked for during the closing of the
  // first. The second round shows that declining leaves the pad usable.
  for (int entry = 0; entry < 2; ++entry) {
    SCOPED_TRACE(entry);
    // The event is raised directly in place of a walk onto the pad, so the timing against the
    // popup's animation is exact.
    pad->EventOnTriggerEnter.Raise(QV::EPointType::SKILL, *player->ColliderTrigger);
    Settle();
    ASSERT_TRUE(PanelOpen());
    EXPECT_EQ(Driver().Label(kBuy), "25");
    EXPECT_EQ(Driver().Label(kDescription), "SID_ADD_MORE_SKILLS");
    ASSERT_TRUE(Driver().Press(kClose));
    // Straight back onto the pad while the popup is still closing: the offer waits for the close.
    pad->EventOnTriggerEnter.Raise(QV::EPointType::SKILL, *player->ColliderTrigger);
    // The first wait lets the closing finish and the second lets the waiting offer open and start
    // taking taps.
    Settle();
    Settle();
    EXPECT_EQ(gm->Fight().bSelected, false);
    EXPECT_TRUE(pad->Owner().ActiveSelf());
    ASSERT_TRUE(PanelOpen()) << "the entry during the close is offered once it has finished";
    ASSERT_TRUE(Driver().Press(kClose));
    Settle();
  }
  EXPECT_EQ(Amount("HARD"), 100) << "nothing paid for a decline";
  EXPECT_FLOAT_EQ(carried(), 0.0f);

  pad->EventOnTriggerEnter.Raise(QV::EPointType::SKILL, *player->ColliderTrigger);
  Settle();
  ASSERT_TRUE(Driver().Press(kBuy));
  Rig->tw.Step();
  // 100 less the 25 shown on the button; the earlier declines took nothing.
  EXPECT_EQ(Amount("HARD"), 75);
  EXPECT_TRUE(gm->Fight().bSelected);
  EXPECT_FALSE(pad->Owner().ActiveSelf()) << "the pad is hidden for the rest of the battle";
  EXPECT_FLOAT_EQ(carried(), 5.0f) << "the skill applied once";
  Settle();
  // Raised by hand although the pad is hidden, so the missing offer proves that the purchase is
  // remembered and not merely that the pad cannot be touched.
  pad->EventOnTriggerEnter.Raise(QV::EPointType::SKILL, *player->ColliderTrigger);
  Settle();
  EXPECT_FALSE(PanelOpen()) << "no offer once bought";
  EXPECT_FLOAT_EQ(carried(), 5.0f);
}

}  // namespace
