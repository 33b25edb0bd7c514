// A player's bought skins across a start whose skin catalogue is missing: the first start (shipped
// content) buys skins and wears one; the second start runs on a damaged copy of the content. Only
// a loaded skin catalogue may remove a stored skin, so a start without one must leave the stored
// records' skins exactly as they were, even though the start-up saves everything at its end.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "framework/items/Item.h"
#include "game/core/app/LoadingScene.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/config/ConfigTestSupport.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/ProfileTestSupport.h"
#include "game/core/profile/User.h"

namespace {

struct SkinsCase {
  const char* Label;
  /// The file replaced in the second start's content (none when empty), and its new text.
  const char* File;
  const char* Text;
  /// Whether the second start has a skin catalogue to judge the skins by.
  bool bCatalogue;
};

class StoredSkinsStartUpTest : public testing::TestWithParam<SkinsCase> {
 protected:
  StoredSkinsStartUpTest() { QV::RegisterLoadingScene(tw_.World()); }
  ~StoredSkinsStartUpTest() override { Quit(); }

  /// Starts the application from the loading scene on `root` and steps until the start-up saved.
  void Launch(const std::filesystem::path& root) {
    engine::AssetRegistry::Of(tw_.World()).SetRoot(root);
    ASSERT_TRUE(tw_.World().LoadScene(QV::kLoadingScene));
    ASSERT_TRUE(tw_.StepUntil([] { return QV::QVGameInstance::Exist() && QV::QVGameInstance::I()->IsStartedUp(); },
                              1200))
        << "the start-up never finished";
  }
  void Quit() {
    if (QV::QVGameInstance::Exist()) QV::QVGameInstance::Destroy(true);
    tw_.RestartPrefs();
  }

  /// The skin UIDs of the stored inventory record, read without the code under test.
  static std::set<std::string> StoredSkins() {
    const nlohmann::ordered_json inventory = qvtest::ReadStoredRecord(QV::Inventory::PrefsInventoryKey);
    std::set<std::string> skins;
    if (!inventory.is_object() || !inventory.contains("Data") || !inventory["Data"].contains("MechSkin")) return skins;
    for (const auto& [uid, item] : inventory["Data"]["MechSkin"].items()) skins.insert(uid);
    return skins;
  }
  static std::string StoredActiveSkin() {
    const nlohmann::ordered_json user = qvtest::ReadStoredRecord(QV::User::PrefsKey);
    if (!user.is_object() || !user.contains("MyMech") || !user["MyMech"].is_object()) return "";
    return user["MyMech"].value("ActiveSkin", "");
  }

  qvtest::TestWorld tw_;
};

TEST_P(StoredSkinsStartUpTest, OnlyALoadedSkinCatalogueRemovesStoredSkins) {
  const SkinsCase& c = GetParam();

  // First start on the shipped content: two skins bought, one of them worn, and one skin that
  // no catalogue has (a skin withdrawn from sale).
  Launch(QV_SOURCE_ASSETS_DIR);
  QV::Inventory& inventory = *QV::QVGameInstance::I()->Usr->Inv;
  for (const char* uid : {"T_Davud_Frost", "T_Davud_Ember", "T_Davud_Withdrawn"}) {
    inventory.AllItems.Add(HBPlugin::Item("MechSkin", uid, 1, 0));
  }
  QV::QVGameInstance::I()->Usr->Data.MyMech->ActiveSkin = "T_Davud_Ember";
  QV::QVGameInstance::Save();
  Quit();
  const std::set<std::string> before = StoredSkins();
  ASSERT_EQ(before, (std::set<std::string>{"T_Davud_Ember", "T_Davud_Frost", "T_Davud_Honey", "T_Davud_Withdrawn"}));
  ASSERT_EQ(StoredActiveSkin(), "T_Davud_Ember");

  // Second start on the damaged content.
  qvtest::ScratchCopy content;
  if (*c.File != '\0') content.Write(c.File, c.Text);
  tw_.Log().Clear();
  Launch(content.Root());
  Quit();

  std::set<std::string> expected = before;
  if (c.bCatalogue) expected.erase("T_Davud_Withdrawn");
  EXPECT_EQ(StoredSkins(), expected);
  EXPECT_EQ(StoredActiveSkin(), "T_Davud_Ember");
  EXPECT_EQ(tw_.Log().Contains("does not exist in Configs"), c.bCatalogue);
  EXPECT_FALSE(tw_.Log().Contains("All Items for Skins were deleted"));
  EXPECT_EQ(tw_.Log().Contains("no skin catalogue is loaded"), !c.bCatalogue);
}

INSTANTIATE_TEST_SUITE_P(
    Content, StoredSkinsStartUpTest,
    testing::Values(SkinsCase{"ShippedCatalogue", "", "", true},
                    SkinsCase{"RejectedSkinFile", "config/items/MechSkins.json", "{\"WithCost\": 5}", false},
                    SkinsCase{"UnparsableSkinFile", "config/items/MechSkins.json", "{\"WithCost\": [", false},
                    SkinsCase{"EmptySkinCatalogue", "config/items/MechSkins.json", "{\"WithCost\": []}", false},
                    SkinsCase{"UnreadableRegistryFile", "config/Configs.json", "not a registry", false}),
    [](const testing::TestParamInfo<SkinsCase>& param) { return std::string(param.param.Label); });

}  // namespace
