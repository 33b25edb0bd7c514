#pragma once
// Shared by the profile, task and application tests: a small mech catalogue installed as the mech
// model's registry, the application instance's object built as the loading scene builds it, and
// an independent reader of stored records (Base64, then XOR with the persistence key, then JSON)
// that does not go through the code under test.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetRegistry.h"
#include "engine/prefs/Prefs.h"
#include "framework/lootbox/LootBoxConfigSO.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/persistence/Persistence.h"
#include "framework/tasks/TaskConfigSO.h"
#include "game/core/app/LoadingScene.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/mech/MechRegistry.h"
#include "game/core/profile/ProfileConfig.h"
#include "game/core/profile/User.h"
#include "game/core/tasks/DavudTaskMaster.h"
#include "support/TestWorld.h"

namespace qvtest {

/// Parts by UID, an initial mech of base, cockpit and left gun, two skins, and upgrade rules of
/// 10 cards and 100 "SOFT" for every level.
class TestMechRegistry : public Davud::MechRegistry {
 public:
  std::map<std::string, Davud::FMechPart, std::less<>> Parts;
  std::vector<std::string> Initial;
  std::vector<std::string> Skins{"SKIN_A", "SKIN_B"};
  int Cards = 10;
  HBPlugin::Item Cost{"Resource", "SOFT", 100, 0};

  TestMechRegistry() {
    Add("B_ONE", Davud::FMechPart::EType::BASE);
    Add("C_ONE", Davud::FMechPart::EType::COCKPIT);
    Add("G_ONE", Davud::FMechPart::EType::GUN);
    Add("P_ONE", Davud::FMechPart::EType::BACKPACK);
    Initial = {"B_ONE", "C_ONE", "", "", "G_ONE", ""};
  }
  void Add(const std::string& uid, Davud::FMechPart::EType type) {
    Davud::FMechPart part;
    part.UID = uid;
    part.Type = type;
    Parts[uid] = part;
  }

  std::optional<Davud::FMechPart> GetMechPartInfo(std::string_view uid) const override {
    const auto found = Parts.find(uid);
    if (found == Parts.end()) return std::nullopt;
    return found->second;
  }
  std::optional<Davud::FMechPart> GetInitialPart(int index) const override {
    if (index < 0 || index >= static_cast<int>(Initial.size())) return std::nullopt;
    return GetMechPartInfo(Initial[static_cast<size_t>(index)]);
  }
  int GetUpRequirements(const Davud::FMechPart&) const override { return Cards; }
  HBPlugin::Item GetUpCost(const Davud::FMechPart&) const override { return Cost; }
  std::string GetDefaultSkin() const override { return Skins.empty() ? "T_Davud_Honey" : Skins.front(); }
  bool HasSkin(std::string_view uid) const override {
    for (const std::string& skin : Skins) {
      if (skin == uid) return true;
    }
    return false;
  }
  bool HasSkinCatalogue() const override { return !Skins.empty(); }
};

/// 500 soft, 20 hard and the first skin: a new player's inventory in these tests.
inline std::vector<HBPlugin::Item> InitialContent() {
  return {HBPlugin::Item("Resource", "SOFT", 500, 0), HBPlugin::Item("Resource", "HARD", 20, 0),
          HBPlugin::Item("MechSkin", "SKIN_A", 1, 0)};
}

/// A world with the test catalogue, the initial content and the shipped framework assets.
class GameFixture : public ::testing::Test {
 protected:
  GameFixture() : mechScope_(mech_), config_(MakeConfig()) {
    engine::AssetRegistry::Of(tw_.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
  }
  ~GameFixture() override {
    DestroyInstance();
    QV::IPlayerRecord::Install(nullptr);
  }

  static QV::ProfileConfig MakeConfig() {
    QV::ProfileConfig config;
    config.NewInventoryContent = [] { return std::optional<std::vector<HBPlugin::Item>>(InitialContent()); };
    return config;
  }

  template <class T>
  std::shared_ptr<const T> LoadAsset(std::string_view address) {
    auto handle = engine::AssetRegistry::Of(tw_.World()).LoadConfig<T>(address);
    EXPECT_TRUE(tw_.StepUntil([&] { return handle.IsDone(); }, 100)) << address;
    EXPECT_TRUE(handle.Succeeded()) << handle.Error();
    return handle.Shared();
  }

  /// The instance's object as the loading scene makes it, with the game's own loot-box and task
  /// assets, and nothing started.
  QV::QVGameInstance* MakeInstance() {
    QV::CreateGameInstance(false);
    QV::QVGameInstance* instance = QV::QVGameInstance::I();
    instance->LBController->Data = LoadAsset<HBPlugin::LootBoxConfigSO>(QV::QVGameInstance::kLootBoxConfigAddress);
    instance->TMaster->AllTasks = LoadAsset<HBPlugin::TaskConfigSO>(QV::QVGameInstance::kTaskConfigAddress);
    return instance;
  }

  /// Gone with its object at once, as after quitting.
  void DestroyInstance() {
    if (QV::QVGameInstance::Exist()) QV::QVGameInstance::Destroy(true);
  }

  QV::User& Usr() { return *QV::QVGameInstance::I()->Usr; }
  QV::Inventory& Inv() { return *Usr().Inv; }

  TestWorld tw_;
  TestMechRegistry mech_;
  Davud::ScopedMechRegistry mechScope_;
  QV::ScopedProfileConfig config_;
};

// ---- the independent record reader -----------------------------------------------------------

inline std::optional<std::vector<uint8_t>> DecodeBase64(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  if (text.size() % 4 != 0) return std::nullopt;
  std::vector<uint8_t> out;
  for (size_t i = 0; i < text.size(); i += 4) {
    uint32_t group = 0;
    int pad = 0;
    for (size_t k = 0; k < 4; ++k) {
      const char c = text[i + k];
      int v = 0;
      if (c == '=') {
        ++pad;
      } else {
        v = value(c);
        if (v < 0 || pad > 0) return std::nullopt;
      }
      group = (group << 6) | static_cast<uint32_t>(v);
    }
    out.push_back(static_cast<uint8_t>(group >> 16));
    if (pad < 2) out.push_back(static_cast<uint8_t>(group >> 8));
    if (pad < 1) out.push_back(static_cast<uint8_t>(group));
  }
  return out;
}

/// The record stored under key + "_cr", decoded without the persistence layer's reader; null
/// JSON when absent or unreadable.
inline nlohmann::ordered_json ReadStoredRecord(std::string_view key) {
  const std::string stored = engine::Prefs::GetString(std::string(key) + "_cr");
  if (stored.empty()) return nullptr;
  std::optional<std::vector<uint8_t>> bytes = DecodeBase64(stored);
  if (!bytes) return nullptr;
  const std::string cryptoKey = HBPlugin::Persistence::CryptoKey();
  std::string text;
  for (size_t i = 0; i < bytes->size(); ++i) {
    text.push_back(static_cast<char>((*bytes)[i] ^ static_cast<uint8_t>(cryptoKey[i % cryptoKey.size()])));
  }
  return nlohmann::ordered_json::parse(text, nullptr, false);
}

/// The keys of a JSON object in order.
inline std::vector<std::string> KeysOf(const nlohmann::ordered_json& object) {
  std::vector<std::string> keys;
  if (!object.is_object()) return keys;
  for (const auto& [key, value] : object.items()) keys.push_back(key);
  return keys;
}

}  // namespace qvtest
