// Part and skin cards in the two reward panels, the upgrade popup a tap on a part card opens and
// its upgrade, and the rarity frame, range text and special effect of the wardrobe's cards.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/Image.h"
#include "framework/locale/Locale.h"
#include "engine/ui/Text.h"
#include "game/lobby/InfoPanel.h"
#include "game/lobby/NewRewardPanel.h"
#include "game/lobby/OpenedBoxPanel.h"
#include "game/lobby/UILobby.h"
#include "game/lobby/wardrobe/UIInventoryItemView.h"
#include "game/lobby/wardrobe/UIUpgradePopup.h"
#include "game/lobby/wardrobe/UpgradeHandler.h"
#include "game/lobby/wardrobe/WardrobeTestSupport.h"

namespace {

using qvtest::WardrobeFixture;

// Checks how a won part or skin looks as a card and where a tap on a part card leads, then how the
// wardrobe describes a selected card. The reward tests run once per panel: a case supplies the
// call that shows the panel, its path and the time its cards need to pop in, and the fixture uses
// these to settle the lobby before the test body starts. The detail tests build the lobby step by
// step instead, because they change the catalogue before the cards are made. Both follow values
// from the inventory and the configuration to the labels on screen.
struct PanelCase {
  const char* Label;
  const char* Path;  // the spawned panel, under the canvas
  std::function<void(QV::UILobby&, const std::vector<HBPlugin::Item>&)> Show;
  double SecondsToShowAll;  // until every reward and the collect button have popped in
};

// GoogleTest finds this overload by argument lookup and names a failing case with it; otherwise it
// would print the struct as raw bytes.
void PrintTo(const PanelCase& c, std::ostream* os) { *os << c.Label; }

/// The player owns G_TWO (rare) with 12 cards at level 1 once the reward is in: 10 cards and 100
/// soft upgrade it. G_ONE, also won, is the preview's left gun.
class RewardCardsTest : public WardrobeFixture, public ::testing::WithParamInterface<PanelCase> {
 protected:
  void SetUp() override {
    // The last number, MaxAmount, holds the part's level. The reward entry for the same gun brings
    // 2 cards and a 0 there, so the Add gives 10 + 2 = 12 cards and leaves the level at 1.
    StartWithItems({HBPlugin::Item("PartGun", "G_TWO", 10, 1)});
    // Covers the kinds the panels must tell apart: currency, a part that is not worn, a skin and
    // the worn part. The number of rewards, 4, is also a factor in each case's SecondsToShowAll,
    // so a fifth one needs a longer wait there.
    const std::vector<HBPlugin::Item> reward = {HBPlugin::Item("Resource", "SOFT", 50, 0),
                                                HBPlugin::Item("PartGun", "G_TWO", 2, 0),
                                                HBPlugin::Item("MechSkin", "SKIN_B", 1, 0),
                                                HBPlugin::Item("PartGun", "G_ONE", 1, 0)};
    Inv().Add(reward, false);  // the game adds a reward before it shows it
    GetParam().Show(Hub(), reward);
    // The helpers below dereference what Find returns, so a test may only go on once the panel
    // exists and its cards have had time to appear. A fatal failure here keeps GoogleTest from
    // running the test body.
    ASSERT_TRUE(tw_.StepUntil([&] { return ui_.Find(P(GetParam().Path)) != nullptr; }, 30));
    tw_.AdvanceSeconds(GetParam().SecondsToShowAll);
  }
  std::string In(const std::string& path) { return std::string(GetParam().Path) + "/" + path; }
  QV::UIInventoryItemView& Card(const std::string& uid) {
    return *ui_.Find(P(In("Rewards/" + uid)))->GetComponent<QV::UIInventoryItemView>();
  }
  QV::UIUpgradePopup& Popup() { return *ui_.Find(P(In("UpgradePopup")))->GetComponent<QV::UIUpgradePopup>(); }
  // Looks the item up anew at each call, so a check after the upgrade reads the inventory's
  // present values.
  const HBPlugin::Item& StoredGun() { return *Inv().GetUserItem("PartGun", "G_TWO"); }
};

TEST_P(RewardCardsTest, PartsAndSkinsShowAsCardsAndAPartCardOpensItsUpgrade) {
  ASSERT_EQ(ui_.Find(P(In("Rewards")))->ChildCount(), 4u);
  EXPECT_TRUE(Active(In("Rewards/G_ONE/Equipped"))) << "the preview wears G_ONE";
  EXPECT_FALSE(Active(In("Rewards/G_TWO/Equipped")));
  QV::UIInventoryItemView& gun = Card("G_TWO");
  EXPECT_TRUE(gun.bRewardView);
  EXPECT_EQ(Label(In("Rewards/G_TWO/RewardAmount")), "x2");
  EXPECT_EQ(Label(In("Rewards/G_TWO/Cards")), "12/10") << "the player's cards after the reward";
  EXPECT_EQ(Label(In("Rewards/G_TWO/Level")), "1");
  EXPECT_FALSE(Active(In("Rewards/G_TWO/Locked")));
  QV::UIInventoryItemView& skin = Card("SKIN_B");
  EXPECT_FALSE(skin.HasPartData());
  EXPECT_EQ(Label(In("Rewards/SKIN_B/RewardAmount")), "x1");
  EXPECT_FALSE(Active(In("Rewards/SKIN_B/Locked"))) << "a skin card has no part to lock";

  // A skin has nothing to upgrade: its card opens nothing.
  ASSERT_TRUE(PressWhenReady(In("Rewards/SKIN_B")));
  // Gives a wrongly opened popup a few frames to show itself; checked straight after the press,
  // the expectation could pass too early.
  tw_.StepFrames(3);
  EXPECT_FALSE(Popup().IsPanelShown);

  ASSERT_TRUE(PressWhenReady(In("Rewards/G_TWO")));
  ASSERT_TRUE(tw_.StepUntil([&] { return Popup().IsPanelShown && !Popup().IsShowingAnim; }, 120));
  EXPECT_EQ(Label(In("UpgradePopup/Window/Name")), HBPlugin::Locale::GetText("SID_G_TWO"));
  EXPECT_EQ(Label(In("UpgradePopup/Window/Card/G_TWO/Level")), "1") << "a copy of the card";
  EXPECT_EQ(Popup().UpgradeArea->View.Get(), &gun) << "the area works on the clicked card itself";
  // 12 cards cover the 10 needed and 550 soft cover the price of 100, so the area offers the paid
  // upgrade.
  EXPECT_EQ(Popup().UpgradeArea->CurrentState, QV::UpgradeHandler::State::CAN_UPGRADE);
  EXPECT_EQ(Label(In("UpgradePopup/Window/Upgrade/Owned/Slider/Cards")), "12/10");
  EXPECT_FALSE(ui_.CanPress(P(In("Rewards/G_TWO"))).Ok()) << "the popup covers the reward row";

  EXPECT_TRUE(Active("Hub/Bottom/CanUpgrade")) << "the won cards made G_TWO upgradable";
  ASSERT_TRUE(PressWhenReady(In("UpgradePopup/Window/Upgrade/Owned/UpgradeButton")));
  // The upgrade raises MaxAmount from 1 to 2 and takes 10 of the 12 cards. The soft left is the
  // starting 500 plus the 50 won minus the 100 paid: 450.
  EXPECT_EQ(StoredGun().MaxAmount, 2);
  EXPECT_EQ(StoredGun().Amount, 2);
  EXPECT_EQ(Stored("SOFT"), 500 + 50 - 100);
  const nlohmann::ordered_json inventory = qvtest::ReadStoredRecord(QV::Inventory::PrefsInventoryKey);
  EXPECT_EQ(inventory["Data"]["PartGun"]["G_TWO"]["MaxAmount"], 2) << "the inventory is saved at once";
  // Three separate cards show this gun: the one in the reward row, its copy in the popup and the
  // one in the wardrobe's list. One upgrade must refresh all three. The card count falls from
  // 12/10 to 2/10, as the next level takes 10 again.
  EXPECT_EQ(Label(In("Rewards/G_TWO/Level")), "2");
  EXPECT_EQ(Label(In("Rewards/G_TWO/Cards")), "2/10");
  EXPECT_EQ(Label(In("UpgradePopup/Window/Card/G_TWO/Level")), "2");
  EXPECT_EQ(Label(WP("Lists/Guns/YourParts/G_TWO/Level")), "2") << "the wardrobe's card follows";
  EXPECT_EQ(Popup().UpgradeArea->CurrentState, QV::UpgradeHandler::State::NO_CARDS);

  ASSERT_TRUE(PressWhenReady(In("UpgradePopup/Window/CloseButton")));
  ASSERT_TRUE(tw_.StepUntil([&] { return !Popup().IsPanelShown; }, 120));
  EXPECT_FALSE(Active(In("UpgradePopup")));
  EXPECT_FALSE(Active("Hub/Bottom/CanUpgrade")) << "no part has enough cards any more";
  // The open popup covered the panel; this press shows that closing it frees the panel's own
  // buttons again.
  EXPECT_TRUE(PressWhenReady(In("CollectButton")));
}

// Opens the popup twice on the same card. It puts a copy of the clicked card under Window/Card, so
// a copy kept from the first opening would make the count 2. The first close has to finish before
// the second tap, because an open popup covers the reward row.
TEST_P(RewardCardsTest, AReopenedPopupShowsOnlyTheLastCardsCopy) {
  ASSERT_TRUE(PressWhenReady(In("Rewards/G_TWO")));
  ASSERT_TRUE(tw_.StepUntil([&] { return Popup().IsPanelShown && !Popup().IsShowingAnim; }, 120));
  ASSERT_TRUE(PressWhenReady(In("UpgradePopup/Window/CloseButton")));
  ASSERT_TRUE(tw_.StepUntil([&] { return !Popup().IsPanelShown; }, 120));
  ASSERT_TRUE(PressWhenReady(In("Rewards/G_TWO")));
  ASSERT_TRUE(tw_.StepUntil([&] { return Popup().IsPanelShown; }, 120));
  EXPECT_EQ(ui_.Find(P(In("UpgradePopup/Window/Card")))->ChildCount(), 1u);
}

// The waits add up the pop-in steps. For the new reward panel a lead of 0.5 s, 4 rewards at 0.5 s
// and a last 0.5 s make 3 s; the opened box adds kChestSeconds and another 0.5 s.
INSTANTIATE_TEST_SUITE_P(
    Panels, RewardCardsTest,
    ::testing::Values(PanelCase{"OpenedBox", "Hub/Panels/OpenedBoxPanel",
                                [](QV::UILobby& hub, const std::vector<HBPlugin::Item>& reward) {
                                  HBPlugin::FLootBox box;
                                  box.UID = "RareBox";
                                  box.GACHAuid = "RARE";
                                  hub.ShowOpenedBoxReward(box, reward);
                                },
                                0.5 + QV::OpenedBoxPanel::kChestSeconds + 0.5 + 4 * 0.5 + 0.5},
                      PanelCase{"NewReward", "Hub/Panels/NewRewardPanel",
                                [](QV::UILobby& hub, const std::vector<HBPlugin::Item>& reward) {
                                  hub.ShowNewRewardPanel(reward);
                                },
                                0.5 + 4 * 0.5 + 0.5}),
    [](const ::testing::TestParamInfo<PanelCase>& c) { return std::string(c.param.Label); });

// ---- the rarity frame and the range text ------------------------------------------------------

struct DetailsCase {
  const char* Label;
  int Tab;
  const char* Card;  // under Lists
  const char* Rarity;
  // Position in the five RarityColors the test sets, so 0 to 4; it is used as an index without a
  // range check.
  int RarityIndex;
  bool bRange;
  bool bEffect;  // G_TWO carries the special effect BURN
  bool bOwned;   // an owned part offers the equip button, another the find button
};

void PrintTo(const DetailsCase& c, std::ostream* os) { *os << c.Label; }

class CardDetailsTest : public WardrobeFixture, public ::testing::WithParamInterface<DetailsCase> {};

TEST_P(CardDetailsTest, CardsShowTheirRarityRangeEffectAndHowToGetThePart) {
  const DetailsCase& c = GetParam();
  // Does the work of StartWithItems by hand, since the gun's stats and the frame colours have to
  // change after MakeCatalogue and before EnterLobby. It adds only the BASE tab itself, not
  // COCKPIT and GUN_L.
  StartGame();
  Inv().Add(std::vector<HBPlugin::Item>{HBPlugin::Item("WardrobeTab", "BASE", 1, 0)}, true);
  MakeCatalogue();
  for (Davud::FMechPart& gun : configs_->AllMechPartsConfig->Guns) {
    // The entry of type Effect is what brings up the effect button; the damage entry beside it
    // must not. Only the configuration's gun changes: MakeCatalogue filled mech_.Parts earlier, so
    // the part there does not get these stats.
    if (gun.UID == "G_TWO") gun.Stats = {HBPlugin::Item("Stats", "DMG", -40, 0), HBPlugin::Item("Effect", "BURN", 1, 0)};
  }
  configs_->AllMechPartsConfig->OnEnable();
  // Five different colours, so a frame that takes another rarity's colour cannot pass by chance.
  configs_->RarityColors = {{0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.8f, 0.2f, 1}, {0.2f, 0.3f, 0.9f, 1}, {0.6f, 0.2f, 0.8f, 1},
                            {1.0f, 0.7f, 0.1f, 1}};
  // The texts are read as the cards are made: the game enters the lobby with its texts loaded.
  ASSERT_TRUE(tw_.StepUntil([] { return HBPlugin::Locale::GetText("SID_RARE") != "SID_RARE"; }, 300));
  EnterLobby();
  ASSERT_TRUE(OpenWardrobe());
  ASSERT_TRUE(Tap("Tabs/Tab" + std::to_string(c.Tab)));
  const std::string card = std::string("Lists/") + c.Card;
  ASSERT_TRUE(Tap(card));
  EXPECT_EQ(Label(WP(card + "/Rarity/Name")), c.Rarity);
  const glm::vec4 frame = ui_.Find(P(WP(card + "/Rarity")))->GetComponent<engine::Image>()->Color();
  EXPECT_EQ(frame, configs_->RarityColors[static_cast<size_t>(c.RarityIndex)]);
  EXPECT_EQ(ActiveW("Range"), c.bRange);
  if (c.bRange) {
    // MakePart sets no range, so both guns show the text of the default one.
    EXPECT_EQ(Label(WP("Range")), "Range <color=#FFFFFF>Short</color>");
  }
  EXPECT_EQ(ActiveW("Buttons/FindButton"), !c.bOwned);
  EXPECT_EQ(ActiveW("Buttons/EquipButton"), c.bOwned);
  if (!c.bOwned) {
    ASSERT_NE(Hub().ShopPanel.Get(), nullptr);
    ASSERT_TRUE(Tap("Buttons/FindButton"));
    EXPECT_TRUE(Hub().ShopPanel->IsPanelShown) << "finding a part starts in the shop";
  }
  EXPECT_EQ(ActiveW("EffectButton"), c.bEffect);
  if (c.bEffect) {
    EXPECT_EQ(Wardrobe().Effect, "BURN");
    // For the rare gun the find button has been tapped by now and the shop is shown; this tap must
    // still reach the wardrobe's button.
    ASSERT_TRUE(Tap("EffectButton"));
    ASSERT_TRUE(tw_.StepUntil([&] { return !Hub().InfoPanels.empty() && Hub().InfoPanels.back().Get() != nullptr; }, 60));
    EXPECT_EQ(Hub().InfoPanels.back()->Description->GetText(), HBPlugin::Locale::GetText("SID_DESC_BURN"));
  }
}

// The guns show a range, the cockpit and the backpack hide it, and G_TWO alone has the effect.
// C_ONE is the one owned part here, so it stands for the equip button and the other three for the
// find button.
INSTANTIATE_TEST_SUITE_P(
    Wardrobe, CardDetailsTest,
    ::testing::Values(DetailsCase{"ARareGunShowsItsRangeAndEffect", 0, "Guns/ToBeFoundContent/G_TWO", "Rare", 2, true, true, false},
                      DetailsCase{"ALegendaryGun", 1, "Guns/ToBeFoundContent/G_LEG", "Legendary", 4, true, false, false},
                      DetailsCase{"ACommonCockpitHidesTheRange", 4, "Cockpit/YourParts/C_ONE", "Common", 0, false, false, true},
                      DetailsCase{"ARareBackpackHidesTheRange", 5, "Backpack/ToBeFoundContent/P_TWO", "Rare", 2, false, false, false}),
    [](const ::testing::TestParamInfo<DetailsCase>& c) { return std::string(c.param.Label); });

}  // namespace
