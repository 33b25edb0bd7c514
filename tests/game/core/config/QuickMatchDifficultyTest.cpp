// The quick match's difficulty: chosen from the player's record each time it is asked for, with
// the day's counter reset at the first request of a new UTC day.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/time/Clock.h"
#include "game/core/config/ConfigTestSupport.h"
#include "game/core/config/QuickMatchConfigSO.h"
#include "support/TestWorld.h"

namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

// The result of TryCreate is dereferenced unchecked, so day, hour and minute must form a real time
// in March 2024.
DateTime Utc(int day, int hour, int minute = 0) {
  return *DateTime::TryCreate(2024, 3, day, hour, minute, 0, 0, DateTimeKind::Utc);
}

class QuickMatchDifficultyTest : public testing::Test {
 protected:
  QuickMatchDifficultyTest() {
    // The settings carry nothing but a name, which is how the tests tell which of the four was
    // picked.
    const auto make = [](const char* name) {
      auto settings = std::make_shared<QV::QuickMatchCombatSettingsSO>();
      settings->Name = name;
      return QV::AssetRef<QV::QuickMatchCombatSettingsSO>(settings);
    };
    config.Easy = make("Easy");
    config.Medium = make("Medium");
    config.Hard = make("Hard");
    config.VeryHard = make("VeryHard");
  }

  // Not a pure query: GetSettings may set the day's counter in the record to zero, so calling this
  // twice can matter. The record is handed over directly and none has to be installed.
  std::string Pick() {
    const QV::QuickMatchCombatSettingsSO* settings = config.GetSettings(&record);
    return settings != nullptr ? settings->Name : "null";
  }
  // Sets all three inputs of the choice at once, so nothing is left over from an earlier row.
  void Played(float total, float today, std::optional<DateTime> last) {
    record.Stats["QMTotalBattles"] = total;
    record.Stats["QMTodaysBattles"] = today;
    record.PrevBattleTime = last;
  }

  qvtest::TestWorld tw;
  QV::QuickMatchConfigSO config;
  qvtest::MemoryPlayerRecord record;
};

TEST_F(QuickMatchDifficultyTest, TheDifficultyFollowsTheBattleCountsAndTheDaysMatches) {
  struct Case {
    const char* What;
    float Total;
    float Today;
    std::optional<DateTime> Last;
    const char* Expected;
    // The day's counter after the pick: 0 where it was flushed, otherwise the value it had.
    float TodayAfter;
  };
  const DateTime now = Utc(10, 15);
  const DateTime earlierToday = Utc(10, 0, 5);
  const DateTime yesterdayLate = Utc(9, 23, 59);
  // The totals step over the limits 10, 30 and 300. Up to 10 is Easy and up to 30 Medium, whatever
  // today's count. At 31, two matches today stay Medium and three make it Hard; at 301 with three
  // it is VeryHard. Totals are rounded to the nearest whole with halves to even, today's count
  // upwards, so 10.5 is 10 but 2.1 is 3.
  const Case cases[] = {
      {"a new player", 0, 0, std::nullopt, "Easy", 0},
      {"exactly the easy cap", 10, 0, earlierToday, "Easy", 0},
      {"10.5 rounds to even, still easy", 10.5f, 0, earlierToday, "Easy", 0},
      {"10.6 rounds to 11", 10.6f, 0, earlierToday, "Medium", 0},
      {"exactly the medium cap, however many today", 30, 9, earlierToday, "Medium", 9},
      {"an old time never resets an easy player's counter", 5, 7, Utc(1, 1), "Easy", 7},
      {"past the medium cap, two today", 31, 2, earlierToday, "Medium", 2},
      {"the third match today makes it hard", 31, 3, earlierToday, "Hard", 3},
      {"2.1 today counts as 3 (rounded up)", 31, 2.1f, earlierToday, "Hard", 2.1f},
      {"exactly the hard cap past the daily cap", 300, 3, earlierToday, "Hard", 3},
      {"past the hard cap", 301, 3, earlierToday, "VeryHard", 3},
      {"yesterday's matches are flushed", 31, 5, yesterdayLate, "Medium", 0},
      {"no stored time: nothing to flush", 31, 5, std::nullopt, "Hard", 5},
      {"a time ahead of the clock is not before today", 31, 5, Utc(11, 2), "Hard", 5},
  };
  for (const Case& c : cases) {
    tw.WallClock().SetUtcNow(now);
    Played(c.Total, c.Today, c.Last);
    tw.Log().Clear();
    EXPECT_EQ(Pick(), c.Expected) << c.What;
    EXPECT_EQ(record.GetStat("QMTodaysBattles"), c.TodayAfter) << c.What;
    // The warning must appear once when the counter was reset and not at all otherwise, so a
    // silent or needless flush fails the row.
    EXPECT_EQ(tw.Log().Count("Flush Quick Match!", engine::LogLevel::Warning), c.TodayAfter != c.Today ? 1 : 0)
        << c.What;
  }
}

TEST_F(QuickMatchDifficultyTest, ADayOfMatchesGoesMediumThenHardAndStartsAgainAfterUtcMidnight) {
  // 22:00 UTC is already the next day at +05:00: the day that counts is the UTC one.
  tw.WallClock().SetLocalOffset(TimeSpan::FromHours(5));
  tw.WallClock().SetUtcNow(Utc(10, 20));
  // The last match is on the same UTC day, so the first pick has nothing to flush.
  Played(31, 0, Utc(10, 8));
  // Picks first and counts afterwards, so the result is the difficulty of the match about to be
  // played. The picks at 20:00, 20:30 and 21:00 see 0, 1 and 2 matches today, and the one at 21:30
  // sees 3. The total only goes from 31 to 36, which keeps it between the medium and hard caps.
  const auto play = [&] {
    const std::string picked = Pick();
    record.UpdateStat("QMTotalBattles", 1, false);
    record.UpdateStat("QMTodaysBattles", 1, false);
    // Stored before the clock advances, so the fifth match is dated 22:00 on the 10th, the time
    // the next day's check compares with.
    record.PrevBattleTime = engine::WallClock::UtcNow();
    tw.WallClock().Advance(TimeSpan::FromMinutes(30));
    return picked;
  };
  EXPECT_EQ(play(), "Medium");
  EXPECT_EQ(play(), "Medium");
  EXPECT_EQ(play(), "Medium");
  EXPECT_EQ(play(), "Hard") << "the fourth match of the day, 21:30 UTC";
  EXPECT_EQ(play(), "Hard") << "22:00 UTC: the next local day, the same UTC day";
  EXPECT_EQ(record.GetStat("QMTodaysBattles"), 5.0f);

  tw.WallClock().SetUtcNow(Utc(11, 0, 1));
  EXPECT_EQ(Pick(), "Medium") << "the first request of the new UTC day resets the count";
  EXPECT_EQ(record.GetStat("QMTodaysBattles"), 0.0f);
  EXPECT_EQ(tw.Log().Count("Flush Quick Match!", engine::LogLevel::Warning), 1);
  // Raises the counter but leaves PrevBattleTime on the 10th, so the next pick finds an old day
  // again and takes the 1 back to 0.
  record.UpdateStat("QMTodaysBattles", 1, false);
  EXPECT_EQ(Pick(), "Medium") << "until a match of the new day is stored, every request starts the day again";
  EXPECT_EQ(record.GetStat("QMTodaysBattles"), 0.0f);
}

TEST_F(QuickMatchDifficultyTest, WithoutAPlayerRecordTheFirstMatchesAreEasy) {
  // Guards the premise: a record left installed would make the calls below read that one.
  ASSERT_EQ(QV::IPlayerRecord::Current(), nullptr);
  const QV::QuickMatchCombatSettingsSO* settings = config.GetSettings();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->Name, "Easy");

  // From here to the end of the test, GetSettings without an argument reads this record. With 50
  // in total, 4 today and no stored time to flush by, it is Hard.
  QV::ScopedPlayerRecord installed(record);
  Played(50, 4, std::nullopt);
  EXPECT_EQ(config.GetSettings()->Name, "Hard") << "the installed record is the one read";
}

TEST_F(QuickMatchDifficultyTest, TheRegistryChoosesAgainAtEveryRequest) {
  QV::Configs* configs = qvtest::MakeEmptyRegistry();
  // The registry gets a copy of the fixture's config, while the record stays shared through the
  // installed pointer.
  configs->QMConfig = std::make_shared<QV::QuickMatchConfigSO>(config);
  QV::ScopedPlayerRecord installed(record);
  Played(11, 0, std::nullopt);
  EXPECT_EQ(QV::Configs::COMBAT_SETTINGS(QV::ECombatMode::QUICK_MATCH)->Name, "Medium");
  // Only the record changes between the two requests, so a choice remembered from the first would
  // still say "Medium".
  Played(2, 0, std::nullopt);
  EXPECT_EQ(QV::Configs::COMBAT_SETTINGS(QV::ECombatMode::QUICK_MATCH)->Name, "Easy");
  // A mode without settings answers null and does not borrow those of another mode.
  EXPECT_EQ(QV::Configs::COMBAT_SETTINGS(QV::ECombatMode::TBA), nullptr);
}

}  // namespace
