#pragma once
// A notification channel as the notification manager describes it; the platform maps it onto
// the device's channel.

#include <string>

namespace Notifications {

enum class NotificationStyle : int { None = 0, NoSound = 2, Default = 3, Popup = 4 };

enum class PrivacyMode : int { Secret = -1, Private = 0, Public = 1 };

struct GameNotificationChannel {
  std::string Id;
  std::string Name;
  std::string Description;
  bool ShowsBadge = false;
  bool ShowLights = false;
  bool Vibrates = false;
  bool HighPriority = false;
  NotificationStyle Style = NotificationStyle::Default;
  PrivacyMode Privacy = PrivacyMode::Public;
};

}  // namespace Notifications
