// The arcade's rules apart from its game mode: the hit points a carried share gives, the skills a
// stage carries on, the opponents' level target and the best run.
#include "game/combat/modes/ArcadeRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "support/CaseName.h"

namespace {

using QV::ArcadeRules;

struct ShareCase {
  const char* Label;
  float Share;
  int MaxHP;
  int Expected;
};

class CarriedShare : public testing::TestWithParam<ShareCase> {};

// The share must be finite before it is clamped: 1.7 is cut to the full 1000, but infinity and
// not-a-number both give the one-point minimum.
TEST_P(CarriedShare, GivesTheShareOfMaximumRoundedUpWithinOneToMaximum) {
  const ShareCase& c = GetParam();
  EXPECT_EQ(ArcadeRules::CarriedHitPoints(c.Share, c.MaxHP), c.Expected);
}

// A share of 0.741 of 500 is 370.5 and becomes 371. The two float_share cases guard the rounding
// up: 0.3 as a float lies slightly above 0.3, so an exact product with 1000 is just over 300 and a
// bare ceiling would give 301. The same holds for 7/9 of 9, which must stay 7 and not become 8.
INSTANTIATE_TEST_SUITE_P(
    Arcade, CarriedShare,
    testing::Values(ShareCase{"half_of_1000", 0.5f, 1000, 500}, ShareCase{"half_a_point_rounds_up", 0.741f, 500, 371},
                    ShareCase{"float_share_of_300_stays_300", 300.0f / 1000.0f, 1000, 300},
                    ShareCase{"float_share_of_7_of_9_stays_7", 7.0f / 9.0f, 9, 7},
                    ShareCase{"full", 1.0f, 1000, 1000}, ShareCase{"above_full_is_full", 1.7f, 1000, 1000},
                    ShareCase{"a_sliver_is_one_point", 0.0001f, 1000, 1},
                    ShareCase{"not_a_number_is_one_point", std::numeric_limits<float>::quiet_NaN(), 1000, 1},
                    ShareCase{"infinite_is_one_point", std::numeric_limits<float>::infinity(), 1000, 1}),
    [](const auto& p) { return qvtest::CaseName(p.param.Label); });

TEST(ArcadeSkills, AreCarriedAsOftenAsTakenInTableOrderAndUntakenOnesLeftOut) {
  // The map iterates by key, so the result is ordered X, X, Z whatever order the entries were
  // written in.
  const std::map<std::string, int> table{{"X", 2}, {"Y", 0}, {"Z", 1}};
  EXPECT_EQ(ArcadeRules::SelectedSkills(table), (std::vector<std::string>{"X", "X", "Z"}));
  // A negative count is treated like zero, so W adds nothing and does not fail.
  EXPECT_TRUE(ArcadeRules::SelectedSkills({{"Y", 0}, {"W", -3}}).empty());
}

struct BestCase {
  const char* Label;
  bool bStagesLeft;
  int StageIndex;
  int Stored;
  int Expected;
};

class BestScore : public testing::TestWithParam<BestCase> {};

// While stages are left the result is the larger of the two numbers, so index 1 against a stored 3
// keeps 3. Once none are left both are ignored and the result is 0.
TEST_P(BestScore, RisesWithTheStageIndexAndClearsWhenTheChapterIsComplete) {
  const BestCase& c = GetParam();
  EXPECT_EQ(ArcadeRules::BestScore(c.bStagesLeft, c.StageIndex, c.Stored), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Arcade, BestScore,
                         testing::Values(BestCase{"first_win_from_none", true, 1, 0, 1},
                                         BestCase{"above_the_stored", true, 3, 2, 3},
                                         BestCase{"below_the_stored_keeps_it", true, 1, 3, 3},
                                         BestCase{"chapter_complete_clears", false, 5, 4, 0}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

struct LevelCase {
  const char* Label;
  float Coef;
  int PlayerLevel;
  int Expected;
};

class OpponentLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(OpponentLevel, IsTheCoefficientTimesThePlayersLevelToTheNearestTiesToEven) {
  const LevelCase& c = GetParam();
  // The result is an optional, and an empty one never equals a number, so a missing level fails
  // here too.
  EXPECT_EQ(ArcadeRules::TargetLevel(c.Coef, c.PlayerLevel), c.Expected);
}

// Products ending in .5 tell the rounding apart: 4.5 gives 4 and 2.5 gives 2, where rounding half
// up would give 5 and 3, while 7.5 gives 8, where cutting off the fraction would give 7.
INSTANTIATE_TEST_SUITE_P(Arcade, OpponentLevel,
                         testing::Values(LevelCase{"same", 1.0f, 4, 4}, LevelCase{"one_and_a_half_of_3_to_even", 1.5f, 3, 4},
                                         LevelCase{"half_of_5_to_even", 0.5f, 5, 2},
                                         LevelCase{"one_and_a_half_of_5_to_even", 1.5f, 5, 8}),
                         [](const auto& p) { return qvtest::CaseName(p.param.Label); });

// Either input alone is enough to leave no target: the first call has a good coefficient and no
// level, the second a good level and no usable coefficient.
TEST(OpponentLevelWithout, APlayerLevelOrANumberIsNone) {
  EXPECT_FALSE(ArcadeRules::TargetLevel(1.0f, std::nullopt).has_value());
  EXPECT_FALSE(ArcadeRules::TargetLevel(std::numeric_limits<float>::quiet_NaN(), 3).has_value());
}

}  // namespace
