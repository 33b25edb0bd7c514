// The shipped loot-box asset: it loads through the registry without a complaint, and every box
// it names can be found, unlocked and opened for something.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "framework/lootbox/Gacha.h"
#include "framework/lootbox/LootBoxConfigSO.h"
#include "support/TestWorld.h"

namespace {

// Asserts guard what is used next, such as the finished handle or a table pointer, while the
// expects carry on so that one run can report several bad boxes by their UID.
TEST(LootBoxContentTest, ShippedAssetIsCompleteAndEveryBoxGivesSomething) {
  qvtest::TestWorld tw;
  engine::AssetRegistry& assets = engine::AssetRegistry::Of(tw.World());
  // The path given to LoadConfig is relative to this root, so the root has to be set first.
  assets.SetRoot(QV_SOURCE_ASSETS_DIR);
  auto handle = assets.LoadConfig<HBPlugin::LootBoxConfigSO>("config/framework/LootBoxConfig");
  // Loading finishes while the world is stepped, not inside the call, so the handle is read only
  // after this wait.
  ASSERT_TRUE(tw.StepUntil([&] { return handle.IsDone(); }));
  ASSERT_TRUE(handle.Succeeded()) << handle.Error();
  const std::shared_ptr<const HBPlugin::LootBoxConfigSO> config = handle.Shared();
  for (const engine::LogEntry& entry : tw.Log().Entries()) {
    EXPECT_LT(entry.Level, engine::LogLevel::Warning) << entry.Message;
  }

  const HBPlugin::FLootBoxStore& slots = config->StoreSettings;
  EXPECT_GE(slots.Slots.size(), 2u);
  EXPECT_GE(slots.SimultaneousOpeningBoxesCount, 1);
  for (const auto& slot : slots.Slots) {
    if (HBPlugin::FLootBoxStore::IsFree(slot)) continue;
    EXPECT_TRUE(slot->IsSupply()) << slot->UID << ": fixed slots hold supply boxes";
    EXPECT_NE(config->GetBox(slot->UID), nullptr) << slot->UID;
  }

  HBPlugin::Gacha* gacha = engine::GameObject::Create("G")->AddComponent<HBPlugin::Gacha>();
  // Gacha gets the address of data inside the config, which the shared pointer above holds until
  // the test ends.
  gacha->Init(&config->GACHAData);
  engine::Random::InitState(3);
  for (const HBPlugin::FLootBox& box : config->LootBoxes) {
    EXPECT_GT(box.OpenConditions.MaxAmount, 0) << box.UID;
    EXPECT_GT(box.RewardAmount, 0) << box.UID;
    // Catalogue entries are patterns that slots copy, so they carry no progress: state NONE and no
    // time label.
    EXPECT_EQ(box.State, HBPlugin::FLootBox::EState::NONE) << box.UID;
    EXPECT_FALSE(box.HasTimeLabel()) << box.UID;
    const HBPlugin::GachaBox* table = gacha->FindBox(box.GACHAuid);
    ASSERT_NE(table, nullptr) << box.UID << " names the missing table " << box.GACHAuid;
    EXPECT_TRUE(table->CanDraw()) << box.GACHAuid;
    const auto rewards = gacha->OpenBox(box.GACHAuid, box.RewardAmount);
    ASSERT_TRUE(rewards.has_value());
    // One reward comes back per draw, so a box with RewardAmount 3 must give three items.
    EXPECT_EQ(rewards->size(), static_cast<size_t>(box.RewardAmount));
    for (const HBPlugin::Item& reward : *rewards) EXPECT_GT(reward.Amount, 0) << box.UID;
  }
}

}  // namespace
