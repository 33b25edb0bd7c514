/*
 * Picks the difficulty of the next quick match from the player's total and daily battle counts.
 * The total alone decides for newer players; past MediumCombatsCap the daily count takes over,
 * after being reset if the last battle was on an earlier UTC day.
 */
#include "game/core/config/QuickMatchConfigSO.h"

#include <optional>

#include "engine/core/Log.h"
#include "engine/math/MathUtil.h"
#include "engine/time/Clock.h"
#include "game/core/catalog/CatalogJson.h"
#include "game/core/config/IPlayerRecord.h"

namespace QV {

QuickMatchCombatSettingsSO* QuickMatchConfigSO::GetSettings() const { return GetSettings(IPlayerRecord::Current()); }

QuickMatchCombatSettingsSO* QuickMatchConfigSO::GetSettings(IPlayerRecord* Record) const {
  const auto stat = [Record](std::string_view key) { return Record != nullptr ? Record->GetStat(key) : 0.0f; };
  const int total = engine::MathUtil::RoundToInt(stat(IPlayerRecord::kQMTotalBattles));
  // Both caps are inclusive. With caps 10 and 30, a total of 10 is still Easy, 11 to 30 are
  // Medium, and from 31 the daily rule below applies.
  if (total <= EasyCombatsCap) return Easy.Get();
  if (total <= MediumCombatsCap) return Medium.Get();

  if (Record != nullptr) {
    const std::optional<engine::DateTime> previous = Record->GetPrevBattleTime();
    if (previous && previous->Date() < engine::WallClock::UtcNow().Date()) {
      engine::Log::Warning("Flush Quick Match!");
      Record->UpdateStat(IPlayerRecord::kQMTodaysBattles, 0.0f, true);
    }
  }
  // The lambda asks the record again here, so the reset has to come first. With a cap of 3, counts
  // 0 to 2 fall through to Medium.
  if (engine::MathUtil::CeilToInt(stat(IPlayerRecord::kQMTodaysBattles)) >= MediumQuickMatchesTodayCap) {
    return total <= HardCombatsCap ? Hard.Get() : VeryHard.Get();
  }
  return Medium.Get();
}

bool QuickMatchConfigSO::FromJson(const engine::Json& json, QuickMatchConfigSO& out, std::string& error) {
  return CatalogJson::Read(json, out, error, "QuickMatchConfigSO");
}

}  // namespace QV
