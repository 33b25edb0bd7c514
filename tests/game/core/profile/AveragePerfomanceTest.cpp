// The saved average performance sets the quick match's opponents: it moves by the running mean
// and never takes a value that is not a number, whatever a battle reports.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "game/core/app/QVGameInstance.h"
#include "game/core/profile/ProfileTestSupport.h"
#include "game/core/profile/Stats.h"
#include "game/core/profile/User.h"
#include "support/CaseName.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct AverageCase {
  const char* Label;
  float Stored;
  std::vector<float> Battles;  // the n-th battle's performance, with Total n (after the stored ones: 1)
  float Expected;
};

class AveragePerfomance : public qvtest::GameFixture, public testing::WithParamInterface<AverageCase> {};

TEST_P(AveragePerfomance, StaysFinite) {
  const AverageCase& c = GetParam();
  QV::QVGameInstance* instance = MakeInstance();
  instance->Usr->BeginPlay();
  QV::User& user = *instance->Usr;
  user.UpdateStat(QV::Stats::AvPerfomance, c.Stored, true);
  int total = 1;
  for (float perfomance : c.Battles) user.UpdateAveragePerfomance(perfomance, total++);
  const float average = user.AverageCombatPerfomance();
  EXPECT_TRUE(std::isfinite(average)) << average;
  EXPECT_NEAR(average, c.Expected, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Profile, AveragePerfomance,
    testing::Values(AverageCase{"running_mean", 0.0f, {1.0f, 0.0f, 0.5f}, 0.5f},
                    AverageCase{"nan_battle_keeps_the_average", 0.0f, {1.0f, kNaN}, 1.0f},
                    AverageCase{"infinite_battle_keeps_the_average", 0.0f, {0.5f, kInf, 0.5f}, 0.5f},
                    AverageCase{"nan_stored_starts_again", kNaN, {0.8f}, 0.8f},
                    AverageCase{"infinite_stored_starts_again", -kInf, {0.25f}, 0.25f}),
    [](const auto& p) { return qvtest::CaseName(p.param.Label); });

}  // namespace
