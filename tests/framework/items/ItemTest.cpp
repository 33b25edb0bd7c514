/*
 * Tests the item value type and its variant with a price, without a store or a test world. Sums
 * and differences work on both numbers at once, stop at the 32-bit edges and take their names from
 * the left operand. The remaining tests fix the text form, the JSON form and the copy made from a
 * pointer that may be null.
 */
#include "framework/items/Item.h"

#include <gtest/gtest.h>

#include <climits>

#include "engine/json/JsonRecord.h"
#include "framework/items/ItemWithPrice.h"

namespace {

using HBPlugin::Item;
using HBPlugin::ItemWithPrice;

TEST(ItemTest, SumsAndDifferencesCombineBothNumbersAndKeepTheLeftNames) {
  struct Case {
    Item Left;
    Item Right;
    Item Sum;
    Item Difference;
  };
  // Both numbers are held separately. INT_MIN + INT_MAX is exactly -1 and needs no holding, while
  // INT_MIN - INT_MAX stops at INT_MIN and INT_MAX - INT_MIN stops at INT_MAX.
  const Case cases[] = {
      {{"Resource", "SOFT", 5, 10},
       {"Resource", "HARD", 2, 3},
       {"Resource", "SOFT", 7, 13},
       {"Resource", "SOFT", 3, 7}},
      // Stats are stored negative (damage): negatives are ordinary values.
      {{"Stats", "DMG", -25, 0}, {"Stats", "DMG", -5, 0}, {"Stats", "DMG", -30, 0}, {"Stats", "DMG", -20, 0}},
      // Held at the 32-bit edges instead of wrapping.
      {{"Resource", "SOFT", INT_MAX - 1, INT_MIN + 1},
       {"X", "Y", 5, -5},
       {"Resource", "SOFT", INT_MAX, INT_MIN},
       {"Resource", "SOFT", INT_MAX - 6, INT_MIN + 6}},
      {{"A", "B", INT_MIN, INT_MAX}, {"C", "D", INT_MAX, INT_MIN}, {"A", "B", -1, -1}, {"A", "B", INT_MIN, INT_MAX}},
      {{"A", "B", INT_MAX, 0}, {"C", "D", INT_MIN, 1}, {"A", "B", -1, 1}, {"A", "B", INT_MAX, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.Left + c.Right, c.Sum) << c.Left.ToString() << " + " << c.Right.ToString();
    EXPECT_EQ(c.Left - c.Right, c.Difference) << c.Left.ToString() << " - " << c.Right.ToString();
  }
}

TEST(ItemTest, SaturationHelpers) {
  EXPECT_TRUE(HBPlugin::AddSaturates(INT_MAX, 1));
  EXPECT_TRUE(HBPlugin::AddSaturates(INT_MIN, -1));
  EXPECT_FALSE(HBPlugin::AddSaturates(INT_MAX, 0));
  EXPECT_FALSE(HBPlugin::AddSaturates(INT_MIN, INT_MAX));
  // The exact result is 2^31, one more than INT_MAX. INT_MIN has no positive counterpart in 32
  // bits, so a subtraction made by negating and adding would overflow here.
  EXPECT_EQ(HBPlugin::SaturatingSub(0, INT_MIN), INT_MAX);
}

TEST(ItemTest, TextFormAndCopies) {
  EXPECT_EQ(Item("Resource", "SOFT", 150, 7).ToString(), "Item: Resource/SOFT [150/7]");
  EXPECT_EQ(Item().ToString(), "Item: / [0/0]");
  const Item source("LootBox", "GOLD", 1, 3600);
  EXPECT_EQ(Item::CopyOf(&source), source);
  // A null source gives a default item instead of a crash, so callers need no check of their own.
  EXPECT_EQ(Item::CopyOf(nullptr), Item());
}

TEST(ItemTest, StoredFormIsTheFourFieldsInOrder) {
  EXPECT_EQ(engine::ToJsonText(Item("Resource", "SOFT", 150, 0)),
            R"({"Type":"Resource","UID":"SOFT","Amount":150,"MaxAmount":0})");
  Item read;
  // Fields are matched by name: their order does not matter and the unknown one is ignored.
  ASSERT_TRUE(engine::FromJsonText(R"({"MaxAmount":2,"UID":"X","Type":"PartGun","Amount":-3,"Other":1})", read));
  EXPECT_EQ(read, Item("PartGun", "X", -3, 2));
}

TEST(ItemWithPriceTest, ArithmeticCombinesDataAndKeepsTheLeftCost) {
  const ItemWithPrice left(Item("PartGun", "LASER", 1, 2), Item("Resource", "SOFT", 500, 0));
  const ItemWithPrice right(Item("Other", "UID", 4, 5), Item("Resource", "HARD", 9, 9));
  const ItemWithPrice sum = left + right;
  EXPECT_EQ(sum.Data, Item("PartGun", "LASER", 5, 7));
  // Costs are not added up; the right operand's price is dropped.
  EXPECT_EQ(sum.Cost, left.Cost);
  // Each number is subtracted on its own, 1 - 4 and 2 - 5, and may go below zero.
  EXPECT_EQ((left - right).Data, Item("PartGun", "LASER", -3, -3));
  EXPECT_EQ(sum.ToString(), "Item: PartGun/LASER [5/7]");

  // The short form sets no cost, which is stored as null and not as an item with an amount of 0.
  const ItemWithPrice simple("Resource", "SOFT", 10);
  EXPECT_EQ(simple.Data, Item("Resource", "SOFT", 10, 0));
  EXPECT_FALSE(simple.Cost.has_value());
  EXPECT_EQ(ItemWithPrice::CopyOf(nullptr), ItemWithPrice());
  EXPECT_EQ(engine::ToJsonText(simple),
            R"({"Data":{"Type":"Resource","UID":"SOFT","Amount":10,"MaxAmount":0},"Cost":null})");
}

}  // namespace
