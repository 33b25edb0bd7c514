/*
 * Builds the parameters of the combat and upgrade events apart from sending them, so the contents
 * can be had without an analytics manager. The Send methods pair those parameters with an event
 * name and choose between immediate and batched delivery.
 */
#include "game/core/analytics/AnalyticsEvents.h"

#include <string>

#include "engine/math/MathUtil.h"
#include "game/core/analytics/AnalyticsManager.h"

namespace BrimlockAnalytics {

engine::AnalyticsParams AnalyticsEvents::CombatParams(bool bStart, const CombatAnalyticsInput& input) {
  // Counted in 64 bits so that the end's "+ 1" cannot overflow a saturated statistic.
  const int64_t counted = bStart ? 0 : 1;
  engine::AnalyticsParams params;
  params.Set("mode", std::string(QV::CombatModeName(input.Mode)));
  // The statistics do not include this match yet: 12 gives 12 at the start and 13 at the end, and
  // 2.5 rounds to 2, so the end reports 3.
  params.Set("total_mode_battles", int64_t{engine::MathUtil::RoundToInt(input.ModeTotalBattles)} + counted);
  params.Set("total_battles", int64_t{engine::MathUtil::RoundToInt(input.TotalBattles)} + counted);
  if (input.Mode == QV::ECombatMode::ARCADE && input.Arcade) {
    params.Set("difficulty", int64_t{input.Arcade->DifficultyIndex});
    params.Set("chapter", int64_t{input.Arcade->ChapterIndex});
    params.Set("combat", int64_t{input.Arcade->CombatIndex});
  } else if (!bStart) {
    // An arcade match without a position also lands here at its end; at its start it sends just
    // the three common values.
    if (input.PerfInt >= 0) params.Set("av_perfomance", int64_t{input.PerfInt});
    params.Set("place", int64_t{input.Place});
    params.Set("kills", int64_t{input.Kills});
  }
  return params;
}

void AnalyticsEvents::SendCombat(bool bStart, const CombatAnalyticsInput& input) {
  AnalyticsManager::CustomEvent(bStart ? kCombatStart : kCombatEnd, CombatParams(bStart, input), true);
}

engine::AnalyticsParams AnalyticsEvents::UpgradeParams(std::string_view cost) { return {{"cost", std::string(cost)}}; }

void AnalyticsEvents::SendUpgrade(std::string_view cost) {
  AnalyticsManager::CustomEvent(kUpgrade, UpgradeParams(cost), false);
}

}  // namespace BrimlockAnalytics
