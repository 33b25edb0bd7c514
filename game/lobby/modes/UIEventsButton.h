#pragma once
// The events button's weekly countdown: "ends in" and the time left to the week's end (Sunday
// 00:00 UTC). On a Sunday the week that counts is the one just begun, so the countdown runs to the
// next Sunday rather than to a midnight already passed. It starts when the button first starts
// and again whenever it becomes visible, from the seconds left; hidden, it stops.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/time/DateTime.h"

namespace engine {
class Text;
}

namespace Davud {

class UIEventsButton : public engine::Component {
 public:
  engine::Ref<engine::Text> TimerText;
  double Seconds = 0.0;
  std::string EndsIn;

  /// Whole seconds from `Now` (UTC) to the next Sunday 00:00 UTC; a full week at Sunday midnight.
  static double SecondsToWeekEnd(const engine::DateTime& Now);
  /// The date of the next such weekday, today included.
  static engine::DateTime StartOfWeek(const engine::DateTime& Date, engine::DayOfWeek Day);

  bool IsCounting() const { return bCounting; }

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void StartCountdown();
  engine::Routine Countdown();
  engine::RoutineHandle countdown_;
  bool bStarted = false;
  bool bCounting = false;
};

}  // namespace Davud
