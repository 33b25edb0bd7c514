/*
 * Tracks a total against the bounds of the current level and solves the requirement curve only
 * once the total reaches the next bound. Each change of the total runs through UpdateLevel, which
 * moves the level, collects the levels passed, raises the event and saves. Claiming takes levels
 * out of the same list. The asset must be set through Init first, since the curve, the rewards and
 * the save key all come from it.
 */
#include "framework/progress/TrophyRoad.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "framework/persistence/Persistence.h"
#include "framework/progress/TrophyRoadConfig.h"

namespace HBPlugin {

TrophyRoad::TrophyRoad(const TrophyRoad& other)
    : CurrentLevel(other.CurrentLevel),
      CurrentProgress(other.CurrentProgress),
      UnclaimedReward(other.UnclaimedReward),
      MyConfig(other.MyConfig) {}

// The event is left out, so this road keeps its own subscribers and they are not told of the new
// values.
TrophyRoad& TrophyRoad::operator=(const TrophyRoad& other) {
  if (this != &other) {
    CurrentLevel = other.CurrentLevel;
    CurrentProgress = other.CurrentProgress;
    UnclaimedReward = other.UnclaimedReward;
    MyConfig = other.MyConfig;
  }
  return *this;
}

void TrophyRoad::Init(std::shared_ptr<const TrophyRoadConfig> config) {
  MyConfig = std::move(config);
  UpdateLevel();
}

int32_t TrophyRoad::UpdateProgress(int32_t delta) {
  // A negative delta lowers the total, but a total below z skips the curve, so the level does not
  // fall with it.
  CurrentProgress.y = SaturatingAdd(CurrentProgress.y, delta);
  return UpdateLevel();
}

int32_t TrophyRoad::SetProgress(int32_t total) {
  CurrentProgress.y = total;
  return UpdateLevel();
}

int32_t TrophyRoad::UpdateLevel() {
  int32_t deltaLevel = 0;
  if (!MyConfig) {
    engine::Log::Error("TrophyRoad: no asset; the level cannot be updated");
    return 0;
  }
  // z acts as a cached threshold and must match CurrentLevel; a default road has z = 0, so a total
  // of 0 already solves the curve.
  if (CurrentProgress.y >= CurrentProgress.z) {
    const std::optional<float> root = MyConfig->Requirements.GetPositiveRootFor(static_cast<float>(CurrentProgress.y));
    if (!root) {
      engine::Log::Warning("TrophyRoad '" + MyConfig->SaveKey +
                           "': the requirement curve reaches no level for progress " +
                           std::to_string(CurrentProgress.y) + "; the level stays " + std::to_string(CurrentLevel));
    } else {
      // A root a few single-precision steps below a whole number (sqrt(400) coming out as
      // 19.9999) counts as that number, so a total exactly at a level's beginning reaches it.
      const float tolerance = 4.0f * std::numeric_limits<float>::epsilon() * std::max(1.0f, std::fabs(*root));
      const float floored = std::floor(*root + tolerance);
      // Clamped before the conversion, so it is always in range.
      int32_t level = 0;
      if (floored >= static_cast<float>(kMaxLevel)) {
        level = kMaxLevel;
        engine::Log::Warning("TrophyRoad '" + MyConfig->SaveKey + "': progress " + std::to_string(CurrentProgress.y) +
                             " is beyond level " + std::to_string(kMaxLevel) + "; the road stops there");
      } else if (floored > 0.0f) {
        // A root below 1 leaves level at 0, which also covers negative roots.
        level = static_cast<int32_t>(floored);
      }
      // A loaded level can be anything up to INT32_MAX; 64 bits keep the walk from overflowing.
      deltaLevel = SaturatingSub(level, CurrentLevel);
      for (int64_t passed = std::max<int64_t>(int64_t{CurrentLevel} + 1, 0); passed <= level; ++passed) {
        const int32_t value = static_cast<int32_t>(passed);
        // The binary search needs the list sorted; inserting at the position found keeps it so,
        // and a level already waiting is not added twice.
        const auto at = std::lower_bound(UnclaimedReward.begin(), UnclaimedReward.end(), value);
        if (at == UnclaimedReward.end() || *at != value) UnclaimedReward.insert(at, value);
      }
      CurrentLevel = level;
      const auto [begin, next] = MyConfig->GetLevelBounds(level);
      CurrentProgress.x = begin;
      CurrentProgress.z = next;
      // Raised after level, list and bounds are all updated, so handlers see a consistent road.
      // The change can be 0, when the rounded bound is reached slightly before the curve's own
      // root.
      EventOnTrophyRoadLevel.Raise(CurrentLevel, deltaLevel);
    }
  }
  Save();
  return deltaLevel;
}

bool TrophyRoad::ClaimReward(int32_t level, std::optional<Item>& reward) {
  // Cleared first, so a failed claim cannot leave an earlier reward in the caller's variable.
  reward.reset();
  const auto at = std::find(UnclaimedReward.begin(), UnclaimedReward.end(), level);
  if (at == UnclaimedReward.end()) return false;
  UnclaimedReward.erase(at);
  const Item* item = GetRewardItem(level);
  if (item == nullptr) return false;
  reward = *item;
  Save();
  return true;
}

std::vector<Item> TrophyRoad::GetUnclaimedRewards() const {
  std::vector<Item> rewards;
  rewards.reserve(UnclaimedReward.size());
  // One item is pushed per level even without a reward, so rewards[i] belongs to
  // UnclaimedReward[i].
  for (int32_t level : UnclaimedReward) rewards.push_back(Item::CopyOf(GetRewardItem(level)));
  return rewards;
}

const Item* TrophyRoad::GetRewardItem(int32_t level) const {
  return MyConfig ? MyConfig->GetRewardForLevel(level) : nullptr;
}

void TrophyRoad::Save() const {
  if (!MyConfig || MyConfig->SaveKey.empty()) {
    engine::Log::Error("TrophyRoad: no asset or save key; nothing is saved");
    return;
  }
  // What is written is what Fields lists; the asset is not among it and has to be given again
  // after loading.
  Persistence::SaveEncrypted(MyConfig->SaveKey, *this);
}

}  // namespace HBPlugin
