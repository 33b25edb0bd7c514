// Prepares a data folder as a player's first session leaves it: the game starts from its loading
// scene with the terms accepted, the profile is created, and the player's statistics then count
// the given number of battles before everything is saved. The executable's lobby run starts from
// such a folder. A box UID after the battles puts that box in the first free slot, as a won
// battle leaves it ("-" for none). Items after it, each TYPE/UID/AMOUNT/MAXAMOUNT, go into the
// inventory (a part's amount is its cards, its max amount its level).
//
//   qv_prepare_data DATA_DIR [BATTLES [BOX_UID [ITEM...]]]

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/FilePrefStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/persistence/Persistence.h"
#include "game/core/app/LoadingScene.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/app/TermsPanel.h"
#include "framework/lootbox/LootBoxController.h"
#include "game/core/profile/Inventory.h"
#include "game/core/profile/Stats.h"
#include "game/core/profile/User.h"

namespace {

bool ParseInt(std::string_view text, int32_t& out) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
  return error == std::errc() && end == text.data() + text.size();
}

std::optional<HBPlugin::Item> ParseItem(std::string_view text) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (size_t slash = text.find('/'); slash != std::string_view::npos; slash = text.find('/', start)) {
    fields.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
  fields.push_back(text.substr(start));
  HBPlugin::Item item;
  if (fields.size() != 4 || fields[0].empty() || fields[1].empty() || !ParseInt(fields[2], item.Amount) ||
      !ParseInt(fields[3], item.MaxAmount) || item.Amount <= 0) {
    return std::nullopt;
  }
  item.Type = std::string(fields[0]);
  item.UID = std::string(fields[1]);
  return item;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: qv_prepare_data DATA_DIR [BATTLES [BOX_UID [TYPE/UID/AMOUNT/MAXAMOUNT...]]]\n";
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  int battles = 1;
  if (argc > 2) {
    const std::string text = argv[2];
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), battles);
    if (error != std::errc() || end != text.data() + text.size() || battles < 0) {
      std::cerr << "qv_prepare_data: BATTLES must be a whole number of 0 or more\n";
      return 2;
    }
  }
  const std::string wonBox = argc > 3 && std::string(argv[3]) != "-" ? argv[3] : "";
  std::vector<HBPlugin::Item> gifts;
  for (int i = 4; i < argc; ++i) {
    std::optional<HBPlugin::Item> item = ParseItem(argv[i]);
    if (!item) {
      std::cerr << "qv_prepare_data: '" << argv[i] << "' is not TYPE/UID/AMOUNT/MAXAMOUNT\n";
      return 2;
    }
    gifts.push_back(*item);
  }
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::cerr << "qv_prepare_data: cannot make '" << dir.string() << "': " << ec.message() << "\n";
    return 1;
  }
  engine::Platform::SetDataFolder(dir);
  auto prefs = std::make_shared<engine::FilePrefStore>(engine::FilePrefStore::FileIn(dir));
  engine::ScopedPrefs scopedPrefs(prefs);
  const std::filesystem::path assets = QV_SOURCE_ASSETS_DIR;
  HBPlugin::Persistence::LoadSettings(assets / HBPlugin::Persistence::kSettingsFile);
  engine::Random::InitState(1);

  bool ok = false;
  {
    engine::World world;
    engine::AssetRegistry::Of(world).SetRoot(assets);
    QV::RegisterLoadingScene(world);
    engine::Prefs::SetInt(QV::TermsPanel::kTermsAcceptedPref, 1);
    if (!world.LoadScene(QV::kLoadingScene)) return 1;
    for (int i = 0; i < 1200 && !(QV::QVGameInstance::Exist() && QV::QVGameInstance::I()->IsStartedUp()); ++i) {
      world.Step(1.0f / 60.0f);
    }
    if (QV::QVGameInstance::Exist() && QV::QVGameInstance::I()->IsStartedUp()) {
      QV::QVGameInstance::UpdateStats(QV::Stats::TotalBattles, battles, true);
      ok = true;
      if (!wonBox.empty()) {
        HBPlugin::LootBoxController* boxes = QV::QVGameInstance::I()->LBController.Get();
        const int slot = boxes != nullptr ? boxes->AddBox(wonBox) : -1;
        if (slot < 0) {
          std::cerr << "qv_prepare_data: no free slot took a box '" << wonBox << "'\n";
          ok = false;
        }
      }
      if (!gifts.empty()) {
        QV::User* user = QV::QVGameInstance::I()->Usr.Get();
        if (user != nullptr && user->Inv) {
          user->Inv->Add(gifts, true);
        } else {
          std::cerr << "qv_prepare_data: no inventory took the items\n";
          ok = false;
        }
      }
      QV::QVGameInstance::Save();
    }
  }
  if (!ok || !engine::Prefs::Save()) {
    std::cerr << "qv_prepare_data: the game did not start up; nothing prepared\n";
    return 1;
  }
  std::cout << "qv_prepare_data: '" << dir.string() << "' holds a profile with " << battles << " battles"
            << (wonBox.empty() ? std::string() : " and a " + wonBox + " in a slot") << "\n";
  return 0;
}
