/*
 * Exercises a store that keeps items by type and then by UID, and announces its changes through an
 * event. The shared fixture subscribes a recorder, so a test can compare both the stored items and
 * the exact list of changes; tests clear that list after their setup when they count events.
 * Tables of cases drive negative additions, single removals and removals of whole lists. The last
 * tests cover the JSON form, saving and loading, and clearing.
 */
#include "framework/items/ItemStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "framework/persistence/Persistence.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::Item;
using HBPlugin::ItemStore;

// One recorded event. Current is a copy taken during the event, because the handler receives a
// reference to the stored item, which later calls go on changing.
struct Change {
  Item Current;
  int32_t Delta = 0;
  bool Instant = false;
  friend bool operator==(const Change&, const Change&) = default;
};

// Lets the test library print readable items when two lists of changes differ.
std::ostream& operator<<(std::ostream& out, const Change& c) {
  return out << c.Current.ToString() << " delta " << c.Delta << (c.Instant ? " instant" : "");
}

class ItemStoreTest : public ::testing::Test {
 protected:
  ItemStoreTest() {
    // Subscriptions carry an owner and a name, which lets a test add a second handler under
    // another name beside this one.
    store.EventOnItemChanged.Add(this, "record", [this](Item& current, int32_t delta, bool instant) {
      changes.push_back({current, delta, instant});
    });
  }

  qvtest::TestWorld world;
  ItemStore store;
  std::vector<Change> changes;
};

TEST_F(ItemStoreTest, AddingToAnEntryGrowsOnlyItsAmount) {
  // Data stays unset until the first addition, which differs from a store that holds an empty map.
  EXPECT_FALSE(store.Data.has_value());
  store.Add(Item("Resource", "SOFT", 100, 0), false);
  // The 7 is dropped: an existing entry keeps its MaxAmount and takes over just the amount, 100 +
  // 50 = 150.
  store.Add(Item("Resource", "SOFT", 50, 7), true);

  ASSERT_NE(store.Get("Resource", "SOFT"), nullptr);
  EXPECT_EQ(*store.Get("Resource", "SOFT"), Item("Resource", "SOFT", 150, 0));
  EXPECT_EQ(store.Get("Resource")->size(), 1u);
  // The event carries the new total as the item and the added part as the delta, 150 and 50 for
  // the second call.
  EXPECT_EQ(changes, (std::vector<Change>{{Item("Resource", "SOFT", 100, 0), 100, false},
                                          {Item("Resource", "SOFT", 150, 0), 50, true}}));
}

TEST_F(ItemStoreTest, StoresCopiesAndHandsOutTheStoredItems) {
  Item mine("PartGun", "LASER", 1, 3);
  store.Add(mine);
  // Changes the caller's own item after the addition; the store must still show 1.
  mine.Amount = 99;
  EXPECT_EQ(store.Get(mine)->Amount, 1);

  // Get hands out a pointer into the store, so this write lands there directly and subscribers are
  // not told.
  store.Get("PartGun", "LASER")->MaxAmount = 8;  // a caller's change: no event
  EXPECT_EQ(store.Get("PartGun", "LASER")->MaxAmount, 8);
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(ItemStoreTest, HandlerMayAdjustTheStoredItem) {
  // The inventory raises a part's level to 1 from inside the change event.
  store.EventOnItemChanged.Add(this, "level", [](Item& current, int32_t, bool) {
    if (current.MaxAmount <= 0) current.MaxAmount = 1;
  });
  store.Add(Item("PartBase", "WALKER", 1, 0));
  EXPECT_EQ(store.Get("PartBase", "WALKER")->MaxAmount, 1);
}

TEST_F(ItemStoreTest, AdditionsWithoutATypeOrUidAreRefused) {
  store.Add(Item("Resource", "SOFT", 10, 0));
  // Drops the event of the setup, so that an empty list below speaks for the refused additions
  // alone.
  changes.clear();
  // Either missing name is enough for a refusal, and the last entry shows that a negative amount
  // makes no exception.
  for (const Item& bad : {Item("", "SOFT", 5, 0), Item("Resource", "", 5, 0), Item("", "", -1, 0)}) {
    EXPECT_FALSE(store.Add(bad)) << bad.ToString();
  }
  EXPECT_EQ(store.Get("Resource", "SOFT")->Amount, 10);
  EXPECT_TRUE(changes.empty());
  // One warning for each refused item.
  EXPECT_EQ(world.Log().Count("refused to add", engine::LogLevel::Warning), 3);
}

// A negative addition lowers the count (stats are summed this way, damage being negative) and the
// event tells the negative change; only the 32-bit range holds it.
struct NegativeAddCase {
  const char* Name;
  std::optional<int32_t> Stored;  // the entry before; none for no entry
  int32_t Added;
  int32_t After;
  // What the event reports. It equals Added unless the sum was held at an edge: from INT_MIN + 10,
  // adding -100 stops at INT_MIN, so the real change is -10.
  int32_t Delta;
  bool Warned;
};

// Adds a table parameter to the common fixture, so the store and the recorder are set up anew for
// each row.
class ItemStoreNegativeAddTest : public ItemStoreTest, public ::testing::WithParamInterface<NegativeAddCase> {};

TEST_P(ItemStoreNegativeAddTest, LowersTheCountAndReportsTheChange) {
  const NegativeAddCase& c = GetParam();
  // The entry is stored with a MaxAmount of 4 and the tested addition brings 9, so the result
  // shows which of them was kept.
  if (c.Stored) store.Add(Item("Stats", "DMG", *c.Stored, 4));
  changes.clear();
  EXPECT_TRUE(store.Add(Item("Stats", "DMG", c.Added, 9), true));
  ASSERT_NE(store.Get("Stats", "DMG"), nullptr);
  // A new entry takes the 9 that comes with the addition; an existing one stays at 4.
  const Item expected("Stats", "DMG", c.After, c.Stored ? 4 : 9);
  EXPECT_EQ(*store.Get("Stats", "DMG"), expected) << "MaxAmount stays as first stored";
  EXPECT_EQ(changes, (std::vector<Change>{{expected, c.Delta, true}}));
  // Checked both ways: the warning must appear when the sum was held, and must be missing
  // otherwise.
  EXPECT_EQ(world.Log().Contains("leaves the 32-bit range"), c.Warned);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ItemStoreNegativeAddTest,
    ::testing::Values(NegativeAddCase{"NewEntry", std::nullopt, -25, -25, -25, false},
                      NegativeAddCase{"LowersAnEntry", 100, -30, 70, -30, false},
                      NegativeAddCase{"SumsTwoNegatives", -10, -15, -25, -15, false},
                      NegativeAddCase{"GoesBelowZero", 10, -15, -5, -15, false},
                      NegativeAddCase{"HeldAtTheBottomOf32Bits", INT_MIN + 10, -100, INT_MIN, -10, true}),
    [](const ::testing::TestParamInfo<NegativeAddCase>& param) { return param.param.Name; });

TEST_F(ItemStoreTest, SpendingStaysWithRemoveAndItsChecks) {
  store.Add(Item("Resource", "HARD", 10, 0));
  Item remained;
  EXPECT_FALSE(store.Remove(Item("Resource", "HARD", 11, 0), remained)) << "no overdraw";
  // On a refusal this is the shortfall, 11 - 10 = 1, not the amount still in the store.
  EXPECT_EQ(remained.Amount, 1);
  EXPECT_FALSE(store.Remove(Item("Resource", "HARD", -5, 0), remained)) << "a negative removal adds nothing";
  EXPECT_EQ(store.Get("Resource", "HARD")->Amount, 10);
}

TEST_F(ItemStoreTest, SumPastTheLimitIsHeldAndTheEventCarriesTheRealChange) {
  store.Add(Item("Resource", "SOFT", INT_MAX - 10, 0));
  changes.clear();
  EXPECT_TRUE(store.Add(Item("Resource", "SOFT", 100, 0)));
  EXPECT_EQ(store.Get("Resource", "SOFT")->Amount, INT_MAX);
  ASSERT_EQ(changes.size(), 1u);
  // Room for 10 was left below INT_MAX, so 10 of the 100 were added. Subscribers that sum the
  // deltas stay in step with the store.
  EXPECT_EQ(changes[0].Delta, 10);
  EXPECT_TRUE(world.Log().Contains("leaves the 32-bit range"));
}

TEST_F(ItemStoreTest, AddingAListAddsEachInOrder) {
  store.Add(
      std::vector<Item>{Item("Resource", "SOFT", 1, 0), Item("Resource", "HARD", 2, 0), Item("Resource", "SOFT", 3, 0)},
      true);
  EXPECT_EQ(store.Get("Resource", "SOFT")->Amount, 4);
  EXPECT_EQ(store.Get("Resource", "HARD")->Amount, 2);
  // A list raises one event per item, also when an entry repeats: SOFT is told of 1 and then of 3.
  ASSERT_EQ(changes.size(), 3u);
  EXPECT_EQ(changes[1].Current.UID, "HARD");
}

struct RemoveCase {
  const char* Name;
  const char* Type;
  const char* UID;
  int32_t Amount;
  bool RemoveIfZero;
  bool Result;
  // After a success the amount still stored, after a refusal the shortfall: taking 40 of 150 gives
  // 110, while asking for 200 gives 50. A negative request comes back as it was.
  int32_t Remained;
  /// -1: the entry is gone.
  int32_t Left;
  // Whether the type itself is still found. Deleting its last entry removes the type as well.
  bool TypeLeft;
};
// The test library finds this by its name and signature and shows the case name instead of the raw
// bytes.
void PrintTo(const RemoveCase& c, std::ostream* os) { *os << c.Name; }

class ItemStoreRemoveTest : public ItemStoreTest, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(ItemStoreRemoveTest, FromAStoreHolding150Soft) {
  const RemoveCase& c = GetParam();
  store.Add(Item("Resource", "SOFT", 150, 4));
  changes.clear();

  // Starts with junk in each field, so a path that returns without writing the result is caught.
  Item remained("junk", "junk", 77, 77);
  EXPECT_EQ(store.Remove(c.Type, c.UID, c.Amount, remained, true, c.RemoveIfZero), c.Result);
  // Type and UID repeat the request, even when they are empty or unknown, and MaxAmount is 0
  // although the stored entry has 4.
  EXPECT_EQ(remained, Item(c.Type, c.UID, c.Remained, 0));

  const Item* left = store.Get("Resource", "SOFT");
  if (c.Left < 0) {
    EXPECT_EQ(left, nullptr);
  } else {
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->Amount, c.Left);
    EXPECT_EQ(left->MaxAmount, 4);
  }
  EXPECT_EQ(store.Get("Resource") != nullptr, c.TypeLeft);
  if (c.Result) {
    ASSERT_EQ(changes.size(), 1u);
    // A removal is reported as a negative delta, so additions and removals can be summed alike.
    EXPECT_EQ(changes[0].Delta, -c.Amount);
    EXPECT_TRUE(changes[0].Instant);
    // When the entry is deleted, the event still carries the item, with its amount at 0.
    EXPECT_EQ(changes[0].Current.Amount, c.Left < 0 ? 0 : c.Left);
  } else {
    EXPECT_TRUE(changes.empty());
  }
}

// Removing 0 counts as a success and raises an event with a delta of 0. Removing all 150 differs
// by RemoveIfZero alone: the entry is either deleted or stays with an amount of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemStoreRemoveTest,
    ::testing::Values(RemoveCase{"Short", "Resource", "SOFT", 200, true, false, 50, 150, true},
                      RemoveCase{"ExactlyAllAndDelete", "Resource", "SOFT", 150, true, true, 0, -1, false},
                      RemoveCase{"ExactlyAllAndKeep", "Resource", "SOFT", 150, false, true, 0, 0, true},
                      RemoveCase{"Part", "Resource", "SOFT", 40, true, true, 110, 110, true},
                      RemoveCase{"Nothing", "Resource", "SOFT", 0, false, true, 150, 150, true},
                      RemoveCase{"Negative", "Resource", "SOFT", -10, false, false, -10, 150, true},
                      RemoveCase{"NoSuchKey", "Resource", "HARD", 5, false, false, 5, 150, true},
                      RemoveCase{"NoSuchType", "LootBox", "SOFT", 5, false, false, 5, 150, true},
                      RemoveCase{"EmptyType", "", "SOFT", 5, false, false, 5, 150, true},
                      RemoveCase{"EmptyKey", "Resource", "", 5, false, false, 5, 150, true}),
    [](const auto& param) { return std::string(param.param.Name); });

TEST_F(ItemStoreTest, EmptiedEntryKeepsItsTypeWhileOthersRemain) {
  store.Add(Item("Resource", "SOFT", 5, 0));
  store.Add(Item("Resource", "HARD", 5, 0));
  Item remained;
  // The last argument deletes the emptied entry; HARD is still there, so the type must survive.
  EXPECT_TRUE(store.Remove(Item("Resource", "SOFT", 5, 0), remained, false, true));
  EXPECT_EQ(store.Get("Resource", "SOFT"), nullptr);
  EXPECT_NE(store.Get("Resource", "HARD"), nullptr);
}

TEST_F(ItemStoreTest, HasAndGetOfEmptyOrMissingEntries) {
  store.Add(Item("Resource", "SOFT", 150, 0));
  Item remained;
  // The last argument is false, so the entry stays with an amount of 0. That is why Has succeeds
  // for 0 just below, while the absent HARD fails for the same amount.
  store.Remove("Resource", "SOFT", 150, remained, false, false);
  EXPECT_TRUE(store.Has("Resource", "SOFT", 0));
  EXPECT_FALSE(store.Has("Resource", "SOFT", 1));
  EXPECT_FALSE(store.Has("", "SOFT", 0));
  EXPECT_FALSE(store.Has("Resource", "", 0));
  EXPECT_FALSE(store.Has(Item("Resource", "HARD", 0, 0)));
  EXPECT_EQ(store.Get(""), nullptr);
  EXPECT_EQ(store.Get("Resource", ""), nullptr);
  EXPECT_EQ(store.Get("", "SOFT"), nullptr);
  // Being const and without Data, this store checks the read-only lookups on the unset state.
  const ItemStore empty;
  EXPECT_EQ(empty.Get("Resource"), nullptr);
  EXPECT_FALSE(empty.Has("Resource", "SOFT", 0));
}

// ---- removing a list: all or nothing ----------------------------------------------------------

struct ListCase {
  const char* Name;
  std::vector<Item> Wanted;
  bool Result;
  // One number per wanted line, in the same order. In a refused list, a line that could be met
  // shows 0 and a short one shows what is missing.
  std::vector<int32_t> Remained;
  int32_t SoftLeft;
  int32_t HardLeft;
};
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.Name; }

class ItemStoreListTest : public ItemStoreTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ItemStoreListTest, FromAStoreHolding100SoftAnd10Hard) {
  const ListCase& c = GetParam();
  store.Add(Item("Resource", "SOFT", 100, 0));
  store.Add(Item("Resource", "HARD", 10, 0));
  changes.clear();

  // The stale item must be gone afterwards: the result list is rebuilt, not appended to.
  std::vector<Item> remained = {Item("stale", "stale", 1, 1)};
  EXPECT_EQ(store.Remove(c.Wanted, remained, false), c.Result);
  ASSERT_EQ(remained.size(), c.Wanted.size());
  for (size_t i = 0; i < remained.size(); ++i) {
    EXPECT_EQ(remained[i].UID, c.Wanted[i].UID) << i;
    EXPECT_EQ(remained[i].Amount, c.Remained[i]) << i;
  }
  // Read without a null check, because a list removal called this way leaves an emptied entry in
  // place with an amount of 0.
  EXPECT_EQ(store.Get("Resource", "SOFT")->Amount, c.SoftLeft);
  EXPECT_EQ(store.Get("Resource", "HARD")->Amount, c.HardLeft);
  // Each paid line raises its own event, while a refused list raises none, not even for the lines
  // that could have been met.
  EXPECT_EQ(changes.size(), c.Result ? c.Wanted.size() : 0u);
  for (const Change& change : changes) EXPECT_TRUE(change.Instant);
}

// Repeated lines draw on the same stock. Two times 60 from 100 leaves 40 for the second line,
// which is 20 short, so nothing is paid. With 60 and then 40 both are met, and the lines report 40
// and 0, the stock after each of them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ItemStoreListTest,
    ::testing::Values(
        ListCase{"AllPaid", {{"Resource", "SOFT", 60, 0}, {"Resource", "HARD", 10, 0}}, true, {40, 0}, 40, 0},
        // The original removal paid the soft part and silently skipped the hard one.
        ListCase{
            "OneShortPaysNothing", {{"Resource", "SOFT", 60, 0}, {"Resource", "HARD", 25, 0}}, false, {0, 15}, 100, 10},
        ListCase{"RepeatsCountTogether",
                 {{"Resource", "SOFT", 60, 0}, {"Resource", "SOFT", 60, 0}},
                 false,
                 {0, 20},
                 100,
                 10},
        ListCase{
            "RepeatsWithinStock", {{"Resource", "SOFT", 60, 0}, {"Resource", "SOFT", 40, 0}}, true, {40, 0}, 0, 10},
        ListCase{
            "UnknownItemPaysNothing", {{"Resource", "SOFT", 1, 0}, {"Resource", "GOLD", 3, 0}}, false, {0, 3}, 100, 10},
        ListCase{
            "NegativePaysNothing", {{"Resource", "HARD", -5, 0}, {"Resource", "SOFT", 1, 0}}, false, {-5, 0}, 100, 10},
        ListCase{"EmptyList", {}, true, {}, 100, 10}),
    [](const auto& param) { return std::string(param.param.Name); });

// ---- stored form ------------------------------------------------------------------------------

TEST_F(ItemStoreTest, StoredFormAndRoundTripThroughARecord) {
  EXPECT_EQ(engine::ToJsonText(store), R"({"Data":null})");
  store.Add(Item("Resource", "SOFT", 150, 0));
  store.Add(Item("PartGun", "LASER", 2, 3));
  // Types appear in the order of their names, not in the order of addition: PartGun comes first
  // although it was added last.
  EXPECT_EQ(engine::ToJsonText(store),
            R"({"Data":{"PartGun":{"LASER":{"Type":"PartGun","UID":"LASER","Amount":2,"MaxAmount":3}},)"
            R"("Resource":{"SOFT":{"Type":"Resource","UID":"SOFT","Amount":150,"MaxAmount":0}}}})");

  HBPlugin::Persistence::SaveEncrypted("Inventory", store);
  ItemStore loaded = HBPlugin::Persistence::GetEncrypted("Inventory", ItemStore());
  EXPECT_EQ(loaded.Data, store.Data);

  // Assigning a loaded store keeps the target's subscribers.
  store = loaded;
  // The assignment replaced the data but not the recorder, so the next addition must be heard
  // exactly once.
  changes.clear();
  store.Add(Item("Resource", "SOFT", 1, 0));
  EXPECT_EQ(changes.size(), 1u);
  // Subscribers are not part of the saved form, so a loaded store starts with none.
  EXPECT_EQ(loaded.EventOnItemChanged.Count(), 0u);
}

TEST_F(ItemStoreTest, ClearEmptiesWithoutEvents) {
  store.Add(Item("Resource", "SOFT", 1, 0));
  changes.clear();
  store.Clear();
  EXPECT_EQ(store.Get("Resource", "SOFT"), nullptr);
  EXPECT_TRUE(changes.empty());
}

}  // namespace
