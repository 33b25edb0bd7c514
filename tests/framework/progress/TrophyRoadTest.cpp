/*
 * Checks a road of levels laid over a quadratic requirement curve: finding the level for a
 * progress total, the bounds of each level, climbing, claiming, saving and loading. A test builds
 * a curve and its rewards with Config(), makes a road through TrophyRoadStatics::New or Load,
 * drives it with SetProgress, UpdateProgress or ClaimReward, and then reads its public fields.
 * Storage is checked through the record kept under "Trophies". Level events are recorded only
 * after Listen() has been called on the road, so it has to come before the progress change under
 * test.
 */
#include "framework/progress/TrophyRoad.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/json/JsonRecord.h"
#include "framework/persistence/Persistence.h"
#include "framework/progress/QuadraticFunction.h"
#include "framework/progress/TrophyRoadConfig.h"
#include "framework/progress/TrophyRoadStatics.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::Item;
using HBPlugin::QuadraticFunction;
using HBPlugin::TrophyRoad;
using HBPlugin::TrophyRoadConfig;
using HBPlugin::TrophyRoadStatics;

// The curve is Value(x) = a x^2 + b x + c, the total at which level x begins. The reward at index
// i is named "T" plus i, so a test can tell by UID which level a reward belongs to; levels from
// rewards upwards have none.
std::shared_ptr<TrophyRoadConfig> Config(float a, float b, float c, int rewards = 4) {
  auto config = std::make_shared<TrophyRoadConfig>();
  config->SaveKey = "Trophies";
  config->Requirements = QuadraticFunction{a, b, c};
  for (int i = 0; i < rewards; ++i) config->Rewards.push_back(Item("Resource", "T" + std::to_string(i), i, 0));
  return config;
}

class TrophyRoadTest : public ::testing::Test {
 protected:
  // Records each event as (level reached, levels gained). The handler writes into the fixture,
  // which outlives the roads because those are locals of the test bodies.
  void Listen(TrophyRoad& road) {
    road.EventOnTrophyRoadLevel.Add(this, "record",
                                    [this](int32_t level, int32_t delta) { events.emplace_back(level, delta); });
  }
  qvtest::TestWorld world;
  std::vector<std::pair<int32_t, int32_t>> events;
};

TEST_F(TrophyRoadTest, RootsOfTheRequirementCurve) {
  struct Case {
    QuadraticFunction F;
    float Value;
    std::optional<float> Root;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Worked through: 10 x^2 = 45 gives sqrt(4.5). For {1, -3, 2} the first branch is (3 + 1) / 2 =
  // 2. For {-1, 0, 4} it is 4 / -2 = -2, so the other branch, 2, is used. In the last case 1e30 /
  // 1e-30 overflows a float, and infinity is not accepted as a root.
  const Case cases[] = {
      {{10, 0, 0}, 40, 2.0f},
      {{10, 0, 0}, 45, std::sqrt(4.5f)},
      {{0, 0, 0}, 7, 7.0f},  // the level is the progress itself
      {{0, 0, 99}, 7, 7.0f},
      {{0, 5, 10}, 35, 5.0f},          // linear: (v - C) / B
      {{1, -4, 4}, 0, 2.0f},           // double root: -B / 2A
      {{1, -3, 2}, 0, 2.0f},           // two roots 1 and 2: the first branch when not negative
      {{-1, 0, 4}, 0, 2.0f},           // downward curve: the first branch is negative, the other taken
      {{10, 0, 0}, -5, std::nullopt},  // no real root
      {{1, 0, 1}, 0, std::nullopt},
      {{10, 0, 0}, nan, std::nullopt},
      {{0, 1e-30f, 0}, 1e30f, std::nullopt},  // not finite
  };
  for (const Case& c : cases) {
    const auto root = c.F.GetPositiveRootFor(c.Value);
    // Stops the test on a mismatch, so the comparison below never dereferences an expected root
    // that is empty.
    ASSERT_EQ(root.has_value(), c.Root.has_value()) << c.F.A << " " << c.F.B << " " << c.F.C << " @ " << c.Value;
    if (root) {
      EXPECT_FLOAT_EQ(*root, *c.Root) << c.Value;
    }
  }
  // 2 * 4 + 3 * 2 + 4 = 18.
  EXPECT_FLOAT_EQ((QuadraticFunction{2, 3, 4}).Value(2.0f), 18.0f);
}

TEST_F(TrophyRoadTest, LevelBoundsRoundToEvenAndSaturate) {
  // A level's bounds are its own beginning and that of the next level. Level 3 runs from 4.5,
  // rounded to 4, up to Value(4) = 8.
  auto config = Config(0.5f, 0, 0);
  // Value(1) = 0.5 rounds to 0, Value(3) = 4.5 to 4, Value(5) = 12.5 to 12.
  EXPECT_EQ(config->GetLevelBounds(1), std::make_pair(0, 2));
  EXPECT_EQ(config->GetLevelBounds(3), std::make_pair(4, 8));
  EXPECT_EQ(config->GetLevelBounds(5), std::make_pair(12, 18));
  // The vector form repeats the beginning in the middle, which is where current progress stands on
  // entering a level.
  EXPECT_EQ(config->GetLevelBoundsVec3(3), glm::ivec3(4, 4, 8));
  // The curve's value here is far outside the int32_t range, so both bounds stick at the limit
  // instead of wrapping round.
  EXPECT_EQ(Config(1e30f, 0, 0)->GetLevelBounds(INT_MAX), std::make_pair(INT_MAX, INT_MAX));
  EXPECT_EQ(Config(-1e30f, 0, 0)->GetLevelBounds(5), std::make_pair(INT_MIN, INT_MIN));
  EXPECT_EQ(config->GetRewardForLevel(3)->UID, "T3");
  // Four rewards cover levels 0 to 3. Level 4 is the first past the end, and it gives null, as a
  // negative level does.
  EXPECT_EQ(config->GetRewardForLevel(4), nullptr);
  EXPECT_EQ(config->GetRewardForLevel(-1), nullptr);
}

TEST_F(TrophyRoadTest, NewRoadClimbsSeveralLevelsAtOnce) {
  auto road = TrophyRoadStatics::New(Config(10, 0, 0));
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->CurrentLevel, 0);
  // The three numbers are the beginning of the current level, the progress total and the beginning
  // of the next level.
  EXPECT_EQ(road->CurrentProgress, (TrophyRoad::Progress{0, 0, 10}));
  Listen(*road);

  // 45 lies between Value(2) = 40 and Value(3) = 90. The return value is the number of levels
  // gained, and both levels come with a single event. Level 0 is where the road starts, so it is
  // not added to the unclaimed list.
  EXPECT_EQ(road->SetProgress(45), 2);
  EXPECT_EQ(road->CurrentLevel, 2);
  EXPECT_EQ(road->CurrentProgress, (TrophyRoad::Progress{40, 45, 90}));
  EXPECT_EQ(road->UnclaimedReward, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(events, (std::vector<std::pair<int32_t, int32_t>>{{2, 2}}));

  EXPECT_EQ(road->UpdateProgress(44), 0);  // 89: still below 90
  EXPECT_EQ(road->UpdateProgress(1), 1);   // 90: level 3 exactly at its beginning
  EXPECT_EQ(road->UnclaimedReward, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(road->CurrentProgress, (TrophyRoad::Progress{90, 90, 160}));
}

TEST_F(TrophyRoadTest, LevelsTableAcrossCurves) {
  struct Case {
    float A, B, C;
    int32_t Progress;
    int32_t Level;
    TrophyRoad::Progress Bounds;
    std::vector<int32_t> Unclaimed;
  };
  // For {1, 1, 0}, level 2 begins at 4 + 2 = 6 and level 3 at 9 + 3 = 12. On the flat curve both
  // bounds are 0 whatever the level, as Value(x) is 0 everywhere.
  const Case cases[] = {
      {10, 0, 0, 10, 1, {10, 10, 40}, {1}},
      {10, 0, 0, 9, 0, {0, 9, 10}, {}},
      {10, 0, 0, 1000, 10, {1000, 1000, 1210}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {0, 0, 0, 5, 5, {0, 5, 0}, {1, 2, 3, 4, 5}},  // flat curve: the level is the progress
      {0, 100, 0, 250, 2, {200, 250, 300}, {1, 2}},
      {1, 1, 0, 6, 2, {6, 6, 12}, {1, 2}},
      {0, 0, 0, INT_MAX, TrophyRoad::kMaxLevel, {0, INT_MAX, 0}, {}},  // capped (list checked below)
  };
  for (const Case& c : cases) {
    auto road = TrophyRoadStatics::New(Config(c.A, c.B, c.C));
    ASSERT_NE(road, nullptr);
    road->SetProgress(c.Progress);
    EXPECT_EQ(road->CurrentLevel, c.Level) << c.A << " " << c.B << " @ " << c.Progress;
    EXPECT_EQ(road->CurrentProgress, c.Bounds) << c.A << " " << c.B << " @ " << c.Progress;
    // At the cap the list has an entry for each level from 1 to kMaxLevel, so its size and last
    // entry are checked instead of writing it out.
    if (c.Level < TrophyRoad::kMaxLevel) {
      EXPECT_EQ(road->UnclaimedReward, c.Unclaimed) << c.Progress;
    } else {
      ASSERT_EQ(road->UnclaimedReward.size(), static_cast<size_t>(TrophyRoad::kMaxLevel));
      EXPECT_EQ(road->UnclaimedReward.back(), TrophyRoad::kMaxLevel);
      EXPECT_TRUE(world.Log().Contains("the road stops there"));
    }
  }
}

TEST_F(TrophyRoadTest, CurveWithoutARealRootKeepsTheLevel) {
  // Value(x) = -10 - x^2: every total is "past" the next beginning, and none has a real root
  // (the discriminant 4 (-10 - y) is negative for every y >= 0).
  auto road = TrophyRoadStatics::New(Config(-1, 0, -10));
  ASSERT_NE(road, nullptr);
  Listen(*road);
  // Emptied so that the count below covers the update alone.
  world.Log().Clear();
  EXPECT_EQ(road->UpdateProgress(5), 0);
  EXPECT_EQ(road->CurrentLevel, 0);
  // The total is kept even though no level could be found for it.
  EXPECT_EQ(road->CurrentProgress.y, 5);
  EXPECT_TRUE(road->UnclaimedReward.empty());
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(world.Log().Count("reaches no level for progress 5", engine::LogLevel::Warning), 1);
  // Still saved, as after every change.
  EXPECT_EQ(HBPlugin::Persistence::GetEncrypted<std::optional<TrophyRoad>>("Trophies", std::nullopt)->CurrentProgress.y,
            5);
}

TEST_F(TrophyRoadTest, ClaimingRewards) {
  auto road = TrophyRoadStatics::New(Config(10, 0, 0, 2));  // rewards for levels 0 and 1 only
  road->SetProgress(45);
  // Starts with a value so that the test can see it overwritten by a successful claim and reset by
  // a refused one.
  std::optional<Item> reward = Item("stale", "stale", 0, 0);
  EXPECT_TRUE(road->ClaimReward(1, reward));
  EXPECT_EQ(reward, Item("Resource", "T1", 1, 0));
  EXPECT_EQ(road->UnclaimedReward, (std::vector<int32_t>{2}));
  EXPECT_FALSE(road->ClaimReward(1, reward));
  EXPECT_FALSE(reward.has_value());

  EXPECT_EQ(road->GetUnclaimedRewards(), (std::vector<Item>{Item()}));  // level 2 has none: an empty item
  EXPECT_FALSE(road->ClaimReward(2, reward));                           // no reward: false, yet taken out
  EXPECT_TRUE(road->UnclaimedReward.empty());
  EXPECT_EQ(road->GetRewardItem(0)->UID, "T0");
}

TEST_F(TrophyRoadTest, SavedAfterEveryChangeAndLoadedBack) {
  auto config = Config(10, 0, 0);
  {
    auto road = TrophyRoadStatics::New(config);
    road->SetProgress(45);
    std::optional<Item> reward;
    road->ClaimReward(1, reward);
  }
  const std::string json =
      engine::ToJsonText(*HBPlugin::Persistence::GetEncrypted<std::optional<TrophyRoad>>("Trophies", std::nullopt));
  // Pins the field names and their order. The config is not part of the record, which is why Load
  // has to be given it.
  EXPECT_EQ(json, R"({"CurrentLevel":2,"CurrentProgress":{"x":40,"y":45,"z":90},"UnclaimedReward":[2]})");

  auto loaded = TrophyRoadStatics::Load(config);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->CurrentLevel, 2);
  EXPECT_EQ(loaded->CurrentProgress, (TrophyRoad::Progress{40, 45, 90}));
  EXPECT_EQ(loaded->UnclaimedReward, (std::vector<int32_t>{2}));
  EXPECT_EQ(loaded->MyConfig, config);

  // A copy takes over the state and shares the same config object, and it starts with no
  // listeners.
  const TrophyRoad copy(*loaded);
  EXPECT_EQ(copy.UnclaimedReward, loaded->UnclaimedReward);
  EXPECT_EQ(copy.MyConfig, config);
  EXPECT_EQ(copy.EventOnTrophyRoadLevel.Count(), 0u);
}

TEST_F(TrophyRoadTest, LoadReplacesInvalidOrMissingRecords) {
  auto config = Config(10, 0, 0);
  struct Case {
    const char* Json;  // null: nothing stored
    int32_t Level;
    std::vector<int32_t> Unclaimed;
  };
  // In the last record 95 is beyond 40, and Value(3) = 90 <= 95 < Value(4) = 160, so loading
  // climbs to level 3 and adds 2 and 3 to the tidied list {0, 1}.
  const Case cases[] = {
      {nullptr, 0, {}},
      {R"({"CurrentLevel":-1,"CurrentProgress":{"x":0,"y":0,"z":10},"UnclaimedReward":[]})", 0, {}},
      {R"({"CurrentLevel":1,"CurrentProgress":{"x":-5,"y":0,"z":10},"UnclaimedReward":[]})", 0, {}},
      {R"({"CurrentLevel":1,"CurrentProgress":{"x":10,"y":12,"z":-40},"UnclaimedReward":[]})", 0, {}},
      // Valid but untidy: sorted, repeats dropped, and progress beyond z climbs on load.
      {R"({"CurrentLevel":1,"CurrentProgress":{"x":10,"y":95,"z":40},"UnclaimedReward":[1,1,0]})", 3, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    // Emptied for each case so that the null case finds nothing stored, wherever it stands in the
    // table.
    engine::Prefs::DeleteAll();
    if (c.Json != nullptr) HBPlugin::Persistence::SaveEncryptedText("Trophies", c.Json);
    auto road = TrophyRoadStatics::Load(config);
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->CurrentLevel, c.Level) << (c.Json ? c.Json : "(none)");
    EXPECT_EQ(road->UnclaimedReward, c.Unclaimed) << (c.Json ? c.Json : "(none)");
    EXPECT_TRUE(TrophyRoadStatics::IsValid(road.get()));
  }
}

// Without a config both New and Load answer with a null road and a log message of their own.
TEST_F(TrophyRoadTest, NoAssetNoRoad) {
  EXPECT_EQ(TrophyRoadStatics::Load(nullptr), nullptr);
  EXPECT_TRUE(world.Log().Contains("Something went wrong!"));
  EXPECT_EQ(TrophyRoadStatics::New(nullptr), nullptr);
  EXPECT_TRUE(world.Log().Contains("Unable to init Trophy road! Please fix it!"));
  EXPECT_FALSE(TrophyRoadStatics::IsValid(nullptr));
}

TEST_F(TrophyRoadTest, NormalizedProgress) {
  // (45 - 40) / (90 - 40) = 0.1. A level of zero width gives 0 rather than a division by zero. In
  // the last case the width is 2^32 - 1, which does not fit in int32_t, so the subtraction has to
  // be done in a wider type.
  EXPECT_FLOAT_EQ(TrophyRoadStatics::NormalizedProgress({40, 45, 90}), 0.1f);
  EXPECT_FLOAT_EQ(TrophyRoadStatics::NormalizedProgress({7, 100, 7}), 0.0f);
  EXPECT_FLOAT_EQ(TrophyRoadStatics::NormalizedProgress({INT_MIN, 0, INT_MAX}), 0.5f);
}

}  // namespace
