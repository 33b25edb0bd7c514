// Cost of the loot-box controller's start-up against the number of slots in its template: a
// first start (every supply box handed out ready) and a restart over the saved store. Both should
// grow linearly with the slots (the report's complexity line).

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/prefs/Prefs.h"
#include "framework/lootbox/Gacha.h"
#include "framework/lootbox/LootBoxConfigSO.h"
#include "framework/lootbox/LootBoxController.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::FLootBox;

std::shared_ptr<HBPlugin::LootBoxConfigSO> ManySlots(int slots) {
  auto config = std::make_shared<HBPlugin::LootBoxConfigSO>();
  FLootBox supply;
  supply.UID = "SUPPLY_Box";
  supply.OpenConditions = HBPlugin::Item("Time", "SECONDS", 0, 14400);
  supply.GACHAuid = "SUPPLY";
  supply.RewardAmount = 2;
  config->LootBoxes = {supply};
  config->GACHAData.Boxes = {
      HBPlugin::BoxData{"SUPPLY", {HBPlugin::GachaItem(HBPlugin::Item("Resource", "SOFT", 10, 20), 1)}}};
  config->StoreSettings.Slots.assign(static_cast<size_t>(slots), std::nullopt);
  FLootBox slot;
  slot.UID = "SUPPLY_Box";
  // One slot in four a supply slot, as a template with a supply row under each shelf would be.
  for (int i = 3; i < slots; i += 4) config->StoreSettings.Slots[static_cast<size_t>(i)] = slot;
  config->StoreSettings.SimultaneousOpeningBoxesCount = 1;
  config->OnEnable();
  return config;
}

void StartOnce(const std::shared_ptr<HBPlugin::LootBoxConfigSO>& config) {
  engine::GameObject* object = engine::GameObject::Create("Game");
  HBPlugin::LootBoxController* controller = object->AddComponent<HBPlugin::LootBoxController>();
  controller->GACHA = object->AddComponent<HBPlugin::Gacha>();
  controller->Data = config;
  controller->BeginPlay();
  benchmark::DoNotOptimize(controller->PlayerBoxes.Slots.data());
  engine::DestroyImmediate(object);
}

void BM_LootBoxFirstStart(benchmark::State& state) {
  qvtest::TestWorld tw;
  const auto config = ManySlots(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine::Prefs::DeleteAll();
    StartOnce(config);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LootBoxFirstStart)->RangeMultiplier(2)->Range(250, 4000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_LootBoxRestart(benchmark::State& state) {
  qvtest::TestWorld tw;
  const auto config = ManySlots(static_cast<int>(state.range(0)));
  StartOnce(config);
  for (auto _ : state) StartOnce(config);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LootBoxRestart)->RangeMultiplier(2)->Range(250, 4000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
