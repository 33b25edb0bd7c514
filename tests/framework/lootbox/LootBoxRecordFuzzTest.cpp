// Random, truncated and mutated texts fed to the loot-box record reader (and the asset
// readers): nothing may crash or leave undefined state, every text that is not a usable record
// must leave a warning or an error in the log, and the controller must end with one entry per
// template slot and a stored record that reads back as what it holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/json/Json.h"
#include "engine/json/JsonRecord.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "framework/lootbox/Gacha.h"
#include "framework/lootbox/GachaConfigSO.h"
#include "framework/lootbox/LootBoxConfigSO.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/persistence/Persistence.h"
#include "support/FuzzTexts.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::FLootBox;
using HBPlugin::FLootBoxStore;
using HBPlugin::Item;

/// The shared damaged variants plus texts aimed at this record's own fields.
std::vector<std::string> FuzzTexts(const std::string& valid, uint32_t seed) {
  // The shared variants are all derived from the given text and seed. The three texts added below
  // are fixed, so every run covers them whatever the seed. Each carries four slots, the number
  // UsableRecord requires, so a wrong slot count cannot be what rejects them.
  std::vector<std::string> texts = qvtest::FuzzTexts(valid, seed);
  texts.push_back(R"({"Slots":[{"UID":"Common","State":3,"TimeLabel":"2024-99-99T00:00:00Z"},null,null,null]})");
  // These are the largest and smallest 32-bit signed values: they parse as ordinary integers, but
  // adding one to the first or negating the second would overflow.
  texts.push_back(R"({"Slots":[{"UID":"Common","State":2147483647,"RewardAmount":-2147483648},null,null,null]})");
  // 1e300 is a valid JSON number that a double can hold and no integer field can, so a plain
  // conversion to an integer would be undefined.
  texts.push_back(R"({"Slots":[{"UID":"Common","OpenConditions":{"Amount":1e300}},null,null,null]})");
  return texts;
}

std::shared_ptr<HBPlugin::LootBoxConfigSO> Config() {
  auto config = std::make_shared<HBPlugin::LootBoxConfigSO>();
  config->StoreSettings.Slots.assign(4, std::nullopt);
  FLootBox supply;
  supply.UID = "SUPPLY_CRATE";
  config->StoreSettings.Slots[3] = supply;
  config->StoreSettings.SimultaneousOpeningBoxesCount = 1;
  FLootBox common;
  common.UID = "Common";
  common.OpenConditions = Item("", "", 0, 3600);
  common.GACHAuid = "G";
  common.RewardAmount = 1;
  // The crate is copied only after the common box is complete, so the two differ in UID alone. Its
  // UID matches the box placed in slot 3, which itself carries nothing but that UID.
  FLootBox crate = common;
  crate.UID = "SUPPLY_CRATE";
  config->LootBoxes = {common, crate};
  config->GACHAData.Boxes = {HBPlugin::BoxData{"G", {HBPlugin::GachaItem(Item("Resource", "SOFT", 1, 2), 1)}}};
  config->OnEnable();
  return config;
}

/// What a correct reader accepts without a word.
bool UsableRecord(const std::string& text) {
  FLootBoxStore store;
  engine::JsonReadReport report;
  // Reading can succeed while single fields were unusable, so the list of invalid fields has to be
  // empty as well.
  if (!engine::FromJsonText(text, store, &report) || !report.Invalid.empty()) return false;
  if (store.Slots.size() != 4) return false;
  for (const auto& slot : store.Slots) {
    if (!slot) continue;
    if (!slot->HasKnownState()) return false;
    // An empty slot was skipped above. A box that is being opened needs its time label, since
    // without one there is no moment to measure the opening from.
    if (slot->State == FLootBox::EState::OPENING && !slot->HasTimeLabel()) return false;
  }
  return true;
}

bool LoggedAProblem(const qvtest::LogCapture& log) {
  for (const engine::LogEntry& entry : log.Entries()) {
    // The comparison relies on the log levels being declared in rising order, so errors count as
    // well as warnings.
    if (entry.Level >= engine::LogLevel::Warning) return true;
  }
  return false;
}

class LootBoxRecordFuzzTest : public testing::Test {
 protected:
  qvtest::TestWorld tw;
  // The clock is declared before the scope that takes it, because members are initialised in
  // declaration order; swapping the two lines would hand over an empty pointer.
  std::shared_ptr<engine::FakeWallClock> clock = std::make_shared<engine::FakeWallClock>();
  engine::ScopedWallClock scopedClock{clock};
  engine::ScopedPrefs prefs{std::make_shared<engine::MemoryPrefStore>()};
};

TEST_F(LootBoxRecordFuzzTest, DamagedStoredSlotsNeverCrashAndAreAlwaysReported) {
  engine::GameObject* go = engine::GameObject::Create("Game");
  auto* controller = go->AddComponent<HBPlugin::LootBoxController>();
  controller->Data = Config();
  controller->GACHA = go->AddComponent<HBPlugin::Gacha>();
  controller->BeginPlay();
  controller->AddBox("COMMON");
  controller->StartOpen(0);
  const std::string valid = HBPlugin::Persistence::LoadEncryptedText(controller->SaveFileKey);
  // The seed text comes from the controller's own save, so the mutations start from a real record.
  // If that text were unusable, the comparison in the loop would prove nothing.
  ASSERT_TRUE(UsableRecord(valid)) << valid;

  enum class Placement { Legacy, Encrypted, RawInEncryptedKey };
  int checked = 0;
  for (const std::string& text : FuzzTexts(valid, 2024)) {
    for (const Placement placement : {Placement::Legacy, Placement::Encrypted, Placement::RawInEncryptedKey}) {
      // This also removes the install identifier, so nothing left by the previous text or
      // placement can influence the next one.
      engine::Prefs::DeleteAll();
      switch (placement) {
        case Placement::Legacy: engine::Prefs::SetString("LootBoxesKey", text); break;
        case Placement::Encrypted: HBPlugin::Persistence::SaveEncryptedText("LootBoxesKey", text); break;
        case Placement::RawInEncryptedKey: engine::Prefs::SetString("LootBoxesKey_cr", text); break;
      }
      // Clearing after the text is stored means that only messages from the controller's own
      // reading count as a report.
      tw.Log().Clear();
      controller->InitPlayerBoxes();
      // Plain text under the encrypted key is unusable even when it is valid JSON, because the
      // reader expects the encrypted form there. The check goes one way only: a usable text may
      // log something without failing the test.
      const bool usable = placement != Placement::RawInEncryptedKey && UsableRecord(text);
      if (!usable) {
        ASSERT_TRUE(LoggedAProblem(tw.Log()))
            << "unreported: '" << text << "' placement " << static_cast<int>(placement);
      }
      ASSERT_EQ(controller->PlayerBoxes.Slots.size(), 4u) << text;
      ASSERT_EQ(controller->Load(), controller->PlayerBoxes) << text;
      ++checked;
    }
  }
  // Each text is tried in three placements, so passing takes at least 334 texts (334 x 3 = 1002).
  // This stops the test from passing on an almost empty list.
  EXPECT_GT(checked, 1000);
}

TEST_F(LootBoxRecordFuzzTest, AssetReadersTakeAnyTextWithoutCrashing) {
  const std::string valid =
      R"({"StoreSettings":{"Slots":[null,{"UID":"SUPPLY_A"}],"SimultaneousOpeningBoxesCount":1},)"
      R"("LootBoxes":[{"UID":"SUPPLY_A","OpenConditions":{"Type":"","UID":"","Amount":0,"MaxAmount":60},)"
      R"("GACHAuid":"G","State":0,"TimeLabel":"0001-01-01T00:00:00.0000000","RewardAmount":1}],)"
      R"("GACHAData":{"MultiBoxes":[{"UID":"M","GachaBoxes":[{"Type":"","UID":"G","Amount":1,"MaxAmount":2}]}],)"
      R"("Boxes":[{"BoxUID":"G","RewardsList":[{"Item":{"Type":"Resource","UID":"SOFT","Amount":1,"MaxAmount":5},)"
      R"("Weight":3}]}]}})";
  for (const std::string& text : FuzzTexts(valid, 7)) {
    const engine::ParseResult parsed = engine::ParseJson(text);
    if (!parsed.ok) continue;  // the registry reports texts that are not JSON
    std::string error;
    HBPlugin::LootBoxConfigSO boxes;
    if (!HBPlugin::LootBoxConfigSO::FromJson(parsed.value, boxes, error)) {
      ASSERT_FALSE(error.empty()) << text;
      continue;
    }
    // Whatever was read must be safe to use.
    engine::GameObject* go = engine::GameObject::Create("G");
    auto* gacha = go->AddComponent<HBPlugin::Gacha>();
    // The component receives the address of data inside the local config, so the object is
    // destroyed at the end of the same pass, while that config still exists.
    gacha->Init(&boxes.GACHAData);
    for (const HBPlugin::GachaBox& table : gacha->GachaBoxes) {
      gacha->OpenBox(table.UID, 3);
      gacha->GetPossibleReward(table.UID);
    }
    gacha->OpenMultiBox("M");
    // No frames are stepped in this loop, so a deferred destroy would let the objects pile up from
    // one text to the next.
    engine::DestroyImmediate(go);
  }
}

}  // namespace
