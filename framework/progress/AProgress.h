#pragma once
// A progress track: a growing amount (rating, task points, experience) turned into a level on the
// table of a ProgressConfigSO. It keeps the interval between the current threshold and the next
// for progress bars, tells listeners after every report and remembers the highest claimed
// reward. The owner fixes the calling order: create, set Config, Init, Load when saved, then
// ReportProgress per change and Save with the owner's data. Nothing here saves by itself.
//
// Sums saturate at the 32-bit limits rather than wrap. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/items/Item.h"

namespace HBPlugin {

class ProgressConfigSO;

class AProgress {
 public:
  /// One row of a table: the total amount at which the level is reached, and its reward.
  struct Level {
    int32_t Required = 0;
    std::optional<Item> Reward;

    template <class V>
    void Fields(V& v) {
      v("Required", Required);
      v("Reward", Reward);
    }
  };

  /// The `Next` threshold of the last level.
  static constexpr int32_t kNoNextLevel = 999999999;

  /// (CurrentInterval, CurrentAmount, CurrentLevel, DeltaLevel, Reward). Reward is absent unless
  /// levels were gained; it holds copies of the asset's rewards.
  using OnProgressChange =
      engine::Event<const Item&, int32_t, int32_t, int32_t, const std::optional<std::vector<Item>>&>;

  OnProgressChange EventOnProgressChange;
  /// A copy of the asset's ProgressItem: Amount = this level's Required, MaxAmount = the next's.
  Item CurrentInterval;
  int32_t CurrentAmount = 0;
  /// Index of the highest level reached (-1 below the first).
  int32_t CurrentLevel = 0;
  /// The highest level index whose reward was claimed; -1 for none.
  int32_t ClaimedReward = 0;
  /// Set by the owner before Init.
  std::shared_ptr<const ProgressConfigSO> Config;
  std::string KeyProgress;
  std::string KeyLevel;
  std::string KeyClaimedRewardIndex;

  AProgress() = default;
  explicit AProgress(std::shared_ptr<const ProgressConfigSO> config) : Config(std::move(config)) {}
  AProgress(const AProgress&) = delete;
  AProgress& operator=(const AProgress&) = delete;

  /// Sets the track up for a total amount; no event, ClaimedReward untouched. Amounts below the
  /// first level or on the last give the thresholds of the lookup: (0, first Required) and
  /// (last Required, 999999999).
  void Init(int32_t Amount);
  /// Adds to the amount, rises where it allows (never falls), raises the event (also for 0)
  /// and returns the level change.
  int32_t ReportProgress(int32_t DeltaProgress);
  /// ClaimedReward becomes the larger of itself and RewardIndex. No check, save or event.
  void ClaimReward(int32_t RewardIndex);
  /// The asset's reward of a level; null outside the table.
  const Item* GetReward(int32_t LevelIndex) const;
  /// The rewards of levels ClaimedReward + 1 .. CurrentLevel (copies, levels without one
  /// skipped); absent when nothing is unclaimed.
  std::optional<std::vector<Item>> GetUnclaimedRewards() const;
  /// Puts the track on a level directly; CurrentAmount stays and no event is raised. A level
  /// without a next one logs "Something went wrong here!" and keeps the interval.
  void SetLevel(int32_t NewLevel);
  /// The three numbers as encrypted integer records; both log "Empty save keys! Check progress
  /// config!" and do nothing without keys.
  void Save() const;
  void Load();

  /// (CurrentAmount - Amount) / (MaxAmount - Amount) of the interval, in [0, 1]; 1 on a
  /// zero-width interval.
  float NormalizedProgress() const;

 private:
  std::optional<std::vector<Item>> RewardsBetween(int32_t firstLevel, int32_t lastLevel) const;
};

}  // namespace HBPlugin
