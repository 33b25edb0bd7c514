/*
 * Tracks an amount against a table of level thresholds and remembers how far the level rewards
 * have been claimed. Init must come first, since it derives the save keys and the current interval
 * from Config; Load then replaces the amount, level and claimed index with stored values.
 * ReportProgress adds to the amount, raises the level when a threshold is passed and notifies
 * listeners. Claiming is a separate step, through GetUnclaimedRewards and ClaimReward.
 */
#include "framework/progress/AProgress.h"

#include "engine/core/Log.h"
#include "framework/persistence/Persistence.h"
#include "framework/progress/ProgressConfigSO.h"

namespace HBPlugin {

void AProgress::Init(int32_t Amount) {
  // The copy supplies the item's remaining fields; its Amount and MaxAmount are overwritten below.
  CurrentInterval = Config ? Config->ProgressItem : Item();
  int32_t current = 0;
  int32_t next = kNoNextLevel;
  CurrentLevel = Config ? Config->GetLevel(Amount, current, next) : -1;
  // The lookup's thresholds equal the level's pair wherever the level has a next one, and stay
  // meaningful where it has none (below the first level, on the last).
  CurrentInterval.Amount = current;
  CurrentInterval.MaxAmount = next;
  CurrentAmount = Amount;
  // Cleared first so that a second Init with a keyless config leaves the keys empty. Save and Load
  // then refuse to run instead of using the previous config's records.
  KeyProgress.clear();
  KeyLevel.clear();
  KeyClaimedRewardIndex.clear();
  if (Config && !Config->Key.empty()) {
    // A key of "Pass" gives "Pass_Progress", "Pass_Level" and "Pass_RwdIndex". Changing a suffix
    // would cut players off from their stored values.
    KeyProgress = Config->Key + "_Progress";
    KeyLevel = Config->Key + "_Level";
    KeyClaimedRewardIndex = Config->Key + "_RwdIndex";
  }
}

int32_t AProgress::ReportProgress(int32_t DeltaProgress) {
  CurrentAmount = SaturatingAdd(CurrentAmount, DeltaProgress);
  int32_t current = 0;
  int32_t next = kNoNextLevel;
  const int32_t level = Config ? Config->GetLevel(CurrentAmount, current, next) : CurrentLevel;
  // A level loaded from a tampered record can be anything; the difference must not overflow.
  const int32_t deltaLevel = SaturatingSub(level, CurrentLevel);
  std::optional<std::vector<Item>> reward;
  // The level only rises here. If a loss takes the amount from level 3 back to level 1,
  // CurrentLevel and the interval stay, while listeners and the caller get a difference of -2.
  if (deltaLevel > 0) {
    CurrentInterval.Amount = current;
    CurrentInterval.MaxAmount = next;
    // Must precede the update of CurrentLevel: a jump from level 2 to 5 collects the rewards of 3,
    // 4 and 5.
    reward = RewardsBetween(CurrentLevel + 1, level);
    CurrentLevel = level;
  }
  // Raised for each report, even without a level change; `reward` is then nullopt.
  EventOnProgressChange.Raise(CurrentInterval, CurrentAmount, CurrentLevel, deltaLevel, reward);
  return deltaLevel;
}

void AProgress::ClaimReward(int32_t RewardIndex) {
  // One index marks everything up to it as claimed: going from 1 to 4 also covers 2 and 3, and a
  // lower index later has no effect.
  if (RewardIndex > ClaimedReward) ClaimedReward = RewardIndex;
}

const Item* AProgress::GetReward(int32_t LevelIndex) const { return Config ? Config->GetReward(LevelIndex) : nullptr; }

std::optional<std::vector<Item>> AProgress::GetUnclaimedRewards() const {
  // Nullopt means no level is waiting, whereas an empty list from below means levels are waiting
  // but carry no items.
  if (ClaimedReward >= CurrentLevel) return std::nullopt;
  return RewardsBetween(ClaimedReward + 1, CurrentLevel);
}

std::optional<std::vector<Item>> AProgress::RewardsBetween(int32_t firstLevel, int32_t lastLevel) const {
  std::vector<Item> rewards;
  if (Config) {
    // Only indices inside the table can hold a reward; the clamp keeps a stray claimed index
    // (a large negative one, say) from walking billions of empty levels.
    const int32_t count = static_cast<int32_t>(Config->Levels.size());
    const int32_t from = firstLevel < 0 ? 0 : firstLevel;
    const int32_t to = lastLevel >= count ? count - 1 : lastLevel;
    // Both ends are included. With 5 levels, a request for -3 to 9 walks 0 to 4; an empty table
    // gives an upper end below 0 and no steps.
    for (int32_t level = from; level <= to; ++level) {
      if (const Item* item = Config->GetReward(level)) rewards.push_back(*item);
    }
  }
  return rewards;
}

void AProgress::SetLevel(int32_t NewLevel) {
  // CurrentAmount is not moved along, so NormalizedProgress may read 0 or 1 until the amount falls
  // inside the new interval.
  CurrentLevel = NewLevel;
  const auto pair = Config ? Config->GetExpValesForLevel(NewLevel) : std::nullopt;
  if (!pair) {
    engine::Log::Error("Something went wrong here!");
    return;
  }
  CurrentInterval.Amount = pair->first;
  CurrentInterval.MaxAmount = pair->second;
}

void AProgress::Save() const {
  if (KeyProgress.empty() || KeyLevel.empty()) {
    engine::Log::Error("Empty save keys! Check progress config!");
    return;
  }
  // The three values reach storage together.
  const Persistence::FlushScope flush;
  Persistence::SaveEncrypted(KeyProgress, CurrentAmount);
  Persistence::SaveEncrypted(KeyLevel, CurrentLevel);
  Persistence::SaveEncrypted(KeyClaimedRewardIndex, ClaimedReward);
}

void AProgress::Load() {
  if (KeyProgress.empty() || KeyLevel.empty()) {
    engine::Log::Error("Empty save keys! Check progress config!");
    return;
  }
  CurrentAmount = Persistence::GetEncrypted<int32_t>(KeyProgress, 0);
  CurrentLevel = Persistence::GetEncrypted<int32_t>(KeyLevel, 0);
  // The fallback of -1 lies below level 0, so the reward of level 0 still counts as unclaimed.
  ClaimedReward = Persistence::GetEncrypted<int32_t>(KeyClaimedRewardIndex, -1);
  // The interval follows the stored level and is not worked out again from the amount.
  const auto pair = Config ? Config->GetExpValesForLevel(CurrentLevel) : std::nullopt;
  if (!pair) {
    engine::Log::Error("Unable to initialize AProgress from save data!  Amount: " + std::to_string(CurrentAmount) +
                       "  Level: " + std::to_string(CurrentLevel) +
                       "  ClaimedReward: " + std::to_string(ClaimedReward));
    return;
  }
  CurrentInterval.Amount = pair->first;
  CurrentInterval.MaxAmount = pair->second;
}

float AProgress::NormalizedProgress() const {
  // Computed in 64 bits because the difference of two 32-bit values may not fit in 32. For an
  // interval of 100 to 300 and an amount of 150, the result is 50 / 200 = 0.25.
  const int64_t width = int64_t{CurrentInterval.MaxAmount} - int64_t{CurrentInterval.Amount};
  // An interval without width reads as full, which also avoids a division by zero.
  if (width <= 0) return 1.0f;
  const int64_t done = int64_t{CurrentAmount} - int64_t{CurrentInterval.Amount};
  if (done <= 0) return 0.0f;
  if (done >= width) return 1.0f;
  return static_cast<float>(static_cast<double>(done) / static_cast<double>(width));
}

}  // namespace HBPlugin
