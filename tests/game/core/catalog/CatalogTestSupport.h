#pragma once
// Helpers shared by the catalogue and mech-model tests: loading an asset through the registry
// (shipped, or written to a scratch folder), and a small hand-made catalogue installed as the mech
// model's registry for one test.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "framework/items/ItemsSO.h"
#include "game/core/catalog/AllSkillsSO.h"
#include "game/core/catalog/EffectsConfigSO.h"
#include "game/core/catalog/GunsSO.h"
#include "game/core/catalog/LevelUpConfigSO.h"
#include "game/core/catalog/ProjectilesSO.h"
#include "game/core/mech/CatalogMechRegistry.h"
#include "game/core/mech/MechPartsConfig.h"
#include "game/core/mech/MechStatsConfig.h"
#include "support/TestWorld.h"

namespace qvtest {

/// Loads a config record from `root` (the shipped assets unless given) and steps until it is done.
/// Null when the load failed; `error` gets the handle's message.
template <class T>
std::shared_ptr<const T> LoadConfigAsset(TestWorld& tw, std::string_view address, std::string* error = nullptr,
                                         const std::filesystem::path& root = QV_SOURCE_ASSETS_DIR) {
  engine::AssetRegistry& assets = engine::AssetRegistry::Of(tw.World());
  assets.SetRoot(root);
  auto handle = assets.LoadConfig<T>(address);
  EXPECT_TRUE(tw.StepUntil([&] { return handle.IsDone(); }, 100));
  if (error != nullptr) *error = handle.Error();
  return handle.Succeeded() ? handle.Shared() : nullptr;
}

/// A scratch asset folder removed with the object.
class ScratchAssets {
 public:
  ScratchAssets()
      : root_(std::filesystem::temp_directory_path() /
              ("qv_catalog_" + std::to_string(::getpid()) + "_" + std::to_string(counter_++))) {
    std::filesystem::create_directories(root_);
  }
  ~ScratchAssets() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchAssets(const ScratchAssets&) = delete;
  ScratchAssets& operator=(const ScratchAssets&) = delete;

  const std::filesystem::path& Root() const { return root_; }
  /// Writes `text` at `relative` (folders made as needed).
  void Write(const std::string& relative, std::string_view text) const {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
  }

 private:
  static inline int counter_ = 0;
  std::filesystem::path root_;
};

/// Log lines at Warning or above, one per line, for a failure message.
inline std::string WarningsOf(const LogCapture& log) {
  std::string lines;
  for (const engine::LogEntry& entry : log.Entries()) {
    if (entry.Level >= engine::LogLevel::Warning) lines += entry.Message + "\n";
  }
  return lines;
}

inline HBPlugin::Item Stat(const char* uid, int amount) { return HBPlugin::Item("Stats", uid, amount, 0); }

inline Davud::FMechPart Part(std::string uid, Davud::FMechPart::EType type, Davud::FMechPart::ERarity rarity,
                             std::vector<HBPlugin::Item> stats = {}, int level = 1) {
  Davud::FMechPart part;
  part.UID = std::move(uid);
  part.Type = type;
  part.Rarity = rarity;
  part.VisualID = part.UID + "_Visual";
  part.Lvl = level;
  part.Stats = std::move(stats);
  return part;
}

/// A hand-made catalogue installed as the mech model's registry while it lives. Fill the public
/// assets, then call Install (tables are built there).
class TestCatalog {
 public:
  Davud::MechPartsConfig Parts;
  Davud::MechStatsConfig Stats;
  QV::GunsSO Guns;
  QV::ProjectilesSO Projectiles;
  std::vector<std::string> InitialDavud;
  HBPlugin::ItemsSO Skins;
  Davud::CatalogMechRegistry Registry;

  TestCatalog() = default;
  TestCatalog(const TestCatalog&) = delete;
  TestCatalog& operator=(const TestCatalog&) = delete;

  void Install() {
    Parts.OnEnable();
    if (!Skins.WithCost.empty()) Skins.OnEnable();
    Registry.Parts = &Parts;
    Registry.Stats = &Stats;
    Registry.Guns = &Guns;
    Registry.Projectiles = &Projectiles;
    Registry.InitialDavud = &InitialDavud;
    Registry.MechSkins = &Skins;
    scope_.emplace(Registry);
  }

 private:
  std::optional<Davud::ScopedMechRegistry> scope_;
};

/// The shipped catalogues, loaded through the registry and installed as the mech model's registry
/// while the object lives. Check Loaded() (and the log) before use.
class ShippedCatalog {
 public:
  static constexpr const char* kParts = "config/mech/MechPartsConfig";
  static constexpr const char* kStats = "config/mech/MechStatsConfig";
  static constexpr const char* kGuns = "config/combat/Guns";
  static constexpr const char* kProjectiles = "config/combat/Projectiles";
  static constexpr const char* kEffects = "config/combat/Effects";
  static constexpr const char* kSkills = "config/combat/Skills";
  static constexpr const char* kLevelUp = "config/combat/LevelUpConfig";

  explicit ShippedCatalog(TestWorld& tw)
      : Parts(LoadConfigAsset<Davud::MechPartsConfig>(tw, kParts)),
        Stats(LoadConfigAsset<Davud::MechStatsConfig>(tw, kStats)),
        Guns(LoadConfigAsset<QV::GunsSO>(tw, kGuns)),
        Projectiles(LoadConfigAsset<QV::ProjectilesSO>(tw, kProjectiles)),
        Effects(LoadConfigAsset<QV::EffectsConfigSO>(tw, kEffects)),
        Skills(LoadConfigAsset<QV::AllSkillsSO>(tw, kSkills)),
        LevelUp(LoadConfigAsset<QV::LevelUpConfigSO>(tw, kLevelUp)) {
    Registry.Parts = Parts.get();
    Registry.Stats = Stats.get();
    Registry.Guns = Guns.get();
    Registry.Projectiles = Projectiles.get();
    scope_.emplace(Registry);
  }
  ShippedCatalog(const ShippedCatalog&) = delete;
  ShippedCatalog& operator=(const ShippedCatalog&) = delete;

  bool Loaded() const { return Parts && Stats && Guns && Projectiles && Effects && Skills && LevelUp; }

  std::shared_ptr<const Davud::MechPartsConfig> Parts;
  std::shared_ptr<const Davud::MechStatsConfig> Stats;
  std::shared_ptr<const QV::GunsSO> Guns;
  std::shared_ptr<const QV::ProjectilesSO> Projectiles;
  std::shared_ptr<const QV::EffectsConfigSO> Effects;
  std::shared_ptr<const QV::AllSkillsSO> Skills;
  std::shared_ptr<const QV::LevelUpConfigSO> LevelUp;
  Davud::CatalogMechRegistry Registry;

 private:
  std::optional<Davud::ScopedMechRegistry> scope_;
};

}  // namespace qvtest
