#pragma once
// A progress track whose level thresholds follow a quadratic curve (TrophyRoadConfig). It keeps
// the levels whose rewards are still unclaimed and saves itself, as an encrypted record under the
// asset's SaveKey, after every change. Made through TrophyRoadStatics::Load or New.
//
// Where the curve has no real root for a progress (a negative discriminant) the level stays as
// it is and a warning is logged; levels are held in 0..kMaxLevel, so no float reaches an
// integer out of range and a huge progress cannot grow the unclaimed list without bound.
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Event.h"
#include "framework/items/Item.h"

namespace HBPlugin {

class TrophyRoadConfig;

class TrophyRoad {
 public:
  /// x: the progress at which the current level begins, y: the total, z: where the next begins.
  struct Progress {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;

    friend bool operator==(const Progress&, const Progress&) = default;
    template <class V>
    void Fields(V& v) {
      v("x", x);
      v("y", y);
      v("z", z);
    }
  };

  /// The highest level a road reaches.
  static constexpr int32_t kMaxLevel = 100000;

  /// (CurrentLevel, DeltaLevel).
  using OnTrophyRoadLevel = engine::Event<int32_t, int32_t>;

  OnTrophyRoadLevel EventOnTrophyRoadLevel;
  int32_t CurrentLevel = 0;
  Progress CurrentProgress;
  /// Ascending, each level once.
  std::vector<int32_t> UnclaimedReward;
  /// Not saved.
  std::shared_ptr<const TrophyRoadConfig> MyConfig;

  TrophyRoad() = default;
  /// Level, progress, a copy of the unclaimed list and the same asset; no subscribers.
  TrophyRoad(const TrophyRoad& other);
  TrophyRoad& operator=(const TrophyRoad& other);
  TrophyRoad(TrophyRoad&&) = default;
  TrophyRoad& operator=(TrophyRoad&&) = default;
  ~TrophyRoad() = default;

  /// Sets the asset and runs the level update.
  void Init(std::shared_ptr<const TrophyRoadConfig> config);
  /// Adds to the total (saturating) and runs the level update; returns the level change.
  int32_t UpdateProgress(int32_t delta);
  /// Sets the total and runs the level update; returns the level change.
  int32_t SetProgress(int32_t total);
  /// Takes `level` out of the unclaimed list. True, with a copy of its reward in `reward`, and
  /// saved, when the asset has one; false when the level was not unclaimed, or (level still taken
  /// out, unsaved) when the asset has no reward for it.
  bool ClaimReward(int32_t level, std::optional<Item>& reward);
  /// A copy of the reward of every unclaimed level in order (the empty item where none exists).
  std::vector<Item> GetUnclaimedRewards() const;
  /// The asset's reward of a level; null without an asset or a reward.
  const Item* GetRewardItem(int32_t level) const;
  /// Writes CurrentLevel, CurrentProgress and UnclaimedReward under the asset's SaveKey; logs
  /// and writes nothing without an asset or key.
  void Save() const;

  /// The level update: when the total has reached the next level's beginning, the level moves
  /// to the curve's root for the total, the levels passed become unclaimed and the event is
  /// raised. Saves in every case; returns the level change.
  int32_t UpdateLevel();

  template <class V>
  void Fields(V& v) {
    v("CurrentLevel", CurrentLevel);
    v("CurrentProgress", CurrentProgress);
    v("UnclaimedReward", UnclaimedReward);
  }
};

}  // namespace HBPlugin
