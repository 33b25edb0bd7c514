/*
 * Collects the state of a running game into one JSON object. GatherRunReport calls one helper per
 * section, and each helper looks up its own source and returns null when that source is missing,
 * so one absent part does not stop the rest. StoredRecords differs: it reads the preferences store
 * instead of live objects and writes three entries straight into the report. Live sections and
 * stored records can therefore be compared with each other.
 */
#include "game/lobby/RunReport.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/json/JsonRecord.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "engine/ui/UI.h"
#include "engine/ui/UiDriver.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/persistence/Persistence.h"
#include "framework/persistence/XOREncryption.h"
#include "framework/tasks/ATaskMaster.h"
#include "framework/ui/Panel.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/profile/User.h"
#include "game/lobby/LobbyGameMode.h"
#include "game/lobby/LobbyScene.h"
#include "game/lobby/wardrobe/WardrobePanel.h"
#include "game/core/mechvisual/Mech.h"

namespace QV {
namespace {

using EState = HBPlugin::FLootBox::EState;

/// Seconds until the box is ready, as its slot counts them.
int64_t TimeLeft(const HBPlugin::FLootBox& box) {
  // Conditions are counted in seconds here: MaxAmount is the full wait and Amount the part already
  // served.
  const int64_t need = box.OpenConditions.MaxAmount;
  if (box.State == EState::READY_TO_OPEN) return 0;
  // A box that is not counting down, or has no start time, falls back on its stored progress, held
  // at 0 or above.
  if (box.State != EState::OPENING || !box.HasTimeLabel()) {
    return std::max<int64_t>(0, need - box.OpenConditions.Amount);
  }
  // Whole seconds are counted: with 14400 needed and 90.7 elapsed, 90 are taken off and 14310
  // remain.
  const double elapsed = std::floor((engine::WallClock::UtcNow() - box.TimeLabel).TotalSeconds());
  // Written as a negation so that NaN is caught along with negative values. If the clock stands
  // before the box's start time, the full wait is reported.
  if (!(elapsed >= 0.0)) return need;
  // Compared as doubles before the cast, so a huge elapsed time is never converted to an integer
  // it might not fit.
  if (elapsed >= static_cast<double>(need)) return 0;
  return need - static_cast<int64_t>(elapsed);
}

engine::Json BoxSlots() {
  if (!QVGameInstance::Exist()) return nullptr;
  const HBPlugin::LootBoxController* boxes = QVGameInstance::I()->LBController.Get();
  if (boxes == nullptr) return nullptr;
  engine::Json slots = engine::Json::array();
  for (size_t i = 0; i < boxes->PlayerBoxes.Slots.size(); ++i) {
    const auto& slot = boxes->PlayerBoxes.Slots[i];
    // An empty slot still gets an entry, with a null UID and no State or TimeLeft, so the array's
    // length and order match the player's slots.
    engine::Json entry = {{"Slot", i}};
    if (!slot || slot->IsEmpty()) {
      entry["UID"] = nullptr;
    } else {
      entry["UID"] = slot->UID;
      entry["State"] = HBPlugin::ToString(slot->State);
      entry["TimeLeft"] = TimeLeft(*slot);
    }
    slots.push_back(std::move(entry));
  }
  return slots;
}

// Null means there was no instance, user or inventory to read, which a reader can tell apart from
// an inventory that holds nothing.
engine::Json InventoryItems() {
  if (!QVGameInstance::Exist()) return nullptr;
  const User* user = QVGameInstance::I()->Usr.Get();
  if (user == nullptr || !user->Inv) return nullptr;
  return engine::ToJson(user->Inv->AllItems);
}

engine::Json Tasks() {
  if (!QVGameInstance::Exist()) return nullptr;
  const HBPlugin::ATaskMaster* tasks = QVGameInstance::I()->TMaster.Get();
  if (tasks == nullptr || !tasks->SaveData) return nullptr;
  return engine::ToJson(tasks->SaveData->Data);
}

engine::Json ShownPanels(engine::World& world) {
  engine::Json paths = engine::Json::array();
  for (const HBPlugin::Panel* panel : world.FindObjectsOfType<HBPlugin::Panel>()) {
    // Both tests are needed: a panel can still be flagged as shown while an inactive parent hides
    // it.
    if (panel->IsPanelShown && panel->Owner().ActiveInHierarchy()) paths.push_back(engine::UI::PathOf(panel->Owner()));
  }
  return paths;
}

engine::Json CurrencyBar(engine::World& world) {
  if (world.ActiveSceneName() != kLobbyScene) return nullptr;
  engine::UiDriver ui(world);
  const std::string bar = "LobbyCanvas/Hub/CurrencyBar/";
  // Both labels must exist, otherwise the whole section is null; half a currency bar is not
  // reported.
  if (ui.Find(bar + "SoftAmount") == nullptr || ui.Find(bar + "HardAmount") == nullptr) return nullptr;
  return {{"Soft", ui.Label(bar + "SoftAmount")}, {"Hard", ui.Label(bar + "HardAmount")}};
}

void StoredRecords(engine::Json& report) {
  engine::Json keys = engine::Json::array();
  engine::Json records = engine::Json::object();
  engine::Json undecodable = engine::Json::array();
  const auto store = engine::Prefs::Get();
  // Read, never made: asking Persistence for the install identifier would create one.
  const std::string installId = engine::Prefs::GetString(HBPlugin::Persistence::kInstallIdKey);
  // The key is the install identifier followed by the configured suffix. Without an identifier the
  // key stays empty, decryption is skipped below and every record is listed as undecodable.
  const std::string cryptoKey = installId.empty() ? std::string()
                                                  : installId + HBPlugin::Persistence::Settings().KeySuffix;
  const std::string_view suffix = HBPlugin::Persistence::kEncryptedSuffix;
  // Without a store the list is empty, so the loop that dereferences store does not run.
  std::vector<std::string> names = store ? store->Keys() : std::vector<std::string>{};
  // Sorting makes RecordKeys and UndecodableRecords independent of the order in which the store
  // returns its keys.
  std::sort(names.begin(), names.end());
  for (const std::string& key : names) {
    keys.push_back(key);
    // The size test comes first because the subtraction after it is unsigned and would wrap for a
    // key shorter than the suffix. It also excludes a key that is nothing but the suffix. The type
    // test keeps GetString to string entries.
    const bool isRecord = key.size() > suffix.size() &&
                          key.compare(key.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                          store->TypeOf(key) == engine::PrefType::String;
    if (!isRecord) continue;
    const std::optional<std::string> text =
        cryptoKey.empty() ? std::nullopt : HBPlugin::XOREncryption::Decrypt(store->GetString(key), cryptoKey);
    // Text that failed to decrypt and text that is not valid JSON meet in the same check below, so
    // a key that yields garbage is reported as well.
    engine::ParseResult parsed = text ? engine::ParseJson(*text) : engine::ParseResult{};
    if (!parsed.ok) {
      undecodable.push_back(key);
      continue;
    }
    // The record is filed without its suffix, so Inventory_cr appears as Inventory, while
    // RecordKeys keeps the full name.
    records[key.substr(0, key.size() - suffix.size())] = std::move(parsed.value);
  }
  report["RecordKeys"] = std::move(keys);
  report["Records"] = std::move(records);
  report["UndecodableRecords"] = std::move(undecodable);
}

/// Where the wardrobe is, whether it is open, and whether the preview is the player's own mech
/// again (as closing the wardrobe leaves it).
engine::Json Wardrobe(engine::World& world) {
  const std::vector<WardrobePanel*> panels = world.FindObjectsOfType<WardrobePanel>(true);
  if (panels.empty()) return nullptr;
  // If there are several wardrobes, the first one found is reported.
  const WardrobePanel& panel = *panels.front();
  engine::Json entry = {{"Path", engine::UI::PathOf(panel.Owner())},
                        {"Shown", panel.IsPanelShown && panel.Owner().ActiveInHierarchy()},
                        {"Opened", panel.IsOpened}};
  const User* user = QVGameInstance::Exist() ? QVGameInstance::I()->Usr.Get() : nullptr;
  const LobbyGameMode* mode = LobbyGameMode::Exist() ? LobbyGameMode::I() : nullptr;
  // Outside the lobby mode, or before a preview record exists, both preview entries are left out
  // instead of being set to null.
  if (mode != nullptr && mode->PreviewMech) {
    entry["Preview"] = engine::ToJson(*mode->PreviewMech);
    const Davud::Mech* shown = mode->ActiveMech.Get();
    // Two things must hold: the preview record equals the user's mech by value, and the mech on
    // display uses that very record, compared by address. Equal data on a mech built from another
    // record gives false, as does a missing user.
    entry["PreviewIsOwnMech"] = user != nullptr && user->Data.MyMech && *user->Data.MyMech == *mode->PreviewMech &&
                                shown != nullptr && shown->FMECH() == mode->PreviewMech.get();
  }
  return entry;
}

}  // namespace

engine::Json GatherRunReport(engine::World& world) {
  engine::Json report = engine::Json::object();
  report["Scene"] = world.ActiveSceneName();
  report["Panels"] = ShownPanels(world);
  report["CurrencyBar"] = CurrencyBar(world);
  report["Inventory"] = InventoryItems();
  report["BoxSlots"] = BoxSlots();
  report["Tasks"] = Tasks();
  report["Wardrobe"] = Wardrobe(world);
  // Takes the report itself because it fills three entries: RecordKeys, Records and
  // UndecodableRecords.
  StoredRecords(report);
  return report;
}

}  // namespace QV
