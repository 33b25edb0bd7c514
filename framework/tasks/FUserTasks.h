#pragma once
// The saved daily-task record: the day's tasks and when (UTC) the list was generated.
// Stored form, in this order: Data (array of tasks), Created (ISO 8601, UTC). The reward road is
// not part of it: the track saves itself under its own keys.

#include <memory>
#include <vector>

#include "engine/time/DateTime.h"
#include "framework/progress/AProgress.h"
#include "framework/tasks/FTask.h"

namespace HBPlugin {

struct FUserTasks {
  std::vector<FTask> Data;
  engine::DateTime Created;
  /// The task-points road; not serialised.
  std::shared_ptr<AProgress> RewardRoad;

  template <class V>
  void Fields(V& v) {
    v("Data", Data);
    v("Created", Created);
  }
};

}  // namespace HBPlugin
