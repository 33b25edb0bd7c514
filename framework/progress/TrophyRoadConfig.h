#pragma once
// The asset of a trophy road: its save key, its rewards by level and the quadratic curve of the
// progress at which each level begins. Read through the asset registry
// (AssetRegistry::LoadConfig<TrophyRoadConfig>).
//
// JSON form: {"SaveKey":"...","Rewards":[{Item}, ...],"Requirements":{"A":..,"B":..,"C":..}}.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>
#include <nlohmann/json_fwd.hpp>

#include "framework/items/Item.h"
#include "framework/progress/QuadraticFunction.h"

namespace HBPlugin {

class TrophyRoadConfig {
 public:
  std::string SaveKey;
  /// Indexed by level.
  std::vector<Item> Rewards;
  /// The total progress at which a level begins.
  QuadraticFunction Requirements;

  /// (Value(level), Value(level + 1)), each rounded to the nearest whole number, ties to even,
  /// and held inside the 32-bit range.
  std::pair<int32_t, int32_t> GetLevelBounds(int32_t level) const;
  /// (begin, begin, next begin).
  glm::ivec3 GetLevelBoundsVec3(int32_t level) const;
  /// The Rewards entry of a level; null out of range.
  const Item* GetRewardForLevel(int32_t level) const;

  /// The registry's reader: lenient fields, unusable ones logged with their path.
  static bool FromJson(const nlohmann::ordered_json& json, TrophyRoadConfig& out, std::string& error);

  template <class V>
  void Fields(V& v) {
    v("SaveKey", SaveKey);
    v("Rewards", Rewards);
    v("Requirements", Requirements);
  }
};

}  // namespace HBPlugin
