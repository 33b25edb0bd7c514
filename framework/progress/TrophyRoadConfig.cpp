/*
 * Derives the whole-number bounds of a level from the requirement curve, looks up rewards by level
 * and reads the asset from JSON.
 */
#include "framework/progress/TrophyRoadConfig.h"

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"
#include "engine/math/MathUtil.h"

namespace HBPlugin {

std::pair<int32_t, int32_t> TrophyRoadConfig::GetLevelBounds(int32_t level) const {
  // In floats, so level + 1 cannot overflow; RoundToInt saturates and maps NaN to 0.
  const float x = static_cast<float>(level);
  // With A = 2, B = 3 and C = 0, level 2 gives 14 and 27. The second value is the first of level
  // 3, so neighbouring levels meet without a gap.
  return {engine::MathUtil::RoundToInt(Requirements.Value(x)),
          engine::MathUtil::RoundToInt(Requirements.Value(x + 1.0f))};
}

glm::ivec3 TrophyRoadConfig::GetLevelBoundsVec3(int32_t level) const {
  const auto [begin, next] = GetLevelBounds(level);
  // The order matches x, y, z of a road's progress, with the total placed at the level's
  // beginning.
  return {begin, begin, next};
}

const Item* TrophyRoadConfig::GetRewardForLevel(int32_t level) const {
  if (level < 0 || static_cast<size_t>(level) >= Rewards.size()) return nullptr;
  // Points into Rewards, so it holds only while that list is unchanged.
  return &Rewards[static_cast<size_t>(level)];
}

bool TrophyRoadConfig::FromJson(const nlohmann::ordered_json& json, TrophyRoadConfig& out, std::string& error) {
  engine::JsonReadReport report;
  if (!engine::FromJson(json, out, &report)) {
    error = "expected an object with the fields 'SaveKey', 'Rewards' and 'Requirements'";
    return false;
  }
  for (const std::string& invalid : report.Invalid) {
    engine::Log::Warning("TrophyRoadConfig '" + out.SaveKey + "': field " + invalid + "; the default is kept");
  }
  return true;
}

}  // namespace HBPlugin
