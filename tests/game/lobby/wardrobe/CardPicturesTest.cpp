// Every part, skin and wardrobe tab of the shipped catalogues has its picture at its atlas
// address, so no card of the wardrobe keeps an empty picture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/assets/Sprite.h"
#include "framework/items/ItemsSO.h"
#include "game/lobby/wardrobe/AtlasPicture.h"
#include "support/TestWorld.h"

namespace {

// Loads six item catalogues from the source assets, turns each entry into an atlas address, and
// then loads a sprite from every address. Loads finish while the world is stepped, so each one is
// waited for with a step limit. A picture that fails to load is reported without ending the test,
// so one run can list several.
TEST(CardPicturesTest, EveryShippedPartSkinAndTabHasItsAtlasPicture) {
  qvtest::TestWorld tw;
  engine::AssetRegistry& registry = engine::AssetRegistry::Of(tw.World());
  registry.SetRoot(QV_SOURCE_ASSETS_DIR);
  std::vector<std::string> addresses;
  for (const char* catalogue : {"BaseItems", "CockpitsItems", "BackpacksItems", "GunsItems", "WardrobeTabs", "MechSkins"}) {
    auto items = registry.LoadConfig<HBPlugin::ItemsSO>(std::string("config/items/") + catalogue);
    ASSERT_TRUE(tw.StepUntil([&] { return items.IsDone(); }, 100));
    ASSERT_TRUE(items.Succeeded()) << items.Error();
    // An empty catalogue would add no addresses and so hide its missing pictures.
    ASSERT_FALSE(items.Result()->WithCost.empty()) << catalogue;
    for (const HBPlugin::ItemWithPrice& entry : items.Result()->WithCost) {
      // Skins share one atlas and add a suffix: SKIN_A becomes SKIN_A_Icon in ColorItemsAtlas.
      // Other entries take the atlas from their type, so PartGun leads to PartGunAtlas.
      if (entry.Data.Type == "MechSkin") {
        addresses.push_back(QV::AtlasPicture::Address("ColorItemsAtlas", entry.Data.UID + "_Icon"));
      } else {
        addresses.push_back(QV::AtlasPicture::Address(entry.Data.Type + "Atlas", entry.Data.UID));
      }
    }
  }
  // Guards against a nearly empty list passing the loop below.
  ASSERT_GT(addresses.size(), 30u);
  for (const std::string& address : addresses) {
    auto sprite = registry.LoadAsync<engine::Sprite>(address);
    ASSERT_TRUE(tw.StepUntil([&] { return sprite.IsDone(); }, 30)) << address;
    EXPECT_TRUE(sprite.Succeeded()) << address << ": " << sprite.Error();
  }
}

}  // namespace
