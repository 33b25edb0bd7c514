/*
 * Builds roads that are ready to use, from a saved record when it passes the validity check and
 * otherwise from level 0. Both paths end in Init, which attaches the asset, brings the level up to
 * date and saves.
 */
#include "framework/progress/TrophyRoadStatics.h"

#include <algorithm>
#include <optional>

#include "engine/core/Log.h"
#include "framework/persistence/Persistence.h"
#include "framework/progress/TrophyRoadConfig.h"

namespace HBPlugin {

std::unique_ptr<TrophyRoad> TrophyRoadStatics::Load(std::shared_ptr<const TrophyRoadConfig> config) {
  if (!config) {
    engine::Log::Error("Something went wrong!");
    return nullptr;
  }
  std::optional<TrophyRoad> saved = Persistence::GetEncrypted<std::optional<TrophyRoad>>(config->SaveKey, std::nullopt);
  if (!saved || !IsValid(&*saved)) return New(std::move(config));
  auto road = std::make_unique<TrophyRoad>(std::move(*saved));
  std::vector<int32_t>& unclaimed = road->UnclaimedReward;
  // Sorting comes first because unique drops only adjacent repeats: 3, 1, 3 becomes 1, 3, 3 and
  // then 1, 3. Both must precede Init, whose level update searches the list as sorted.
  std::sort(unclaimed.begin(), unclaimed.end());
  unclaimed.erase(std::unique(unclaimed.begin(), unclaimed.end()), unclaimed.end());
  road->Init(std::move(config));
  return road;
}

std::unique_ptr<TrophyRoad> TrophyRoadStatics::New(std::shared_ptr<const TrophyRoadConfig> config) {
  if (!config) {
    engine::Log::Error("Unable to init Trophy road! Please fix it!");
    return nullptr;
  }
  auto road = std::make_unique<TrophyRoad>();
  const auto [begin, next] = config->GetLevelBounds(0);
  // Set before Init, so with bounds 0 and 10 the total 0 stays below the next level and the update
  // only saves.
  road->CurrentProgress = TrophyRoad::Progress{begin, 0, next};
  road->Init(std::move(config));
  return road;
}

bool TrophyRoadStatics::IsValid(const TrophyRoad* road) {
  return road != nullptr && road->CurrentLevel >= 0 && road->CurrentProgress.x >= 0 && road->CurrentProgress.z >= 0;
}

float TrophyRoadStatics::NormalizedProgress(const TrophyRoad::Progress& progress) {
  if (progress.z == progress.x) return 0.0f;
  // Subtracted as doubles, since the integer difference could overflow. The result is not clamped:
  // with x = 10 and z = 20, y = 15 gives 0.5 and y = 5 gives -0.5.
  const double done = static_cast<double>(progress.y) - static_cast<double>(progress.x);
  const double width = static_cast<double>(progress.z) - static_cast<double>(progress.x);
  return static_cast<float>(done / width);
}

}  // namespace HBPlugin
