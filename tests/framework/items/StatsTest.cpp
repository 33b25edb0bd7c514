/*
 * Tests a record of named numbers and texts, first on its own and then through the component that
 * loads and saves it under a name. The component has no record until BeginPlay, so that call comes
 * before useful reads and writes. Whole numbers and dates are kept in these two forms and
 * converted when read. The test world supplies a fixed clock and a log to check.
 */
#include "framework/items/Stats.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/json/JsonRecord.h"
#include "framework/persistence/Persistence.h"
#include "support/TestWorld.h"

namespace {

using HBPlugin::FStats;

TEST(FStatsTest, NewRecordAndSetters) {
  qvtest::TestWorld world;
  const FStats fresh = FStats::New();
  EXPECT_EQ(fresh.GetFloat("SomeNumber"), 123.0f);
  EXPECT_EQ(fresh.GetString("DateTime_Created"), "01/01/2024 00:00:00");  // the fake clock's start, UTC

  FStats stats;
  // An empty name is refused: the setter returns the default and stores nothing.
  EXPECT_EQ(stats.SetFloatStat("", 5.0f), 0.0f);
  EXPECT_TRUE(stats.FloatData.empty());
  EXPECT_EQ(stats.SetStringStat("", "x"), "");
  EXPECT_TRUE(stats.StringData.empty());
  // A missing stat counts from 0, so the first change gives 2.5 and the second 1.5.
  EXPECT_EQ(stats.DeltaStat("Kills", 2.5f), 2.5f);
  EXPECT_EQ(stats.DeltaStat("Kills", -1.0f), 1.5f);
  EXPECT_EQ(stats.GetFloat("Absent"), 0.0f);
  EXPECT_EQ(stats.GetString("Absent"), "");
  // Reading the absent names above must not have created entries for them.
  EXPECT_EQ(engine::ToJsonText(stats), R"({"FloatData":{"Kills":1.5},"StringData":{}})");
}

TEST(StatsTest, IntegersReadAsTheFloatRoundedToEven) {
  qvtest::TestWorld world;
  auto* stats = engine::GameObject::Create("Stats")->AddComponent<HBPlugin::Stats>();
  EXPECT_EQ(stats->Set_FLOAT("x", 1.0f), 0.0f);  // nothing loaded yet
  EXPECT_EQ(stats->Get_INT("x"), 0);
  stats->BeginPlay("MyStats");

  // Halves go to the even neighbour, so 3.5 and 4.5 both read as 4 and -2.5 as -2. A float too
  // large for an int is held at INT_MAX.
  const std::pair<float, int> cases[] = {{3.5f, 4}, {4.5f, 4}, {2.6f, 3}, {-2.5f, -2}, {-0.4f, 0}, {1e20f, INT_MAX}};
  for (const auto& [stored, read] : cases) {
    stats->Set_FLOAT("v", stored);
    EXPECT_EQ(stats->Get_INT("v"), read) << stored;
  }
  EXPECT_EQ(stats->Set_INT("n", 7), 7);
  EXPECT_EQ(stats->Get_FLOAT("n"), 7.0f);
}

TEST(StatsTest, DateTimesAndTextsAndTheSavedRecord) {
  qvtest::TestWorld world;
  auto* stats = engine::GameObject::Create("Stats")->AddComponent<HBPlugin::Stats>();
  stats->BeginPlay("MyStats");
  EXPECT_EQ(stats->Get_FLOAT("SomeNumber"), 123.0f);  // no record yet: a new one

  // The half second is lost, since the text form in which a date is kept ends at whole seconds.
  const engine::DateTime at = *engine::DateTime::TryCreate(2024, 3, 9, 8, 7, 6, 500);
  EXPECT_EQ(stats->Set_DT("when", at), *engine::DateTime::TryCreate(2024, 3, 9, 8, 7, 6));
  EXPECT_EQ(stats->Get_STR("when"), "03/09/2024 08:07:06");
  EXPECT_EQ(stats->Get_DT("when"), *engine::DateTime::TryCreate(2024, 3, 9, 8, 7, 6));
  stats->Set_STRING("bad", "not a date");
  // Text that is no date reads as the default date, just like an absent name.
  EXPECT_EQ(stats->Get_DT("bad"), engine::DateTime());
  EXPECT_EQ(stats->Get_DT("absent"), engine::DateTime());
  stats->Save();

  const FStats loaded = HBPlugin::Stats::Load("MyStats");
  EXPECT_EQ(loaded.GetString("when"), "03/09/2024 08:07:06");
  EXPECT_EQ(loaded.GetFloat("SomeNumber"), 123.0f);

  // Overwrites the saved record with unreadable text. Loading then logs the record's name and
  // returns a new record, recognised by its 123.
  engine::Prefs::SetString("MyStats_cr", "garbage!");
  EXPECT_EQ(HBPlugin::Stats::Load("MyStats").GetFloat("SomeNumber"), 123.0f);
  EXPECT_TRUE(world.Log().Contains("record 'MyStats'"));
}

}  // namespace
