#pragma once
// Making trophy roads: from the saved record, or new.

#include <memory>

#include "framework/progress/TrophyRoad.h"

namespace HBPlugin {

class TrophyRoadConfig;

class TrophyRoadStatics {
 public:
  TrophyRoadStatics() = delete;

  /// The road saved under the asset's SaveKey, level-updated; a New road when there is none or
  /// it is not valid. Null, with "Something went wrong!" logged, without an asset. The unclaimed
  /// list of a loaded record is put back in ascending order without repeats.
  static std::unique_ptr<TrophyRoad> Load(std::shared_ptr<const TrophyRoadConfig> config);
  /// Level 0 with the bounds of level 0, no progress, nothing unclaimed; level-updated (and so
  /// saved). Null, with "Unable to init Trophy road! Please fix it!" logged, without an asset.
  static std::unique_ptr<TrophyRoad> New(std::shared_ptr<const TrophyRoadConfig> config);
  /// CurrentLevel, x and z all not negative; false for null.
  static bool IsValid(const TrophyRoad* road);
  /// 0 when z equals x, else (y - x) / (z - x).
  static float NormalizedProgress(const TrophyRoad::Progress& progress);
};

}  // namespace HBPlugin
