#pragma once
// What the notification manager needs of a device's local notifications.

#include <memory>

#include "engine/core/Event.h"
#include "game/core/notifications/IGameNotification.h"

namespace Notifications {

class IGameNotificationsPlatform {
 public:
  virtual ~IGameNotificationsPlatform() = default;

  /// A notification arrived while the application runs.
  engine::Event<const IGameNotification&> NotificationReceived;

  /// A new, empty notification of this platform's form.
  virtual std::unique_ptr<IGameNotification> CreateNotification() = 0;
  /// Schedules it (with its id, or with one the device chooses and writes back).
  virtual void ScheduleNotification(IGameNotification& notification) = 0;
  virtual void CancelNotification(int id) = 0;
  virtual void DismissNotification(int id) = 0;
  virtual void CancelAllScheduledNotifications() = 0;
  virtual void DismissAllDisplayedNotifications() = 0;
  /// The application came back to the foreground / went to the background.
  virtual void OnForeground() = 0;
  virtual void OnBackground() = 0;
};

}  // namespace Notifications
