/*
 * Turns parsed JSON into reward tables found by UID: FromJson fills the lists and calls OnEnable,
 * which builds the index that Get relies on, while multi-boxes are found by a plain scan that
 * needs no index.
 */
#include "framework/lootbox/GachaConfigSO.h"

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"

namespace HBPlugin {

void GachaConfigSO::OnEnable() {
  table_.clear();
  built_ = false;
  if (Boxes.empty()) {
    engine::Log::Error("GACHA boxes config is empty!");
    return;
  }
  built_ = true;
  // emplace leaves an existing key alone: UIDs A, B, A give A at index 0 and B at 1.
  for (size_t i = 0; i < Boxes.size(); ++i) table_.emplace(Boxes[i].BoxUID, i);
}

const BoxData* GachaConfigSO::Get(std::string_view BoxUID) const {
  if (!built_) return nullptr;
  const auto found = table_.find(BoxUID);
  // Boxes is public and may have shrunk since OnEnable, so a stale index is caught before use.
  if (found == table_.end() || found->second >= Boxes.size()) return nullptr;
  return &Boxes[found->second];
}

const GachaMultiBox* GachaConfigSO::GetMultiBox(std::string_view UID) const { return FindMultiBox(MultiBoxes, UID); }

const GachaMultiBox* FindMultiBox(const std::vector<GachaMultiBox>& list, std::string_view UID) {
  if (UID.empty()) return nullptr;
  for (const GachaMultiBox& box : list) {
    if (box.UID == UID) return &box;
  }
  return nullptr;
}

bool GachaConfigSO::FromJson(const nlohmann::ordered_json& json, GachaConfigSO& out, std::string& error) {
  engine::JsonReadReport report;
  if (!engine::FromJson(json, out, &report)) {
    error = "expected an object with the fields 'MultiBoxes' and 'Boxes'";
    return false;
  }
  for (const std::string& invalid : report.Invalid) {
    engine::Log::Warning("GachaConfigSO: field " + invalid + "; the default is kept");
  }
  out.OnEnable();
  return true;
}

}  // namespace HBPlugin
