/*
 * Keeps the time to the week's end as a count of seconds. Start reads the clock and sets the
 * count, a routine lowers it once a second, OnDisable stops the routine and OnEnable starts a new
 * one from what is left.
 */
#include "game/lobby/modes/UIEventsButton.h"

#include <cmath>

#include "engine/time/Clock.h"
#include "engine/ui/Text.h"
#include "framework/locale/Locale.h"
#include "framework/utils/TimerFormat.h"

namespace Davud {

double UIEventsButton::SecondsToWeekEnd(const engine::DateTime& Now) {
  const int today = static_cast<int>(Now.DayOfWeek());
  // Sunday counts a whole week ahead: the week that ends is the one that has just begun.
  const int daysAhead = 7 - today;
  // On Wednesday (3) at 18:00 daysAhead is 4, so the end is 78 hours away: 280800 seconds.
  const engine::DateTime end = Now.Date().AddDays(static_cast<double>(daysAhead));
  return std::round((end - Now).TotalSeconds());
}

engine::DateTime UIEventsButton::StartOfWeek(const engine::DateTime& Date, engine::DayOfWeek Day) {
  // Adding 7 keeps the remainder from going negative: Friday (5) to Monday (1) gives 3, the same
  // weekday 0.
  const int ahead = (static_cast<int>(Day) - static_cast<int>(Date.DayOfWeek()) + 7) % 7;
  return Date.Date().AddDays(static_cast<double>(ahead));
}

void UIEventsButton::Start() {
  bStarted = true;
  Seconds = SecondsToWeekEnd(engine::WallClock::UtcNow());
  EndsIn = HBPlugin::Locale::GetText("SID_ENDS_IN");
  if (Seconds > 0.0) StartCountdown();
}

void UIEventsButton::OnEnable() {
  // Before Start has run there is no count to resume.
  if (bStarted && Seconds > 0.0) StartCountdown();
}

void UIEventsButton::OnDisable() {
  StopRoutine(countdown_);
  bCounting = false;
}

void UIEventsButton::StartCountdown() {
  StopRoutine(countdown_);
  // Set before the routine starts, so that one ending at once can still leave it false.
  bCounting = true;
  countdown_ = StartRoutine(Countdown());
  if (!countdown_) bCounting = false;
}

engine::Routine UIEventsButton::Countdown() {
  while (Seconds > 0.0) {
    if (engine::Text* text = TimerText.Get()) text->SetText(EndsIn + HBPlugin::TimerFormat::ShortTime(Seconds));
    co_await engine::WaitSeconds{1.0f};
    Seconds -= 1.0;
  }
  bCounting = false;
}

}  // namespace Davud
