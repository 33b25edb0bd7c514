// The wardrobe driven by taps: its tabs, lists, buying a tab, equipping and closing.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ui/Text.h"
#include "game/core/mechvisual/Mech.h"
#include "game/lobby/wardrobe/MechPreview.h"
#include "game/lobby/wardrobe/WardrobeTestSupport.h"

namespace {

using qvtest::WardrobeFixture;

// Plays the wardrobe as a player would: taps open it, switch tabs, buy a locked tab, try a part on
// and equip it, and the checks compare three states that must stay apart. The preview mech changes
// with a tap on a card, the player's own mech only on equipping, and the stored records are read
// back after closing. Other tests here look at the order of the lists, the warnings on owned tabs
// with empty slots and the count of upgradable parts. They reach elements by path, so the names in
// the hierarchy are part of what they rely on.
class WardrobeTest : public WardrobeFixture {
 protected:
  // P_ONE is owned from the start while the BACKPACK tab is not, so owning a part and owning its
  // tab can be checked apart.
  void SetUp() override { StartWithItems({HBPlugin::Item("PartBackpack", "P_ONE", 1, 1)}); }
};

TEST_F(WardrobeTest, BuyingTheBackpackTabAndEquippingIsStoredAndClosingShowsTheOwnMech) {
  ASSERT_TRUE(OpenWardrobe());
  // ActiveTabIdx does not follow the numbers in the element names: the base tab is 2 here and Tab3
  // in the hierarchy.
  EXPECT_EQ(Wardrobe().ActiveTabIdx, 2) << "the wardrobe opens on the base tab";
  EXPECT_TRUE(ActiveW("Tabs/Tab3/Selected"));
  EXPECT_TRUE(ActiveW("Lists/Base"));
  EXPECT_FALSE(ActiveW("Lists/Backpack"));
  ASSERT_NE(Wardrobe().SelectedView.Get(), nullptr);
  EXPECT_EQ(Wardrobe().SelectedView->Part.UID, "B_ONE");
  EXPECT_FALSE(ActiveW("BuyTab")) << "the base tab is owned";

  ASSERT_TRUE(Tap("Tabs/Tab5"));
  EXPECT_TRUE(ActiveW("Lists/Backpack"));
  EXPECT_TRUE(ActiveW("Tabs/Tab5/Lock"));
  EXPECT_FALSE(ActiveW("Tabs/Tab5/Warning")) << "a locked tab does not warn";
  EXPECT_TRUE(ActiveW("BuyTab"));
  EXPECT_EQ(Label(WP("BuyTab/Price/Amount")), "300");
  EXPECT_EQ(Wardrobe().SelectedView.Get(), nullptr) << "an empty slot selects no card";

  ASSERT_TRUE(Tap("BuyTab/BuyButton"));
  EXPECT_FALSE(ActiveW("Tabs/Tab5/Lock"));
  EXPECT_TRUE(ActiveW("Tabs/Tab5/Warning")) << "owned tab, no backpack worn";
  EXPECT_FALSE(ActiveW("BuyTab"));
  // The starting 500 soft less the tab's price of 300.
  EXPECT_EQ(Stored("SOFT"), 200);

  ASSERT_TRUE(Tap("Lists/Backpack/YourParts/P_ONE"));
  ASSERT_TRUE(Mode().PreviewMech->Backpack.has_value());
  EXPECT_EQ(Mode().PreviewMech->Backpack->UID, "P_ONE");
  EXPECT_FALSE(UserMech().Backpack.has_value()) << "previewing changes only the preview";
  ASSERT_TRUE(Tap("Buttons/EquipButton"));
  ASSERT_TRUE(UserMech().Backpack.has_value());
  EXPECT_EQ(UserMech().Backpack->UID, "P_ONE");
  EXPECT_FALSE(ActiveW("Tabs/Tab5/Warning"));
  EXPECT_TRUE(Wardrobe().SelectedView->IsEquippedMarked());

  // Trying an unowned backpack after equipping: it is on the preview, and cannot be equipped.
  ASSERT_TRUE(Tap("Lists/Backpack/ToBeFoundContent/P_TWO"));
  EXPECT_EQ(Mode().PreviewMech->Backpack->UID, "P_TWO");
  EXPECT_FALSE(ui_.CanPress(P(WP("Buttons/EquipButton"))).Ok());

  ASSERT_TRUE(CloseWardrobe());
  // P_TWO was tried on after P_ONE was equipped, so finding P_ONE in the record shows that a
  // merely previewed part is not stored.
  const nlohmann::ordered_json user = qvtest::ReadStoredRecord(QV::User::PrefsKey);
  // Looking up a key in a const JSON value needs an object, so the type is checked fatally before
  // the record is indexed.
  ASSERT_TRUE(user.is_object()) << user.dump();
  EXPECT_EQ(user["MyMech"]["Backpack"]["UID"], "P_ONE");
  const nlohmann::ordered_json inventory = qvtest::ReadStoredRecord(QV::Inventory::PrefsInventoryKey);
  ASSERT_TRUE(inventory.is_object());
  EXPECT_TRUE(inventory["Data"]["WardrobeTab"].contains("BACKPACK")) << inventory["Data"].dump();
  EXPECT_EQ(inventory["Data"]["Resource"]["SOFT"]["Amount"], 200);
  // The preview still wore P_TWO before the close. This line compares the two mechs by value; the
  // next compares addresses, as the mech on display must use the very object PreviewMech holds.
  EXPECT_EQ(*Mode().PreviewMech, UserMech()) << "the preview shows the player's own mech again";
  EXPECT_EQ(Mode().ActiveMech->FMECH(), Mode().PreviewMech.get());
  EXPECT_FALSE(ui_.CanPress(P(WP("Tabs/Tab5"))).Ok()) << "the closed wardrobe is off screen";
  EXPECT_TRUE(Hub().Owner().ActiveInHierarchy());
}

TEST_F(WardrobeTest, ATabThatCannotBePaidOpensTheShopAndStaysLocked) {
  ASSERT_TRUE(OpenWardrobe());
  ASSERT_TRUE(Tap("Tabs/Tab1"));  // the top gun: 50 hard, the player has 20
  EXPECT_TRUE(ActiveW("BuyTab"));
  ASSERT_TRUE(Tap("BuyTab/BuyButton"));
  EXPECT_TRUE(ActiveW("Tabs/Tab1/Lock"));
  EXPECT_TRUE(ActiveW("BuyTab"));
  EXPECT_EQ(Stored("HARD"), 20);
  EXPECT_FALSE(Inv().HasItem("GUN_T", 1, "WardrobeTab"));
}

TEST_F(WardrobeTest, ListsHoldPricedPartsOwnedFirstInRarityOrder) {
  // The wardrobe is not opened in this test: its lists exist once the lobby is entered, and adding
  // an item has to update them.
  Inv().Add(HBPlugin::Item("PartGun", "G_LEG", 1, 1), true);
  EXPECT_EQ(CardsUnder("Guns", "YourParts"), (std::vector<std::string>{"G_ONE", "G_LEG"}))
      << "a part won while the wardrobe exists moves to the owned list";
  // The catalogue lists G_TWO before G_THREE, but common sorts before rare. G_OGO has a price
  // entry like the others, so it is its rarity that keeps it out.
  EXPECT_EQ(CardsUnder("Guns", "ToBeFoundContent"), (std::vector<std::string>{"G_THREE", "G_TWO"}))
      << "common before rare, catalogue order inside a rarity, never O_GO_GO";
  EXPECT_EQ(CardsUnder("Backpack", "YourParts"), (std::vector<std::string>{"P_ONE"}));
  EXPECT_EQ(CardsUnder("Backpack", "ToBeFoundContent"), (std::vector<std::string>{"P_TWO"}))
      << "a part without a price entry gets no card";
}

struct WarningCase {
  const char* Label;
  std::vector<HBPlugin::Item> ExtraTabs;
  std::vector<int> EmptyGuns;  // gun indices emptied in the player's mech
  // Needs six entries, since the test indexes it for tabs 0 to 5 without a size check.
  std::vector<bool> Warns;     // by tab index 0..5
};

void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.Label; }

class WardrobeWarningTest : public WardrobeFixture, public ::testing::WithParamInterface<WarningCase> {
 protected:
  void SetUp() override { StartWithItems(GetParam().ExtraTabs); }
};

TEST_P(WardrobeWarningTest, AnOwnedTabWithAnEmptySlotWarns) {
  // The slots are emptied before the wardrobe opens, so the warnings have to be right as soon as
  // it is shown. Index -1 is the left gun.
  for (int gun : GetParam().EmptyGuns) UserMech().RemovePart(EType::GUN, gun);
  ASSERT_TRUE(OpenWardrobe());
  for (int tab = 0; tab < 6; ++tab) {
    SCOPED_TRACE(tab);
    EXPECT_EQ(ActiveW("Tabs/Tab" + std::to_string(tab) + "/Warning"), GetParam().Warns[static_cast<size_t>(tab)]);
  }
}

// A warning needs both an owned tab and an empty slot. The top gun is missing in the first two
// cases, yet only the first, which owns GUN_T, warns on tab 1. Emptying the left slot marks tab 0
// and not the other gun tabs.
INSTANTIATE_TEST_SUITE_P(
    Tabs, WardrobeWarningTest,
    ::testing::Values(
        WarningCase{"OwnedTopTabWithoutTopGun", {HBPlugin::Item("WardrobeTab", "GUN_T", 1, 0)}, {}, {false, true, false, false, false, false}},
        WarningCase{"TopGunMissingButTabLocked", {}, {}, {false, false, false, false, false, false}},
        WarningCase{"LeftSlotEmptiedWarnsOnTheLeftOnly", {}, {-1}, {true, false, false, false, false, false}},
        WarningCase{"OwnedBackpackTabWithoutBackpack", {HBPlugin::Item("WardrobeTab", "BACKPACK", 1, 0)}, {}, {false, false, false, false, false, true}}),
    [](const ::testing::TestParamInfo<WarningCase>& c) { return std::string(c.param.Label); });

TEST_F(WardrobeTest, AnOwnedGunCannotBeEquippedIntoALockedTab) {
  Inv().Add(HBPlugin::Item("PartGun", "G_TWO", 1, 1), true);
  ASSERT_TRUE(OpenWardrobe());
  ASSERT_TRUE(Tap("Tabs/Tab1"));  // the top gun, not owned
  ASSERT_TRUE(Tap("Lists/Guns/YourParts/G_TWO"));
  // The locked tab still lets the gun be tried on; only equipping is refused, by the button and by
  // the handler behind it.
  EXPECT_EQ(Mode().PreviewMech->TGun->UID, "G_TWO");
  EXPECT_FALSE(ui_.CanPress(P(WP("Buttons/EquipButton"))).Ok());
  Wardrobe().OnEquipClick();  // even when called directly
  EXPECT_FALSE(UserMech().TGun.has_value());
}

TEST_F(WardrobeTest, TheUpgradeCountIsRecountedFromZero) {
  // The test catalogue needs 10 cards for the next level; each part has 1.
  Inv().Add(HBPlugin::Item("PartGun", "G_ONE", 9, 1), true);
  Inv().Add(HBPlugin::Item("PartBackpack", "P_ONE", 9, 1), true);
  EXPECT_EQ(Wardrobe().CanUpgradeAmount, 2);
  Wardrobe().CalculateCanUpgradeItems();
  Wardrobe().CalculateCanUpgradeItems();
  EXPECT_EQ(Wardrobe().CanUpgradeAmount, 2);
  EXPECT_EQ(Label("Hub/Bottom/CanUpgrade/Amount"), "2");
  // Each tab counts its own parts: the backpack tab has P_ONE, the left-gun tab G_ONE, and the
  // base tab has nothing to upgrade.
  EXPECT_EQ(TabAt(5).UpgradeAmountLabel->GetText(), "1");
  EXPECT_TRUE(TabAt(0).UpgradeIndication->ActiveSelf());
  EXPECT_FALSE(TabAt(3).UpgradeIndication->ActiveSelf());
}

}  // namespace
