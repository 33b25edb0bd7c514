/*
 * Translates notifications between the game's form and the engine service's form, in both
 * directions. Outgoing ones are copied field by field in ScheduleNotification, incoming ones in
 * OnServiceNotification, which then raises them to the game's listeners. A field added to the
 * notification has to be copied in both places, or it is silently lost on one of the two paths.
 * The subscription made in the constructor lasts as long as the object.
 */
#include "game/core/notifications/AndroidNotificationsPlatform.h"

#include <utility>

#include "game/core/notifications/AndroidGameNotification.h"

namespace Notifications {

AndroidNotificationsPlatform::AndroidNotificationsPlatform(std::shared_ptr<engine::INotifications> service,
                                                           std::string defaultChannelId)
    : DefaultChannelId(std::move(defaultChannelId)), service_(std::move(service)) {
  // Goes through the member because the parameter was emptied by the move above. The service is
  // used right here, which is why it must not be null.
  service_->NotificationReceived.Add(this, &AndroidNotificationsPlatform::OnServiceNotification);
}

// The service is shared and may outlive this object; a handler left behind would be called on a
// destroyed platform.
AndroidNotificationsPlatform::~AndroidNotificationsPlatform() { service_->NotificationReceived.RemoveAll(this); }

void AndroidNotificationsPlatform::RegisterChannel(const GameNotificationChannel& channel) {
  engine::NotificationChannel deviceChannel;
  deviceChannel.Id = channel.Id;
  deviceChannel.Name = channel.Name;
  deviceChannel.Description = channel.Description;
  // The two enumerations share the device's values.
  deviceChannel.Importance = static_cast<engine::NotificationImportance>(static_cast<int>(channel.Style));
  // Passed by number too: Secret arrives as -1 and Public as 1. Renumbering either enumeration
  // would change what the device gets without a compile error.
  deviceChannel.Visibility = static_cast<engine::NotificationVisibility>(static_cast<int>(channel.Privacy));
  deviceChannel.ShowsBadge = channel.ShowsBadge;
  deviceChannel.EnableLights = channel.ShowLights;
  deviceChannel.EnableVibration = channel.Vibrates;
  deviceChannel.HighPriority = channel.HighPriority;
  service_->RegisterChannel(deviceChannel);
}

std::unique_ptr<IGameNotification> AndroidNotificationsPlatform::CreateNotification() {
  auto notification = std::make_unique<AndroidGameNotification>();
  // Copied at creation, so changing DefaultChannelId later does not move notifications that
  // already exist.
  notification->DeliveredChannel = DefaultChannelId;
  return notification;
}

void AndroidNotificationsPlatform::ScheduleNotification(IGameNotification& notification) {
  engine::LocalNotification local;
  local.Id = notification.Id;
  local.Title = notification.Title;
  local.Body = notification.Body;
  local.Subtitle = notification.Subtitle;
  local.Group = notification.Group;
  local.BadgeNumber = notification.BadgeNumber;
  local.DeliveryTime = notification.DeliveryTime;
  local.SmallIcon = notification.SmallIcon;
  local.LargeIcon = notification.LargeIcon;
  // The default holds for a notification of another type and for one whose DeliveredChannel is
  // empty; the block below overrides it otherwise.
  local.ChannelId = DefaultChannelId;
  if (const auto* android = dynamic_cast<const AndroidGameNotification*>(&notification)) {
    if (!android->DeliveredChannel.empty()) local.ChannelId = android->DeliveredChannel;
    local.Color = android->Color;
    local.RepeatInterval = android->RepeatInterval;
  }
  const int id = service_->Schedule(local);
  // The service's id is stored only where none was set, so the caller can cancel by it later. A
  // notification scheduled with id 5 keeps 5 whatever Schedule returns.
  if (!notification.Id) notification.Id = id;
  notification.scheduled_ = true;
}

void AndroidNotificationsPlatform::CancelNotification(int id) { service_->Cancel(id); }

void AndroidNotificationsPlatform::DismissNotification(int id) { service_->Dismiss(id); }

void AndroidNotificationsPlatform::CancelAllScheduledNotifications() { service_->CancelAllScheduled(); }

void AndroidNotificationsPlatform::DismissAllDisplayedNotifications() { service_->DismissAllDisplayed(); }

void AndroidNotificationsPlatform::OnServiceNotification(const engine::LocalNotification& notification) {
  // A local object that ends with this call; a handler that needs the notification afterwards has
  // to copy it.
  AndroidGameNotification received;
  received.Id = notification.Id;
  received.Title = notification.Title;
  received.Body = notification.Body;
  received.Subtitle = notification.Subtitle;
  received.Group = notification.Group;
  received.BadgeNumber = notification.BadgeNumber;
  received.DeliveryTime = notification.DeliveryTime;
  received.SmallIcon = notification.SmallIcon;
  received.LargeIcon = notification.LargeIcon;
  received.DeliveredChannel = notification.ChannelId;
  received.Color = notification.Color;
  received.RepeatInterval = notification.RepeatInterval;
  // The service has delivered it, so it must have been scheduled, even if this object did not do
  // it.
  received.scheduled_ = true;
  NotificationReceived.Raise(received);
}

}  // namespace Notifications
