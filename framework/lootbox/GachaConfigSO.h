#pragma once
// The reward-table asset: named tables of weighted entries and multi-boxes that bundle tables.
// Read through the asset registry (AssetRegistry::LoadConfig<GachaConfigSO>) or embedded in
// another asset; FromJson builds the lookup table as the editor did when the asset was enabled.
//
// JSON form: {"MultiBoxes":[{"UID":..,"GachaBoxes":[Item..]}..],
//             "Boxes":[{"BoxUID":..,"RewardsList":[{"Item":Item,"Weight":n}..]}..]}.

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/items/Item.h"
#include "framework/lootbox/BoxData.h"
#include "framework/lootbox/GachaMultiBox.h"

namespace HBPlugin {

/// A plain record of the same shape as the asset; kept for data that names it, not used.
struct GachaConfig {
  std::vector<Item> MultiBoxes;
  std::vector<BoxData> Data;

  template <class V>
  void Fields(V& v) {
    v("MultiBoxes", MultiBoxes);
    v("Data", Data);
  }
};

class GachaConfigSO {
 public:
  std::vector<GachaMultiBox> MultiBoxes;
  std::vector<BoxData> Boxes;

  /// Builds the table of `Boxes` by `BoxUID`, the first definition of a UID winning. An empty
  /// list logs "GACHA boxes config is empty!" and builds nothing.
  void OnEnable();
  bool HasTable() const { return built_; }

  /// The table definition of a UID (exact match); null when absent or no table was built.
  /// Valid until `Boxes` changes.
  const BoxData* Get(std::string_view BoxUID) const;
  /// The first multi-box whose UID equals `UID` exactly; null for an empty argument.
  const GachaMultiBox* GetMultiBox(std::string_view UID) const;

  /// The registry's reader: fields leniently (unusable ones logged with their path), then
  /// OnEnable. False only when the text is not an object.
  static bool FromJson(const nlohmann::ordered_json& json, GachaConfigSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("MultiBoxes", MultiBoxes);
    v("Boxes", Boxes);
  }

 private:
  /// `BoxUID` to the index in `Boxes`: indices survive copies of the asset.
  std::map<std::string, size_t, std::less<>> table_;
  bool built_ = false;
};

/// The first multi-box of `list` whose UID equals `UID` exactly; null for an empty UID.
const GachaMultiBox* FindMultiBox(const std::vector<GachaMultiBox>& list, std::string_view UID);

}  // namespace HBPlugin
