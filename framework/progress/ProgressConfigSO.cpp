/*
 * Finds the level of an amount by walking a table of thresholds, and reads that table from JSON.
 * The lookups by index check it against the table and answer nullopt or null outside it, so
 * callers must test the result. The reader accepts a table out of order with only a warning.
 */
#include "framework/progress/ProgressConfigSO.h"

#include "engine/core/Log.h"
#include "engine/json/JsonRecord.h"

namespace HBPlugin {

int32_t ProgressConfigSO::GetLevel(int32_t CurrentProgress, int32_t& CurrentRequired, int32_t& NextRequired) const {
  // Both outputs are set before the empty check, so a table without levels still yields 0 and
  // 999999999.
  CurrentRequired = 0;
  NextRequired = AProgress::kNoNextLevel;
  if (Levels.empty()) return -1;
  // The walk stops at the first level above the amount, so the table must ascend.
  for (size_t i = 0; i < Levels.size(); ++i) {
    // Strictly above, so an amount equal to a threshold has reached it: with 0, 10, 30 and amount
    // 10 the walk stops at index 2 and returns 1, with 10 and 30.
    if (Levels[i].Required > CurrentProgress) {
      NextRequired = Levels[i].Required;
      return static_cast<int32_t>(i) - 1;
    }
    CurrentRequired = Levels[i].Required;
  }
  return static_cast<int32_t>(Levels.size()) - 1;
}

std::optional<std::pair<int32_t, int32_t>> ProgressConfigSO::GetExpValesForLevel(int32_t Level) const {
  if (Level < 0) return std::nullopt;
  const size_t index = static_cast<size_t>(Level);
  // Adding to the index avoids size() - 1, which would wrap on an empty table.
  if (index + 1 >= Levels.size()) return std::nullopt;
  return std::make_pair(Levels[index].Required, Levels[index + 1].Required);
}

const Item* ProgressConfigSO::GetReward(int32_t LevelIndex) const {
  if (LevelIndex < 0 || static_cast<size_t>(LevelIndex) >= Levels.size()) return nullptr;
  const auto& reward = Levels[static_cast<size_t>(LevelIndex)].Reward;
  return reward ? &*reward : nullptr;
}

bool ProgressConfigSO::FromJson(const nlohmann::ordered_json& json, ProgressConfigSO& out, std::string& error) {
  engine::JsonReadReport report;
  if (!engine::FromJson(json, out, &report)) {
    error = "expected an object with the fields 'Key', 'ProgressItem' and 'Levels'";
    return false;
  }
  for (const std::string& invalid : report.Invalid) {
    engine::Log::Warning("ProgressConfigSO '" + out.Key + "': field " + invalid + "; the default is kept");
  }
  for (size_t i = 1; i < out.Levels.size(); ++i) {
    // Equal neighbours pass without a warning; an amount that reaches them lands on the later one.
    if (out.Levels[i].Required < out.Levels[i - 1].Required) {
      engine::Log::Warning("ProgressConfigSO '" + out.Key + "': Levels[" + std::to_string(i) +
                           "].Required is below the level before it; lookups stop at the first level above an "
                           "amount, so the levels after it are unreachable in order");
      break;
    }
  }
  return true;
}

}  // namespace HBPlugin
