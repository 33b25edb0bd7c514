#pragma once
// One local notification as the notification manager builds it. Made by the platform
// (IGameNotificationsPlatform::CreateNotification), filled by the caller, then scheduled.

#include <optional>
#include <string>

#include "engine/time/DateTime.h"

namespace Notifications {

class IGameNotification {
 public:
  virtual ~IGameNotification() = default;

  /// Absent: the platform chooses one when scheduling and writes it back here.
  std::optional<int> Id;
  std::string Title;
  std::string Body;
  std::string Subtitle;
  std::string Group;
  std::optional<int> BadgeNumber;
  /// When to deliver (a Local value is local time); absent: at once.
  std::optional<engine::DateTime> DeliveryTime;
  std::string SmallIcon;
  std::string LargeIcon;

  /// Whether a platform has scheduled it.
  bool Scheduled() const { return scheduled_; }

 protected:
  IGameNotification() = default;
  IGameNotification(const IGameNotification&) = default;
  IGameNotification& operator=(const IGameNotification&) = default;

 private:
  friend class AndroidNotificationsPlatform;
  bool scheduled_ = false;
};

}  // namespace Notifications
