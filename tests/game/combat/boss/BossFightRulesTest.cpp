// The boss fight's numbers: strengthening rounds for falls of health (and the reference share
// that only moves when rounds are earned), the damage-based performance, the boss's enlargement
// and the skills drawn for it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "game/combat/boss/BossFightRules.h"
#include "support/CaseName.h"

namespace {

using QV::BossFightRules;

// One step in a sequence of falls: the health share the boss drops to, the rounds that must earn,
// and the reference share that must stand afterwards.
struct Fall {
  float Share;
  int Rounds;
  float PrevAfter;
};

// The falls of one case run in order on one reference share, so a fall's expected rounds depend on
// the falls listed before it.
struct StrengthenCase {
  std::string Label;
  float Step;
  std::vector<Fall> Falls;
};

class BossStrengthening : public testing::TestWithParam<StrengthenCase> {};

TEST_P(BossStrengthening, RoundsAndReferenceFollowEachFall) {
  const StrengthenCase& c = GetParam();
  // Starts at full health and is carried from fall to fall. StrengtheningRounds changes it in
  // place, so it must not be reset inside the loop.
  float prev = 1.0f;
  for (size_t i = 0; i < c.Falls.size(); ++i) {
    SCOPED_TRACE("fall " + std::to_string(i) + " to " + std::to_string(c.Falls[i].Share));
    // Must run before the check of prev, because this call is what moves it. From 1.0 to 0.5 with
    // step 0.1 gives 5 rounds and leaves prev at 0.5; a later 0.8 lies above that and gives 0.
    EXPECT_EQ(BossFightRules::StrengtheningRounds(prev, c.Falls[i].Share, c.Step), c.Falls[i].Rounds);
    EXPECT_FLOAT_EQ(prev, c.Falls[i].PrevAfter);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Falls, BossStrengthening,
    testing::Values(
        // 0.6 rounds to 1; 0.4 rounds to 0 and the reference stays; 0.6 again from 94 %.
        StrengthenCase{"small falls add up", 0.1f, {{0.94f, 1, 0.94f}, {0.90f, 0, 0.94f}, {0.88f, 1, 0.88f}}},
        // 2.5 rounds to the even 2.
        StrengthenCase{"one hit to three quarters", 0.1f, {{0.75f, 2, 0.75f}}},
        StrengthenCase{"one hit to nothing", 0.1f, {{0.0f, 10, 0.0f}}},
        StrengthenCase{"a heal earns nothing", 0.1f, {{0.5f, 5, 0.5f}, {0.8f, 0, 0.5f}}},
        StrengthenCase{"step zero", 0.0f, {{0.5f, 0, 1.0f}}},
        StrengthenCase{"negative step", -0.1f, {{0.5f, 0, 1.0f}}},
        StrengthenCase{"share not a number", 0.1f, {{std::nanf(""), 0, 1.0f}}}),
    [](const testing::TestParamInfo<StrengthenCase>& c) { return qvtest::CaseName(c.param.Label); });

struct PerfCase {
  std::string Label;
  float Share;
  int Revives;
  float Expected;
};

class BossPerfomance : public testing::TestWithParam<PerfCase> {};

// The expected values fit 0.9 × (1 − share) + 0.1 / (1 + revives): a share of 0.3 with one revive
// gives 0.63 + 0.05 = 0.68, and a dead boss with three revives gives 0.9 + 0.025 = 0.925. A share
// above 1 scores as 1, and negative revives score as 0.
TEST_P(BossPerfomance, ScoresTheDamageDone) {
  const PerfCase& c = GetParam();
  EXPECT_NEAR(BossFightRules::Perfomance(c.Share, c.Revives), c.Expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Shares, BossPerfomance,
    testing::Values(PerfCase{"boss at thirty percent one revive", 0.3f, 1, 0.68f},
                    PerfCase{"boss untouched no revive", 1.0f, 0, 0.1f},
                    PerfCase{"boss untouched one revive", 1.0f, 1, 0.05f},
                    PerfCase{"boss dead no revive", 0.0f, 0, 1.0f},
                    PerfCase{"boss dead three revives", 0.0f, 3, 0.925f},
                    PerfCase{"share above one is full health", 1.5f, 0, 0.1f},
                    PerfCase{"negative revives count as none", 0.5f, -2, 0.55f}),
    [](const testing::TestParamInfo<PerfCase>& c) { return qvtest::CaseName(c.param.Label); });

struct ScaleCase {
  std::string Label;
  float Scale;
  float Coefficient;
  // Empty when the boss's size must be left alone, which is a different answer from a scale equal
  // to the old one.
  std::optional<float> Expected;
};

class BossScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(BossScale, GrowsWithinItsLimits) {
  const ScaleCase& c = GetParam();
  const auto scale = BossFightRules::BossScale(c.Scale, c.Coefficient);
  // Stops the test on a mismatch, so the comparison below cannot read an empty Expected.
  ASSERT_EQ(scale.has_value(), c.Expected.has_value());
  if (scale) {
    EXPECT_FLOAT_EQ(*scale, *c.Expected);
  }
}

// Scale times coefficient, held between 1.5 and 3.5 in the rows that start from 1: 0.5 is raised
// to 1.5 and 5 is cut to 3.5, while 1.2 × 2 = 2.4 passes unchanged. Zero and negative coefficients
// give no scale instead of the lower limit.
INSTANTIATE_TEST_SUITE_P(Coefficients, BossScale,
                         testing::Values(ScaleCase{"coefficient 2", 1.0f, 2.0f, 2.0f},
                                         ScaleCase{"coefficient 5 stops at the top", 1.0f, 5.0f, 3.5f},
                                         ScaleCase{"coefficient 0 leaves it", 1.0f, 0.0f, std::nullopt},
                                         ScaleCase{"negative coefficient leaves it", 1.0f, -2.0f, std::nullopt},
                                         ScaleCase{"small coefficient stops at the bottom", 1.0f, 0.5f, 1.5f},
                                         ScaleCase{"a levelled pawn grows from its size", 1.2f, 2.0f, 2.4f}),
                         [](const testing::TestParamInfo<ScaleCase>& c) { return qvtest::CaseName(c.param.Label); });

TEST(BossSkills, AListOfThreeGivesAllThreeWhateverTheDraws) {
  for (std::uint32_t seed : {1u, 2u, 3u, 77u}) {
    SCOPED_TRACE(seed);
    engine::Random::InitState(seed);
    std::vector<std::string> given = BossFightRules::DrawBossSkills({"A", "B", "C"});
    // The order of the skills depends on the draws; sorting leaves only which skills were given to
    // compare.
    std::sort(given.begin(), given.end());
    EXPECT_EQ(given, (std::vector<std::string>{"A", "B", "C"}));
  }
}

TEST(BossSkills, ALongListGivesFourDifferentSkillsAndEmptyEntriesAreLostDraws) {
  for (std::uint32_t seed : {1u, 5u, 9u}) {
    SCOPED_TRACE(seed);
    engine::Random::InitState(seed);
    const std::vector<std::string> given = BossFightRules::DrawBossSkills({"A", "B", "C", "D", "E", "F"});
    EXPECT_EQ(given.size(), 4u);
    // A set drops repeats, so a size of 4 here as well proves that no skill was drawn twice.
    EXPECT_EQ(std::set<std::string>(given.begin(), given.end()).size(), 4u);
  }
  EXPECT_TRUE(BossFightRules::DrawBossSkills({"", ""}).empty());
  EXPECT_TRUE(BossFightRules::DrawBossSkills({}).empty());
  // The random source is shared by the whole process, so it is put back on its default seed for
  // whatever runs next.
  engine::Random::InitState(engine::Random::DefaultSeed);
}

}  // namespace
