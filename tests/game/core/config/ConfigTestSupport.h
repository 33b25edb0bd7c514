#pragma once
// Helpers of the registry tests: a player record kept in memory, a registry made in the test's
// world, the shipped content loaded through the registry's own loader, and a scratch copy of the
// shipped assets that a test may damage.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "game/core/config/ArcadeProgress.h"
#include "game/core/config/Configs.h"
#include "game/core/config/IPlayerRecord.h"
#include "support/TestWorld.h"

namespace qvtest {

/// The player's statistics, last quick-match time and arcade position, in memory.
class MemoryPlayerRecord : public QV::IPlayerRecord {
 public:
  std::map<std::string, float, std::less<>> Stats;
  std::optional<engine::DateTime> PrevBattleTime;
  std::optional<QV::ArcadeProgress> Progress = QV::ArcadeProgress();

  float GetStat(std::string_view Key) const override {
    const auto found = Stats.find(Key);
    return found != Stats.end() ? found->second : 0.0f;
  }
  float UpdateStat(std::string_view Key, float Delta, bool bSet) override {
    float& value = Stats[std::string(Key)];
    value = bSet ? Delta : value + Delta;
    return value;
  }
  std::optional<engine::DateTime> GetPrevBattleTime() const override { return PrevBattleTime; }
  QV::ArcadeProgress* GetArcadeProgress() override { return Progress ? &*Progress : nullptr; }
};

/// A registry with no content, registered in the current world.
inline QV::Configs* MakeEmptyRegistry() {
  QV::Configs* configs = engine::GameObject::Create("Configs")->AddComponent<QV::Configs>();
  EXPECT_EQ(QV::Configs::Get(), configs);
  return configs;
}

/// A registry loaded from `root` (the shipped assets unless given); steps until the load ends.
inline QV::Configs* LoadRegistry(TestWorld& tw, const std::filesystem::path& root = QV_SOURCE_ASSETS_DIR,
                                 const std::string& address = QV::Configs::kContentAddress) {
  engine::AssetRegistry::Of(tw.World()).SetRoot(root);
  QV::Configs* configs = MakeEmptyRegistry();
  configs->Load(address);
  EXPECT_TRUE(tw.StepUntil([&] { return !configs->IsLoading(); }, 200)) << "the load never finished";
  return configs;
}

/// A config record loaded on its own from `root`; null when the load failed.
template <class T>
std::shared_ptr<const T> LoadAsset(TestWorld& tw, std::string_view address,
                                   const std::filesystem::path& root = QV_SOURCE_ASSETS_DIR) {
  engine::AssetRegistry& assets = engine::AssetRegistry::Of(tw.World());
  assets.SetRoot(root);
  auto handle = assets.LoadConfig<T>(address);
  EXPECT_TRUE(tw.StepUntil([&] { return handle.IsDone(); }, 100));
  return handle.Succeeded() ? handle.Shared() : nullptr;
}

/// A scratch asset folder (a copy of the shipped assets unless told otherwise), removed with the object.
class ScratchCopy {
 public:
  /// With `bShipped` false the folder starts empty.
  explicit ScratchCopy(bool bShipped = true)
      : root_(std::filesystem::temp_directory_path() /
              ("qv_config_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++))) {
    std::filesystem::create_directories(root_);
    if (bShipped) std::filesystem::copy(QV_SOURCE_ASSETS_DIR, root_, std::filesystem::copy_options::recursive);
  }
  ~ScratchCopy() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchCopy(const ScratchCopy&) = delete;
  ScratchCopy& operator=(const ScratchCopy&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  /// Replaces one file under the root.
  void Write(const std::string& relative, const std::string& text) const {
    std::ofstream(root_ / relative, std::ios::binary | std::ios::trunc) << text;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path root_;
};

}  // namespace qvtest
