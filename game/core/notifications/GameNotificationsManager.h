#pragma once
// The local-notification manager: wraps the device's notifications (through its platform) for
// the game's schedule. Initialised once per run; from then on the application going to the
// background runs OnBackgrounding (the game schedules) and coming back runs OnForegrounding (the
// game cancels). Before Initialize, pause and resume do nothing and every operation logs
// "Must call Initialize() first." and does nothing.
//
// Retention series: NotificationTexts holds title/body pairs; ScheduleAllNotifications schedules
// ids 1 to 4 (the next day, day 2, day 3 and day 7 at the player's usual hour) from the first
// eight texts, and id 5 (eight hours from now) from texts 9 and 10 when present.
//
// A delivery time that is not in the future is never handed to the device (the device would
// show it at once, as the player leaves); it is skipped with a warning.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/time/DateTime.h"
#include "game/core/notifications/IGameNotification.h"
#include "game/core/notifications/IGameNotificationsPlatform.h"

namespace Notifications {

class GameNotificationsManager : public engine::Component {
 public:
  static constexpr const char* kSmallIcon = "ic_stat_mail";
  static constexpr const char* kLargeIcon = "big";
  /// Texts needed for ids 1 to 4, and for id 5 as well.
  static constexpr int kRetentionTextCount = 8;
  static constexpr int kRetentionWithEightHoursTextCount = 10;

  std::unique_ptr<IGameNotificationsPlatform> Platform;
  bool Initialized = false;
  bool inForeground = false;
  /// The retention series' texts: title and body for day 1, day 2, day 3, day 7, eight hours.
  std::vector<std::string> NotificationTexts;
  /// Not used.
  std::string GameChannelString;

  /// Keeps the texts, creates the platform over engine::Platform::Notifications with the
  /// channel as its default, registers the channel ("Game Channel", "Generic notifications",
  /// popup style, no badge, lights, vibration and high priority on, public) and ends with
  /// OnForegrounding. A second call logs "NotificationsManager already initialized." and does
  /// nothing.
  void Initialize(const std::string& channelId, std::vector<std::string> texts);

  std::unique_ptr<IGameNotification> CreateNotification();
  /// Ignores a null notification or a missing platform. A notification without id gets the
  /// absolute hash of the local time written "yyMMddHHmmssffffff".
  void ScheduleNotification(IGameNotification* notification);
  void CancelNotification(int id);
  void CancelAllNotifications();
  void DismissNotification(int id);
  void DismissAllNotifications();
  /// Schedules one notification: the title, the body with its escape sequences resolved, the
  /// delivery time, the icons and the accent colour (0, 179, 2). Skipped (warning) when the time
  /// is not after now.
  void CreateAndSchedule(int id, const std::string& title, const std::string& body, engine::DateTime deliveryTime);
  /// The retention series (see the top of this file); "Cant show notifications!" and nothing when
  /// not initialised or with fewer than eight texts.
  void ScheduleAllNotifications();

  /// The platform's OnForeground, a visit counted in the visit log, then ids 5, 1, 2, 3 and 4
  /// cancelled, in this order.
  virtual void OnForegrounding();
  /// The platform's OnBackground, then the retention series.
  virtual void OnBackgrounding();

  /// Today (local midnight) plus `days` days plus `hour` hours, kind Local.
  static engine::DateTime DayAtHour(int days, int hour);

 protected:
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  /// Logs "Must call Initialize() first." when not initialised.
  bool CheckInitialized() const;
};

}  // namespace Notifications
