/*
 * Checks a catalogue of priced items that is filled as plain data and then prepared by OnEnable,
 * after which entries are found by UID. Lookups return pointers into the catalogue's own list, so
 * tests compare addresses and not just contents. Faulty entries are logged and cost as little as
 * possible. One test writes a JSON file and takes the whole way through the asset registry.
 */
#include "framework/items/ItemsSO.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetRegistry.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::Item;
using HBPlugin::ItemsSO;
using HBPlugin::ItemWithPrice;

// Builds a catalogue with prices of 100, 200, 300 and so on in list order, so a price tells which
// entry was found. The list and the override type must be set before OnEnable, which uses both.
ItemsSO Catalogue(std::vector<std::string> uids, std::string overrideType = {}) {
  ItemsSO so;
  int32_t price = 100;
  for (auto& uid : uids) {
    so.WithCost.push_back(ItemWithPrice(Item("PartBase", uid, 1, 0), Item("Resource", "SOFT", price, 0)));
    price += 100;
  }
  so.OverrideItemsType = std::move(overrideType);
  so.OnEnable();
  return so;
}

TEST(ItemsSOTest, LooksUpTheEntriesThemselvesByUid) {
  ItemsSO so = Catalogue({"A", "B", "C"});
  ASSERT_NE(so.Get("B"), nullptr);
  EXPECT_EQ(so.Get("B"), &so.WithCost[1]);
  EXPECT_EQ(so.Get("B")->Cost->Amount, 200);
  EXPECT_EQ(so.Get(""), nullptr);
  EXPECT_EQ(so.Get("Z"), nullptr);

  const ItemsSO copy = so;  // a shared copy of the asset still finds its own entries
  // The address has to lie in the copy's list. A table that kept pointers to the source's entries
  // would fail here.
  EXPECT_EQ(copy.Get("C"), &copy.WithCost[2]);
}

TEST(ItemsSOTest, OverrideTypeAppliesToEveryEntry) {
  const ItemsSO so = Catalogue({"A", "B"}, "PartGun");
  for (const auto& entry : so.WithCost) EXPECT_EQ(entry.Data.Type, "PartGun");
  EXPECT_EQ(so.Get("A")->Data.Type, "PartGun");
}

TEST(ItemsSOTest, EmptyListLogsAndFindsNothing) {
  qvtest::TestWorld world;
  ItemsSO so;
  // Run on an empty list, this logs an error and leaves no table, so later lookups return null.
  so.OnEnable();
  EXPECT_FALSE(so.HasTable());
  EXPECT_EQ(so.Get("A"), nullptr);
  EXPECT_EQ(world.Log().Count("Empty item list!", engine::LogLevel::Error), 1);
}

TEST(ItemsSOTest, DuplicateUidCostsOnlyTheDuplicate) {
  qvtest::TestWorld world;
  // The first A wins, and the entries after the duplicate and after the empty UID must still be
  // found at their own positions.
  const ItemsSO so = Catalogue({"A", "B", "A", "C", "", "D"});
  EXPECT_EQ(so.Get("A"), &so.WithCost[0]);
  EXPECT_EQ(so.Get("C"), &so.WithCost[3]);
  EXPECT_EQ(so.Get("D"), &so.WithCost[5]);
  const engine::LogEntry* line = world.Log().Find("duplicate UID 'A'");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->Level, engine::LogLevel::Error);
  // Positions in the log count from zero, so the empty UID is entry 4.
  EXPECT_TRUE(world.Log().Contains("entry 4 has no UID"));
}

TEST(ItemsSOTest, ReadThroughTheAssetRegistry) {
  qvtest::TestWorld world;
  auto& registry = engine::AssetRegistry::Of(world.World());

  // A file of the test's own, written under a temporary root.
  const auto root = std::filesystem::temp_directory_path() / ("qv-itemsso-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "config");
  // The unnamed stream closes at the end of this statement, so the file is complete before the
  // load begins. The second entry has text where a number belongs.
  std::ofstream(root / "config" / "Shop.json") << R"({"WithCost":[
      {"Data":{"Type":"X","UID":"SKIN_RED","Amount":1,"MaxAmount":0},"Cost":{"Type":"Resource","UID":"HARD","Amount":50,"MaxAmount":0}},
      {"Data":{"Type":"X","UID":"SKIN_BLUE","Amount":"one","MaxAmount":0},"Cost":null}],
    "OverrideItemsType":"MechSkin"})";
  registry.SetRoot(root);

  auto handle = registry.LoadConfig<ItemsSO>("config/Shop");
  // The load finishes during later frames, so the world is stepped until the handle reports it
  // done.
  world.StepUntil([&] { return handle.IsDone(); });
  // Removed before the checks, because a failing ASSERT leaves the test at once and would leave
  // the files behind.
  std::filesystem::remove_all(root);

  ASSERT_NE(handle.Result(), nullptr);
  const ItemsSO& so = *handle.Result();
  EXPECT_EQ(so.Get("SKIN_RED")->Data.Type, "MechSkin");
  EXPECT_EQ(so.Get("SKIN_RED")->Cost->Amount, 50);
  ASSERT_NE(so.Get("SKIN_BLUE"), nullptr);
  // The unreadable amount falls back to 0 and the rest of the entry is kept; the log names the
  // exact field.
  EXPECT_EQ(so.Get("SKIN_BLUE")->Data.Amount, 0);
  EXPECT_FALSE(so.Get("SKIN_BLUE")->Cost.has_value());
  EXPECT_TRUE(world.Log().Contains("WithCost[1].Data.Amount"));
}

TEST(ItemsSOTest, NonObjectFailsTheLoad) {
  ItemsSO so;
  std::string error;
  EXPECT_FALSE(ItemsSO::FromJson(nlohmann::ordered_json::array(), so, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
