// The events button's weekly countdown: the seconds to the week's end from every kind of day,
// Sunday included (it counts to the next Sunday rather than stopping), and the button in the
// lobby counting down on a Sunday.

#include <gtest/gtest.h>

#include <string>

#include "../LobbyTestSupport.h"
#include "engine/time/DateTime.h"
#include "engine/ui/Text.h"
#include "framework/utils/TimerFormat.h"
#include "game/lobby/modes/UIEventsButton.h"

namespace {

using engine::DateTime;
using engine::DayOfWeek;

DateTime Utc(int year, int month, int day, int hour, int minute = 0, int second = 0) {
  return DateTime::TryCreate(year, month, day, hour, minute, second, 0, engine::DateTimeKind::Utc).value();
}

constexpr double kHour = 3600.0;
constexpr double kDay = 24.0 * kHour;

struct WeekEndCase {
  const char* Label;
  DateTime Now;
  double Seconds;
};

TEST(EventsWeekEnd, SecondsToTheNextSundayMidnightFromEveryKindOfDay) {
  // 2026-12-23 is a Wednesday, 2026-12-27 a Sunday.
  const WeekEndCase cases[] = {
      {"wednesday noon", Utc(2026, 12, 23, 12), 3 * kDay + 12 * kHour},
      {"saturday last second", Utc(2026, 12, 26, 23, 59, 59), 1.0},
      {"sunday midnight counts a whole week", Utc(2026, 12, 27, 0), 7 * kDay},
      {"sunday evening counts to next sunday", Utc(2026, 12, 27, 20, 30), 6 * kDay + 3.5 * kHour},
      {"monday morning", Utc(2026, 12, 28, 6), 5 * kDay + 18 * kHour},
  };
  for (const WeekEndCase& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_DOUBLE_EQ(Davud::UIEventsButton::SecondsToWeekEnd(c.Now), c.Seconds);
  }
}

TEST(EventsWeekEnd, StartOfWeekIsTheNextSuchWeekdayTodayIncluded) {
  const DateTime wednesday = Utc(2026, 12, 23, 15);
  EXPECT_EQ(Davud::UIEventsButton::StartOfWeek(wednesday, DayOfWeek::Wednesday), Utc(2026, 12, 23, 0));
  EXPECT_EQ(Davud::UIEventsButton::StartOfWeek(wednesday, DayOfWeek::Sunday), Utc(2026, 12, 27, 0));
  EXPECT_EQ(Davud::UIEventsButton::StartOfWeek(wednesday, DayOfWeek::Tuesday), Utc(2026, 12, 29, 0));
}

class EventsButtonTest : public qvtest::LobbyFixture {};

TEST_F(EventsButtonTest, OnASundayTheLobbyButtonCountsDownToTheNextWeekEnd) {
  tw_.WallClock().SetUtcNow(Utc(2026, 12, 27, 12));
  StartGame(2);
  EnterLobby();
  engine::GameObject* object = ui_.Find(P("Hub/Bottom/EventsButton"));
  ASSERT_NE(object, nullptr);
  auto* button = object->GetComponent<Davud::UIEventsButton>();
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->IsCounting());
  EXPECT_LE(button->Seconds, 6 * kDay + 12 * kHour);
  EXPECT_GT(button->Seconds, 6 * kDay + 11 * kHour);
  // Lined up on a tick, three and a half seconds later it is three seconds less.
  const double seen = button->Seconds;
  ASSERT_TRUE(tw_.StepUntil([&] { return button->Seconds != seen; }, 120));
  const double before = button->Seconds;
  tw_.AdvanceSeconds(3.5);
  EXPECT_EQ(button->Seconds, before - 3.0);
  // The lead text is read once, when the button starts (here before the locale has finished
  // loading, so it may still be the key); the time after it follows every tick.
  EXPECT_FALSE(button->EndsIn.empty());
  EXPECT_EQ(Label("Hub/Bottom/EventsButton/Timer"), button->EndsIn + HBPlugin::TimerFormat::ShortTime(button->Seconds));
}

}  // namespace
