/*
 * Drives the player's inventory through a real application instance and checks what it stores,
 * which events it raises, what it saves and what it refuses. The base fixture starts the profile
 * first and the loot boxes second, so tests begin with 500 SOFT, 20 HARD, one skin and the parts
 * of the initial mech. Calls go through Inv(), and results are read back with GetUserItem, from
 * the events or from the save counter. The derived fixture also captures analytics events, so an
 * upgrade can be checked for its cards, its currency and its report together.
 */
#include "game/core/profile/Inventory.h"

#include <gtest/gtest.h>

#include "engine/prefs/Prefs.h"
#include "game/core/profile/ProfileTestSupport.h"

namespace {

using Davud::EMechSlot;
using Davud::FMechPart;
using HBPlugin::Item;

class InventoryTest : public qvtest::GameFixture {
 protected:
  InventoryTest() {
    QV::QVGameInstance* instance = MakeInstance();
    instance->Usr->BeginPlay();
    // Loot boxes added through the inventory end up in this controller's slots, so it has to be
    // running before a test adds one.
    instance->LBController->BeginPlay();
  }

  // One recorded event. The item is held by value, so later changes to the inventory entry do not
  // alter what was recorded.
  struct Change {
    Item Current;
    int32_t Delta;
    bool Instant;
  };
  /// Records one of the inventory's events.
  static void Record(QV::Inventory::OnItemChange& event, std::vector<Change>& into) {
    // The handler keeps a reference to the vector, which therefore has to outlive any event that
    // can still fire.
    event.Add(&into, "record", [&into](Item& current, int32_t delta, bool instant) {
      into.push_back({current, delta, instant});
    });
  }

  int Saves() { return tw_.Prefs().SaveCount(); }
};

TEST_F(InventoryTest, LootBoxWithEverySlotFullIsNotKeptButStillSaves) {
  for (int i = 0; i < 3; ++i) Inv().Add(Item("LootBox", "CommonBox", 1, 0), false);
  // A named item is needed here because Add writes its outcome back into it: the slot number when
  // the box is placed, -1 when no slot is free.
  Item extra("LootBox", "CommonBox", 1, 0);
  // The refused box changes no record, and a save with no change writes nothing: a value left
  // unsaved shows whether the refusal still saves the store.
  engine::Prefs::SetInt("UnsavedBeforeTheBox", 1);
  const int before = Saves();
  Inv().Add(extra, false);
  EXPECT_EQ(extra.MaxAmount, -1);
  EXPECT_GT(Saves(), before);
  EXPECT_FALSE(tw_.Prefs().HasUnsavedChanges());
  // Boxes live in the controller's slots, so even the three accepted ones leave no "LootBox" group
  // in the item store.
  EXPECT_EQ(Inv().AllItems.Get("LootBox"), nullptr);
}

TEST_F(InventoryTest, LootBoxGoesToTheFirstFreeSlot) {
  Item box("LootBox", "RareBox", 1, 0);
  Inv().Add(box, false);
  EXPECT_EQ(box.MaxAmount, 1);
}

TEST_F(InventoryTest, ChangesAreSplitByKindOfItem) {
  std::vector<Change> res, parts, other;
  Record(Inv().EventOnResChange, res);
  Record(Inv().EventOnMechPartChange, parts);
  Record(Inv().EventOnOtherItemChange, other);

  // Counted after the handlers are attached, so the increase comes from adding the resource alone.
  const int before = Saves();
  Inv().Add(Item("Resource", "SOFT", 100, 0), false);
  EXPECT_GT(Saves(), before);
  Inv().Add(Item("PartGun", "G_NEW", 3, 0), false);
  Inv().Add(Item("WardrobeTab", "GUN_L", 1, 0), false);
  Inv().Add(Item("Effect", "X", 1, 0), false);

  ASSERT_EQ(res.size(), 1u);
  EXPECT_EQ(res[0].Delta, 100);
  // The event carries the new total, 500 + 100 = 600, while Delta holds only the 100 that was
  // added.
  EXPECT_EQ(res[0].Current.Amount, 600);
  EXPECT_FALSE(res[0].Instant);
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_TRUE(parts[0].Instant);
  // The part was added with MaxAmount 0 and arrives with 1: for parts this field holds the level,
  // which starts at 1.
  EXPECT_EQ(parts[0].Current.MaxAmount, 1);
  EXPECT_EQ(Inv().GetUserItem("PartGun", "G_NEW")->MaxAmount, 1);
  // Two items that are neither resource nor part were added, yet just one event is expected here.
  ASSERT_EQ(other.size(), 1u);
  EXPECT_TRUE(other[0].Instant);
}

TEST_F(InventoryTest, BuyingWithTooLittleReportsTheShortfallAndAddsNothing) {
  Item remained;
  HBPlugin::ItemWithPrice offer(Item("MechSkin", "SKIN_B", 1, 0), Item("Resource", "HARD", 50, 0));
  EXPECT_FALSE(Inv().BuyItem(offer, remained, true));
  // The price is 50 HARD and the player has 20, so 30 is reported as missing and the 20 stay
  // untouched.
  EXPECT_EQ(remained.Amount, 30);
  EXPECT_EQ(Inv().GetUserItem("MechSkin", "SKIN_B"), nullptr);
  EXPECT_EQ(Inv().GetUserItem("Resource", "HARD")->Amount, 20);

  HBPlugin::ItemWithPrice cheap(Item("MechSkin", "SKIN_B", 1, 0), Item("Resource", "HARD", 15, 0));
  EXPECT_TRUE(Inv().BuyItem(cheap, remained, true));
  EXPECT_EQ(Inv().GetUserItem("Resource", "HARD")->Amount, 5);
  EXPECT_NE(Inv().GetUserItem("MechSkin", "SKIN_B"), nullptr);
}

class InventoryUpgradeTest : public InventoryTest {
 protected:
  InventoryUpgradeTest() {
    // The sink is static and captures this fixture, so the destructor has to clear it; that runs
    // before the base fixture destroys the instance.
    QV::QVGameInstance::AnalyticsSink = [this](const std::string& name, const engine::AnalyticsParams& params) {
      const engine::AnalyticsValue* cost = params.Find("cost");
      // Events are flattened to "name:cost", with nothing after the colon when there is no cost
      // parameter.
      events_.push_back(name + ":" + (cost != nullptr ? engine::AnalyticsParams::ValueText(*cost) : ""));
    };
    // A copy of the catalogue's part, so raising its level leaves the catalogue at level 1.
    part_ = *mech_.GetMechPartInfo("B_ONE");
  }
  ~InventoryUpgradeTest() override { QV::QVGameInstance::AnalyticsSink = nullptr; }

  // Looks the entry up again on every call, and requires B_ONE to be owned, which the initial mech
  // ensures.
  Item& Entry() { return *Inv().GetUserItem("PartBase", "B_ONE"); }

  FMechPart part_;
  std::vector<std::string> events_;
};

TEST_F(InventoryUpgradeTest, PaidUpgradeTakesCardsAndCurrency) {
  // Two cards more than the 10 required: 12 - 10 leaves 2, and the price of 100 takes SOFT from
  // 500 to 400.
  Entry().Amount = 12;
  ASSERT_TRUE(Inv().UpgradeMechPart(&part_, &Entry(), false));
  EXPECT_EQ(Entry().Amount, 2);
  EXPECT_EQ(Entry().MaxAmount, 2);
  EXPECT_EQ(part_.Lvl, 2);
  EXPECT_EQ(Inv().GetUserItem("Resource", "SOFT")->Amount, 400);
  EXPECT_EQ(events_, std::vector<std::string>{"upgrade:SOFT"});
}

TEST_F(InventoryUpgradeTest, UpgradeForAnAdvertisementPaysNoCurrency) {
  // The advertisement replaces only the currency: the 10 cards are still used up, and the event
  // names "ad" as the cost.
  Entry().Amount = 10;
  ASSERT_TRUE(Inv().UpgradeMechPart(&part_, &Entry(), true));
  EXPECT_EQ(Entry().Amount, 0);
  EXPECT_EQ(Inv().GetUserItem("Resource", "SOFT")->Amount, 500);
  EXPECT_EQ(events_, std::vector<std::string>{"upgrade:ad"});
}

TEST_F(InventoryUpgradeTest, RefusedUpgradesChangeNothing) {
  struct Case {
    const char* Name;
    int Cards;
    int Soft;
    bool OwnPart;
  };
  // The first two cases sit one below a limit, 9 of 10 cards and 99 of 100 SOFT; the third has
  // enough of both but uses a part outside the initial mech.
  for (const Case& c : {Case{"too few cards", 9, 500, true}, Case{"too little currency", 10, 99, true},
                        Case{"part not owned", 10, 500, false}}) {
    SCOPED_TRACE(c.Name);
    // The cases share one inventory, so both amounts are set afresh for each.
    Entry().Amount = c.Cards;
    Inv().GetUserItem("Resource", "SOFT")->Amount = c.Soft;
    FMechPart part = c.OwnPart ? part_ : *mech_.GetMechPartInfo("P_ONE");
    const Item item = part.AsItem();
    EXPECT_FALSE(Inv().UpgradeMechPart(&part, &item, false));
    EXPECT_EQ(part.Lvl, 1);
    EXPECT_EQ(Entry().Amount, c.Cards);
    EXPECT_EQ(Inv().GetUserItem("Resource", "SOFT")->Amount, c.Soft);
    EXPECT_EQ(Inv().GetUserItem("PartBackpack", "P_ONE"), nullptr);
  }
  EXPECT_TRUE(events_.empty());
  // A null part is refused with false rather than dereferenced.
  EXPECT_FALSE(Inv().UpgradeMechPart(nullptr, nullptr, false));
}

TEST_F(InventoryTest, WardrobeTabNames) {
  struct Case {
    FMechPart::EType Kind;
    EMechSlot Slot;
    const char* Tab;
  };
  // Only guns get a slot suffix, and only when a slot is given: BASE with slot L is still "BASE".
  for (const Case& c :
       {Case{FMechPart::EType::GUN, EMechSlot::L, "GUN_L"}, Case{FMechPart::EType::GUN, EMechSlot::NONE, "GUN"},
        Case{FMechPart::EType::GUN, EMechSlot::T, "GUN_T"}, Case{FMechPart::EType::BASE, EMechSlot::L, "BASE"},
        Case{FMechPart::EType::BACKPACK, EMechSlot::NONE, "BACKPACK"}}) {
    EXPECT_EQ(QV::Inventory::TabUID(c.Kind, c.Slot), c.Tab);
  }
  Inv().Add(Item("WardrobeTab", "GUN_L", 1, 0), true);
  EXPECT_TRUE(Inv().HasTab(FMechPart::EType::GUN, EMechSlot::L));
  // Owning the left gun's tab does not count as owning the tab for guns without a slot.
  EXPECT_FALSE(Inv().HasTab(FMechPart::EType::GUN, EMechSlot::NONE));
  EXPECT_FALSE(Inv().HasTab(nullptr, EMechSlot::L));
}

TEST_F(InventoryTest, ItemQueries) {
  // The amount is a minimum that includes equality: with 500 in stock, 500 passes and 501 fails.
  Item soft("Resource", "SOFT", 500, 0);
  EXPECT_TRUE(Inv().HasItem(&soft));
  soft.Amount = 501;
  EXPECT_FALSE(Inv().HasItem(&soft));
  EXPECT_FALSE(Inv().HasItem(nullptr));
  EXPECT_TRUE(Inv().HasItem("HARD", 20, "Resource"));
  FMechPart owned = *mech_.GetMechPartInfo("B_ONE");
  EXPECT_TRUE(Inv().HasPart(&owned));
  EXPECT_FALSE(Inv().HasPart(nullptr));
}

TEST_F(InventoryTest, LoadCleansUnknownResourcesAndSkins) {
  // Written straight to the store, bypassing the inventory's own Add, to set up contents that
  // Validate has to clean.
  Inv().AllItems.Add(Item("Resource", "GOLD", 40, 0));
  Item remained;
  // With the only valid skin gone, removing the unknown one leaves no skins at all, which is what
  // triggers the refill from the initial inventory.
  Inv().AllItems.Remove(Item("MechSkin", "SKIN_A", 1, 0), remained, true, true);
  Inv().AllItems.Add(Item("MechSkin", "SKIN_GONE", 1, 0));
  Inv().Validate();

  // An unknown resource keeps its entry with the amount set to 0, whereas an unknown skin is
  // removed entirely. The log line still shows the earlier 40.
  EXPECT_EQ(Inv().GetUserItem("Resource", "GOLD")->Amount, 0);
  EXPECT_EQ(tw_.Log().Count("Resource Item: Resource/GOLD [40/0] does not exist in Configs"), 1);
  EXPECT_EQ(Inv().GetUserItem("MechSkin", "SKIN_GONE"), nullptr);
  EXPECT_TRUE(tw_.Log().Contains("All Items for Skins were deleted. Adding Initial Inventory..."));
  EXPECT_NE(Inv().GetUserItem("MechSkin", "SKIN_A"), nullptr);
}

}  // namespace
