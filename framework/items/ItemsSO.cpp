/*
 * Turns a list of priced items into a lookup by UID. FromJson fills the fields and then calls
 * OnEnable, which stores list positions in the table; Get follows a position back into the list.
 * After a change to WithCost, OnEnable has to run again, or the positions may point at other
 * entries.
 */
#include "framework/items/ItemsSO.h"

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"

namespace HBPlugin {

// Starts from a clean table, so it can be called repeatedly. The override is written into the
// entries themselves, before the UID checks, so entries left out of the table get it too.
void ItemsSO::OnEnable() {
  table_.clear();
  built_ = false;
  if (WithCost.empty()) {
    engine::Log::Error("Empty item list!");
    return;
  }
  built_ = true;
  for (size_t i = 0; i < WithCost.size(); ++i) {
    ItemWithPrice& entry = WithCost[i];
    if (!OverrideItemsType.empty()) entry.Data.Type = OverrideItemsType;
    const std::string& uid = entry.Data.UID;
    if (uid.empty()) {
      engine::Log::Error("ItemsSO: entry " + std::to_string(i) + " has no UID and is left out of the table");
      continue;
    }
    // Stores the position in WithCost, skipped entries included: UIDs A, empty, A, B give A at 0
    // and B at 3.
    const auto [at, added] = table_.emplace(uid, i);
    if (!added) {
      // The original build stopped here and lost every later entry; one authoring slip should
      // cost only the duplicate.
      engine::Log::Error("ItemsSO: duplicate UID '" + uid + "' at entry " + std::to_string(i) + " (first at entry " +
                         std::to_string(at->second) + "); the duplicate is left out of the table");
    }
  }
}

const ItemWithPrice* ItemsSO::Get(std::string_view UID) const {
  if (UID.empty() || !built_) return nullptr;
  const auto found = table_.find(UID);
  // The size check covers a list that has shrunk since the table was built.
  if (found == table_.end() || found->second >= WithCost.size()) return nullptr;
  return &WithCost[found->second];
}

ItemWithPrice* ItemsSO::Get(std::string_view UID) {
  return const_cast<ItemWithPrice*>(static_cast<const ItemsSO&>(*this).Get(UID));
}

bool ItemsSO::FromJson(const nlohmann::ordered_json& json, ItemsSO& out, std::string& error) {
  engine::JsonReadReport report;
  if (!engine::FromJson(json, out, &report)) {
    error = "expected an object with the field 'WithCost'";
    return false;
  }
  for (const std::string& invalid : report.Invalid) {
    engine::Log::Warning("ItemsSO: field " + invalid + "; the default is kept");
  }
  // An empty list still counts as a successful read; HasTable tells the difference.
  out.OnEnable();
  return true;
}

}  // namespace HBPlugin
