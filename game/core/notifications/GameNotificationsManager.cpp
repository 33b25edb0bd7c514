/*
 * Schedules reminders when the app goes to the background and cancels them when it comes back, so
 * they reach only a player who stays away. Each return also records the visit time, from which the
 * hour of the daily reminders is later chosen. Initialize has to come first: it takes the texts,
 * registers the channel and creates the platform that the other calls go through. Reminders use
 * the fixed ids 1 to 5, which tie scheduling to cancelling.
 */
#include "game/core/notifications/GameNotificationsManager.h"

#include <functional>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/time/Clock.h"
#include "framework/persistence/Persistence.h"
#include "game/core/notifications/AndroidGameNotification.h"
#include "game/core/notifications/AndroidNotificationsPlatform.h"
#include "game/core/notifications/GameNotificationChannel.h"
#include "game/core/notifications/NotificationText.h"

namespace Notifications {

using engine::DateTime;
using engine::Log;

void GameNotificationsManager::Initialize(const std::string& channelId, std::vector<std::string> texts) {
  // A second call changes nothing: the first texts and channel stay in use.
  if (Initialized) {
    Log::Error("NotificationsManager already initialized.", this);
    return;
  }
  NotificationTexts = std::move(texts);
  Initialized = true;
  inForeground = true;
  auto platform = std::make_unique<AndroidNotificationsPlatform>(engine::Platform::Notifications(), channelId);
  GameNotificationChannel channel;
  channel.Id = channelId;
  channel.Name = "Game Channel";
  channel.Description = "Generic notifications";
  channel.Style = NotificationStyle::Popup;
  channel.ShowsBadge = false;
  channel.ShowLights = true;
  channel.Vibrates = true;
  channel.HighPriority = true;
  channel.Privacy = PrivacyMode::Public;
  platform->RegisterChannel(channel);
  Platform = std::move(platform);
  // Comes after Platform is set, because CancelNotification does nothing without one. Starting the
  // app thus counts as a visit and clears reminders left by an earlier run.
  OnForegrounding();
}

bool GameNotificationsManager::CheckInitialized() const {
  if (Initialized) return true;
  Log::Error("Must call Initialize() first.", this);
  return false;
}

std::unique_ptr<IGameNotification> GameNotificationsManager::CreateNotification() {
  if (!CheckInitialized() || !Platform) return nullptr;
  return Platform->CreateNotification();
}

void GameNotificationsManager::ScheduleNotification(IGameNotification* notification) {
  if (!CheckInitialized() || notification == nullptr || !Platform) return;
  if (!notification->Id) {
    // A stable id of the moment, kept inside int's range without the undefined abs(INT_MIN).
    std::string stamp = engine::WallClock::LocalNow().Format("yyyyMMddHHmmssffffff");
    // Drops the century: 20 characters become 18, with 2031 starting as 31. The remainder below
    // lies between 0 and 2147483646, so the cast to int cannot overflow.
    if (stamp.size() > 2) stamp.erase(0, 2);
    notification->Id = static_cast<int>(std::hash<std::string>{}(stamp) % 2147483647u);
  }
  Platform->ScheduleNotification(*notification);
}

void GameNotificationsManager::CancelNotification(int id) {
  if (CheckInitialized() && Platform) Platform->CancelNotification(id);
}

void GameNotificationsManager::CancelAllNotifications() {
  if (CheckInitialized() && Platform) Platform->CancelAllScheduledNotifications();
}

void GameNotificationsManager::DismissNotification(int id) {
  if (CheckInitialized() && Platform) Platform->DismissNotification(id);
}

void GameNotificationsManager::DismissAllNotifications() {
  if (CheckInitialized() && Platform) Platform->DismissAllDisplayedNotifications();
}

void GameNotificationsManager::CreateAndSchedule(int id, const std::string& title, const std::string& body,
                                                 DateTime deliveryTime) {
  if (!CheckInitialized()) return;
  // Both sides are compared in UTC since deliveryTime is local. A time equal to now counts as
  // passed.
  if (engine::NotificationDeliveryUtc(deliveryTime) <= engine::WallClock::UtcNow()) {
    Log::Warning("Notification " + std::to_string(id) + " is not scheduled: its time " + deliveryTime.ToIsoString() +
                     " has passed",
                 this);
    return;
  }
  std::unique_ptr<IGameNotification> notification = CreateNotification();
  if (!notification) return;
  // Set here so that ScheduleNotification does not make up an id; OnForegrounding can cancel only
  // ids it knows.
  notification->Id = id;
  notification->Title = title;
  // Only the body is unescaped; the title is used as given.
  notification->Body = NotificationText::Unescape(body);
  notification->DeliveryTime = deliveryTime;
  notification->SmallIcon = kSmallIcon;
  notification->LargeIcon = kLargeIcon;
  // The colour exists only on this type, so another platform's notification would go out without
  // it.
  if (auto* android = dynamic_cast<AndroidGameNotification*>(notification.get())) {
    android->Color = engine::NotificationColor{0, 179, 2, 255};
  }
  ScheduleNotification(notification.get());
}

DateTime GameNotificationsManager::DayAtHour(int days, int hour) {
  // Days 1 and hour 18 give tomorrow at 18:00, whatever the time is now.
  return engine::WallClock::Today().AddDays(days).AddHours(hour);
}

void GameNotificationsManager::ScheduleAllNotifications() {
  // Texts come as title and body pairs. The four reminders below read t[0] to t[7], so
  // kRetentionTextCount must not drop below 8.
  if (!Initialized || NotificationTexts.size() < static_cast<size_t>(kRetentionTextCount)) {
    Log::Warning("Cant show notifications!", this);
    return;
  }
  const int hour = HBPlugin::Persistence::GetMostVisitedTime();
  const std::vector<std::string>& t = NotificationTexts;
  CreateAndSchedule(1, t[0], t[1], DayAtHour(1, hour));
  CreateAndSchedule(2, t[2], t[3], DayAtHour(2, hour));
  CreateAndSchedule(3, t[4], t[5], DayAtHour(3, hour));
  // The fourth reminder is a week out, not four days: leaving on a Monday gives Tuesday,
  // Wednesday, Thursday and the next Monday.
  CreateAndSchedule(4, t[6], t[7], DayAtHour(7, hour));
  if (t.size() >= static_cast<size_t>(kRetentionWithEightHoursTextCount)) {
    // Counted from the moment of leaving, not from the favourite hour: leaving at 14:00 gives
    // 22:00. It reads t[8] and t[9], so its text count must be at least 10.
    CreateAndSchedule(5, t[8], t[9], engine::WallClock::LocalNow().AddHours(8));
  }
}

void GameNotificationsManager::OnForegrounding() {
  if (Platform) Platform->OnForeground();
  HBPlugin::Persistence::AddVisitedTime(engine::WallClock::LocalNow());
  // Must list every id that ScheduleAllNotifications uses; a reminder missing here would still
  // appear to a player who has already returned.
  for (const int id : {5, 1, 2, 3, 4}) CancelNotification(id);
}

void GameNotificationsManager::OnBackgrounding() {
  if (Platform) Platform->OnBackground();
  ScheduleAllNotifications();
}

void GameNotificationsManager::OnApplicationPause(bool paused) {
  // A pause reported before Initialize is ignored, so it neither records a visit nor logs the
  // missing-text warning.
  if (!Platform || !Initialized) return;
  inForeground = !paused;
  if (paused) {
    OnBackgrounding();
  } else {
    OnForegrounding();
  }
}

void GameNotificationsManager::OnDestroy() {
  // Destroying the platform also ends its subscription to the service. Initialized stays true, so
  // later calls pass that check and stop at the null Platform instead.
  Platform.reset();
  inForeground = false;
}

}  // namespace Notifications
