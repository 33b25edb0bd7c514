/*
 * Finds catalogue boxes by UID and readies the asset after reading: FromJson fills the fields,
 * then OnEnable prepares the nested reward tables and checks the template slots against the
 * catalogue through GetBox.
 */
#include "framework/lootbox/LootBoxConfigSO.h"

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"

namespace HBPlugin {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Only A to Z change ('B' becomes 'b'), whatever the locale; bytes of non-ASCII letters must
    // match exactly.
    const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

const FLootBox* LootBoxConfigSO::GetBox(std::string_view UID) const {
  if (UID.empty()) return nullptr;
  for (const FLootBox& box : LootBoxes) {
    if (EqualsIgnoreCase(box.UID, UID)) return &box;
  }
  return nullptr;
}

void LootBoxConfigSO::OnEnable() {
  // GACHAData.Get returns null until this has built its index, even when its Boxes are filled.
  GACHAData.OnEnable();
  for (size_t i = 0; i < StoreSettings.Slots.size(); ++i) {
    const std::optional<FLootBox>& slot = StoreSettings.Slots[i];
    // IsFree comes first because an empty slot has no UID to read.
    if (FLootBoxStore::IsFree(slot) || GetBox(slot->UID) != nullptr) continue;
    engine::Log::Warning("LootBoxConfigSO: template slot " + std::to_string(i) + " names the box '" + slot->UID +
                         "', which the catalogue lacks; the slot stays free");
  }
}

bool LootBoxConfigSO::FromJson(const nlohmann::ordered_json& json, LootBoxConfigSO& out, std::string& error) {
  engine::JsonReadReport report;
  if (!engine::FromJson(json, out, &report)) {
    error = "expected an object with the fields 'StoreSettings', 'LootBoxes' and 'GACHAData'";
    return false;
  }
  for (const std::string& invalid : report.Invalid) {
    engine::Log::Warning("LootBoxConfigSO: field " + invalid + "; the default is kept");
  }
  out.OnEnable();
  return true;
}

}  // namespace HBPlugin
