/*
 * Checks the parameters that CombatParams and UpgradeParams produce by comparing their JSON text
 * with literal strings, so key order, spelling and number format all count. The combat table runs
 * both the start and the end form from one input builder. No manager or platform service takes
 * part.
 */
#include "game/core/analytics/AnalyticsEvents.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/json/Json.h"

namespace BrimlockAnalytics {
namespace {

using QV::ECombatMode;
using Arcade = CombatAnalyticsInput::ArcadePosition;

// The defaults stand for a match with nothing recorded: a perf of -1 leaves av_perfomance out of
// the end event, while 0 is a real value and is sent. Place 99 and 0 kills are still written.
CombatAnalyticsInput Input(ECombatMode mode, float modeBattles, float battles, std::optional<Arcade> arcade = {},
                           int perf = -1, int place = 99, int kills = 0) {
  CombatAnalyticsInput input;
  input.Mode = mode;
  input.ModeTotalBattles = modeBattles;
  input.TotalBattles = battles;
  input.Arcade = arcade;
  input.PerfInt = perf;
  input.Place = place;
  input.Kills = kills;
  return input;
}

TEST(AnalyticsEventsTest, CombatParameters) {
  const struct {
    const char* name;
    bool start;
    CombatAnalyticsInput input;
    std::string params;
  } cases[] = {
      {"quick match start", true, Input(ECombatMode::QUICK_MATCH, 3, 7, {}, 80, 1, 4),
       R"({"mode":"QUICK_MATCH","total_mode_battles":3,"total_battles":7})"},
      {"quick match end", false, Input(ECombatMode::QUICK_MATCH, 3, 7, {}, 80, 1, 4),
       R"({"mode":"QUICK_MATCH","total_mode_battles":4,"total_battles":8,"av_perfomance":80,"place":1,"kills":4})"},
      {"quick match end without a performance", false, Input(ECombatMode::QUICK_MATCH, 3, 7, {}, -1, 2, 0),
       R"({"mode":"QUICK_MATCH","total_mode_battles":4,"total_battles":8,"place":2,"kills":0})"},
      {"a performance of zero is sent", false, Input(ECombatMode::BOSS_DUEL, 0, 0, {}, 0, 1, 1),
       R"({"mode":"BOSS_DUEL","total_mode_battles":1,"total_battles":1,"av_perfomance":0,"place":1,"kills":1})"},
      {"arcade start", true, Input(ECombatMode::ARCADE, 2, 5, Arcade{0, 1, 2}),
       R"({"mode":"ARCADE","total_mode_battles":2,"total_battles":5,"difficulty":0,"chapter":1,"combat":2})"},
      {"arcade end carries the position, not the match", false,
       Input(ECombatMode::ARCADE, 2, 5, Arcade{1, 0, 3}, 50, 1, 6),
       R"({"mode":"ARCADE","total_mode_battles":3,"total_battles":6,"difficulty":1,"chapter":0,"combat":3})"},
      {"arcade end without a progress record", false, Input(ECombatMode::ARCADE, 2, 5, {}, -1, 3, 2),
       R"({"mode":"ARCADE","total_mode_battles":3,"total_battles":6,"place":3,"kills":2})"},
      {"statistics round halves to even", true, Input(ECombatMode::TBA, 2.5f, 3.5f),
       R"({"mode":"TBA","total_mode_battles":2,"total_battles":4})"},
      {"statistics beyond int saturate and still count one more", false, Input(ECombatMode::QUICK_MATCH, 1e30f, -1e30f),
       R"({"mode":"QUICK_MATCH","total_mode_battles":2147483648,"total_battles":-2147483647,"place":99,"kills":0})"},
  };
  // A start sends the rounded totals as they are; an end adds one for the match just played, so 3
  // and 7 become 4 and 8. Rounding comes first: 1e30 saturates at 2147483647 and the added one
  // gives 2147483648, which needs a type wider than 32 bits.
  for (const auto& c : cases) {
    EXPECT_EQ(engine::Dump(AnalyticsEvents::CombatParams(c.start, c.input).ToJson()), c.params) << c.name;
  }
}

// The cost text passes through unchanged, whether it is a currency name or the constant for an
// upgrade paid by advertisement.
TEST(AnalyticsEventsTest, UpgradeCarriesTheCost) {
  EXPECT_EQ(engine::Dump(AnalyticsEvents::UpgradeParams("SOFT").ToJson()), R"({"cost":"SOFT"})");
  EXPECT_EQ(engine::Dump(AnalyticsEvents::UpgradeParams(AnalyticsEvents::kUpgradeByAd).ToJson()), R"({"cost":"ad"})");
}

}  // namespace
}  // namespace BrimlockAnalytics
