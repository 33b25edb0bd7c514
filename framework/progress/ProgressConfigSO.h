#pragma once
// The asset of a progress track: the prefix of its save keys, the template item of its interval
// and its levels in ascending Required. Read through the asset registry
// (AssetRegistry::LoadConfig<ProgressConfigSO>).
//
// JSON form: {"Key":"...","ProgressItem":{Item},"Levels":[{"Required":0,"Reward":{Item}|null}]}.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/items/Item.h"
#include "framework/progress/AProgress.h"

namespace HBPlugin {

class ProgressConfigSO {
 public:
  /// Prefix of the save keys; empty means the track is not saved.
  std::string Key;
  /// Its Type and UID name the tracked quantity.
  Item ProgressItem;
  /// Ascending Required; index 0 is the first level.
  std::vector<AProgress::Level> Levels;

  /// The level of an amount (-1 below the first level or without levels), with the Required of
  /// that level (0 below the first) and of the next (999999999 past the last).
  int32_t GetLevel(int32_t CurrentProgress, int32_t& CurrentRequired, int32_t& NextRequired) const;
  /// (Required of Level, Required of Level + 1); none for a negative level or the last and beyond.
  std::optional<std::pair<int32_t, int32_t>> GetExpValesForLevel(int32_t Level) const;
  /// The reward of a level, the asset's own object; null outside 0..count-1 or without one.
  const Item* GetReward(int32_t LevelIndex) const;

  /// The registry's reader: lenient fields (unusable ones logged with their path), and a
  /// warning when the levels are not in ascending order. False only when the text is not an
  /// object.
  static bool FromJson(const nlohmann::ordered_json& json, ProgressConfigSO& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("Key", Key);
    v("ProgressItem", ProgressItem);
    v("Levels", Levels);
  }
};

}  // namespace HBPlugin
