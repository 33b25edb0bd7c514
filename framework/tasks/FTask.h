#pragma once
// One daily task, or in the task asset a prototype that tasks are generated from.
//
// Stored form, in this order: Index, UID, ImplUID, State (0..4), Difficulty (0..3), Progress
// (Item or null), Reward (Item or null). In a generated task Progress is (done, target) and
// Reward (points, points); in a prototype both hold ranges, lower bound included and upper
// bound excluded.

#include <cstdint>
#include <optional>
#include <string>

#include "framework/items/Item.h"

namespace HBPlugin {

struct FTask {
  enum class EState : int32_t { DISABLED = 0, NEW = 1, IDLE = 2, COMPLETE = 3, REWARD_CLAIMED = 4 };
  /// Also the index into the difficulty multipliers.
  enum class EDifficulty : int32_t { EASY = 0, MEDIUM = 1, HARD = 2, VERY_HARD = 3 };

  /// The task's place in the day's list; the key by which the master finds it.
  int32_t Index = 0;
  /// The prototype's identifier.
  std::string UID;
  /// The task kind; the factory chooses the implementation by it.
  std::string ImplUID;
  EState State = EState::DISABLED;
  EDifficulty Difficulty = EDifficulty::EASY;
  std::optional<Item> Progress;
  std::optional<Item> Reward;

  /// A copy of a task that may be absent: the empty task for null.
  static FTask CopyOf(const FTask* Other);

  /// `UID` is not empty and `Progress` exists.
  bool Valid() const { return !UID.empty() && Progress.has_value(); }

  /// "HBPlugin.FTask" followed by the index, UID and state, for log lines.
  std::string ToString() const;

  friend bool operator==(const FTask&, const FTask&) = default;

  template <class V>
  void Fields(V& v) {
    v("Index", Index);
    v("UID", UID);
    v("ImplUID", ImplUID);
    v("State", State);
    v("Difficulty", Difficulty);
    v("Progress", Progress);
    v("Reward", Reward);
  }
};

/// The state's name ("IDLE"), or its number for a value outside the five.
std::string ToString(FTask::EState state);

}  // namespace HBPlugin
