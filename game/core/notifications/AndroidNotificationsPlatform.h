#pragma once
// The notification platform over the engine's local-notification service
// (engine::INotifications): new notifications get the default channel, a notification goes out
// under its own id when it has one (otherwise the service's id is written back), and the
// service's deliveries are relayed as NotificationReceived. The name is the package's.

#include <memory>
#include <string>

#include "engine/platform/Notifications.h"
#include "game/core/notifications/GameNotificationChannel.h"
#include "game/core/notifications/IGameNotificationsPlatform.h"

namespace Notifications {

class AndroidNotificationsPlatform : public IGameNotificationsPlatform {
 public:
  /// `service` must not be null.
  AndroidNotificationsPlatform(std::shared_ptr<engine::INotifications> service, std::string defaultChannelId);
  /// Drops the subscription to the service.
  ~AndroidNotificationsPlatform() override;
  AndroidNotificationsPlatform(const AndroidNotificationsPlatform&) = delete;
  AndroidNotificationsPlatform& operator=(const AndroidNotificationsPlatform&) = delete;

  std::string DefaultChannelId;

  /// Registers the channel with the service.
  void RegisterChannel(const GameNotificationChannel& channel);

  std::unique_ptr<IGameNotification> CreateNotification() override;
  void ScheduleNotification(IGameNotification& notification) override;
  void CancelNotification(int id) override;
  void DismissNotification(int id) override;
  void CancelAllScheduledNotifications() override;
  void DismissAllDisplayedNotifications() override;
  /// Nothing to do on this platform.
  void OnForeground() override {}
  void OnBackground() override {}

  const std::shared_ptr<engine::INotifications>& Service() const { return service_; }

 private:
  void OnServiceNotification(const engine::LocalNotification& notification);

  std::shared_ptr<engine::INotifications> service_;
};

}  // namespace Notifications
