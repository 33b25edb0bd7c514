#pragma once
// A configuration asset of priced items, looked up by `Data.UID`. Read through the asset
// registry (AssetRegistry::LoadConfig<ItemsSO>), which calls FromJson; the table is built there,
// as the editor built it when the asset was enabled.
//
// JSON form: {"WithCost":[{"Data":{Item},"Cost":{Item}|null}, ...], "OverrideItemsType":"..."}.

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/items/ItemWithPrice.h"

namespace HBPlugin {

class ItemsSO {
 public:
  /// The catalogue's entries, in authoring order.
  std::vector<ItemWithPrice> WithCost;
  /// When not empty, replaces `Data.Type` of every entry when the table is built.
  std::string OverrideItemsType;

  /// Builds the table: "Empty item list!" (an error) and no table for an empty list; otherwise
  /// the override is applied and every entry is listed under its `Data.UID`. An entry with an
  /// empty UID, or with the UID of an earlier entry, is logged as an error and left out of the
  /// table; the entries after it are still listed (the first of two equal UIDs wins).
  void OnEnable();
  /// Whether a table was built.
  bool HasTable() const { return built_; }

  /// The catalogue entry itself for a UID (not a copy); null for an empty UID, an unknown one, or
  /// when no table was built. Valid until `WithCost` changes.
  const ItemWithPrice* Get(std::string_view UID) const;
  ItemWithPrice* Get(std::string_view UID);

  /// The registry's reader: fields leniently (unusable ones are logged with their path and keep
  /// their defaults), then OnEnable. False only when the text is not an object.
  static bool FromJson(const nlohmann::ordered_json& json, ItemsSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("WithCost", WithCost);
    v("OverrideItemsType", OverrideItemsType);
  }

 private:
  /// `Data.UID` to the entry's index in `WithCost`: indices survive copies of the asset.
  std::map<std::string, size_t, std::less<>> table_;
  bool built_ = false;
};

}  // namespace HBPlugin
