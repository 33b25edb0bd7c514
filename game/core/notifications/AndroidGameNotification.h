#pragma once
// The platform's form of a notification: the common fields plus the channel it is delivered on,
// its accent colour and a repeat interval. The name is the package's; it carries whatever the
// engine's notification service delivers, on any device.

#include <optional>
#include <string>

#include "engine/platform/Notifications.h"
#include "engine/time/TimeSpan.h"
#include "game/core/notifications/IGameNotification.h"

namespace Notifications {

class AndroidGameNotification : public IGameNotification {
 public:
  AndroidGameNotification() = default;
  AndroidGameNotification(const AndroidGameNotification&) = default;
  AndroidGameNotification& operator=(const AndroidGameNotification&) = default;

  /// The channel it goes to; the platform's default channel when made by the platform.
  std::string DeliveredChannel;
  std::optional<engine::NotificationColor> Color;
  std::optional<engine::TimeSpan> RepeatInterval;
};

}  // namespace Notifications
