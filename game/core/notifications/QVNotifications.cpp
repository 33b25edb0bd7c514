/*
 * Plans the reminders from the state of the loot boxes and tasks at the moment the player leaves,
 * and withdraws them by id on return. ChestNotifications only reads the slots and builds a list;
 * ScheduleChestNotifications gives the entries their ids and passes them to CreateAndSchedule.
 * Init has to come first, since box and task reminders are left out until Initialized is set.
 */
#include "game/core/notifications/QVNotifications.h"

#include <climits>
#include <cstdint>
#include <map>
#include <utility>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/platform/Notifications.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "framework/locale/Locale.h"
#include "game/core/notifications/NotificationText.h"

namespace Notifications {

using engine::DateTime;
using HBPlugin::FLootBox;
using HBPlugin::Locale;

void QVNotifications::Init() {
  if (Day < 2) Day = 2;
  engine::Prefs::SetInt(kDayStreakPref, Day);
  std::vector<std::string> texts;
  // Day + 1 in 64 bits: an editor value at the top of int's range must not overflow.
  texts.push_back(Formatted("SID_NOTIF_DAY1_T", {std::to_string(Day), std::to_string(int64_t{Day} + 1)}));
  // The base class picks texts by position, so these keys must stay in title and body pairs, with
  // the eight-hour pair last.
  for (const char* key :
       {"SID_NOTIF_DAY1_D", "SID_NOTIF_DAY2_T", "SID_NOTIF_DAY2_D", "SID_NOTIF_DAY3_T", "SID_NOTIF_DAY3_D",
        "SID_NOTIF_DAY7_T", "SID_NOTIF_DAY7_D", "SID_NOTIF_8HOURS_T", "SID_NOTIF_8HOURS_D"}) {
    texts.push_back(Locale::GetText(key));
  }
  Initialize(kChannelId, std::move(texts));
}

// Format reports one problem at most, so a text with several slips logs just the first.
std::string QVNotifications::Formatted(const std::string& key, const std::vector<std::string>& args) const {
  std::string problem;
  std::string text = NotificationText::Format(Locale::GetText(key), args, &problem);
  if (!problem.empty()) {
    engine::Log::Warning("The text of " + key + " cannot be filled (" + problem + "); it is shown as written", this);
  }
  return text;
}

// Split gives at least one part, so the range is never empty. The index needs Range to leave out
// its upper bound: "a|b|c" has count 3 and indexes 0 to 2.
std::string QVNotifications::AnyPart(const std::string& key) {
  const std::vector<std::string> parts = NotificationText::Split(Locale::GetText(key), '|');
  const int count = parts.size() > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(parts.size());
  return parts[static_cast<size_t>(engine::Random::Range(0, count))];
}

std::vector<QVNotifications::BoxReminderId> QVNotifications::ShippedBoxReminderIds() {
  return {{"SUPPLY_Box", 6}, {"CommonBox", 7}, {"RareBox", 9}, {"EpicBox", 10}, {"LegendaryBox", 11}};
}

// The first matching entry wins if a UID is listed twice.
int QVNotifications::BoxNotificationId(std::string_view uid) const {
  for (const BoxReminderId& box : BoxReminderIds) {
    if (box.UID == uid) return box.Id;
  }
  return kReadyBoxesId;
}

DateTime QVNotifications::TasksReminderTime(DateTime created) {
  const bool createdToday = engine::NotificationDeliveryUtc(created).Date() == engine::WallClock::UtcNow().Date();
  DateTime at = DayAtHour(createdToday ? 1 : 0, kTasksHour);
  // One added day is enough, because the earliest candidate is 10:00 today. For tasks made
  // yesterday, leaving at 08:00 gives 10:00 today and leaving at 15:00 gives 10:00 tomorrow.
  if (at <= engine::WallClock::LocalNow()) at = at.AddDays(1);
  return at;
}

std::vector<ChestNotification> QVNotifications::ChestNotifications() const {
  std::vector<ChestNotification> reminders;
  if (!LBController || !Initialized) return reminders;
  const DateTime now = engine::WallClock::UtcNow();
  const engine::TimeSpan localOffset = engine::WallClock::LocalOffset();
  std::map<int, size_t> byId;  // reminder index of each id, so the earliest box keeps it
  bool anyReady = false;
  for (const std::optional<FLootBox>& slot : LBController->PlayerBoxes.Slots) {
    if (HBPlugin::FLootBoxStore::IsFree(slot)) continue;
    const FLootBox& box = *slot;
    if (box.State == FLootBox::EState::READY_TO_OPEN) {
      anyReady = true;
      continue;
    }
    // Without a time label there is no start to count from, so such a box gets no reminder.
    if (box.State != FLootBox::EState::OPENING || !box.HasTimeLabel()) continue;
    // MaxAmount is used as the opening time in seconds: a label of 12:00 UTC with 3600 finishes at
    // 13:00 UTC.
    const DateTime finish =
        engine::NotificationDeliveryUtc(box.TimeLabel).AddSeconds(static_cast<double>(box.OpenConditions.MaxAmount));
    if (finish <= now) {
      anyReady = true;
      continue;
    }
    ChestNotification reminder;
    reminder.UID = box.UID;
    // The finish is compared in UTC but delivered in local time; the offset is read once so that
    // all reminders of a pass share it.
    reminder.DT = finish.ToLocalTime(localOffset);
    reminder.Title = Formatted("SID_NOTIF_CHEST_T", {NotificationText::ToUpper(Locale::GetText(box.NameKey()))});
    reminder.Body = AnyPart("SID_NOTIF_CHEST_D");
    const int id = BoxNotificationId(box.UID);
    // The key is the id, not the UID, so two different boxes without an entry compete for
    // kReadyBoxesId too. If the first finishes at 14:00 and the second at 13:00, the second takes
    // over the first one's place in the list.
    if (const auto known = byId.find(id); known != byId.end()) {
      if (reminder.DT < reminders[known->second].DT) reminders[known->second] = std::move(reminder);
      continue;
    }
    byId[id] = reminders.size();
    reminders.push_back(std::move(reminder));
  }
  // One reminder stands for all the ready boxes. Its UID stays empty, which is how
  // ScheduleChestNotifications recognises it.
  if (anyReady) {
    ChestNotification ready;
    ready.DT = engine::WallClock::LocalNow().AddHours(1);
    ready.Title = Locale::GetText("SID_NOTIF_CHEST_ANY_T");
    ready.Body = AnyPart("SID_NOTIF_CHEST_ANY_D");
    reminders.push_back(std::move(ready));
  }
  return reminders;
}

void QVNotifications::ScheduleChestNotifications() {
  for (const ChestNotification& reminder : ChestNotifications()) {
    CreateAndSchedule(reminder.UID.empty() ? kReadyBoxesId : BoxNotificationId(reminder.UID), reminder.Title,
                      reminder.Body, reminder.DT);
  }
}

void QVNotifications::ScheduleTasksNotification() {
  if (!Initialized || !TMaster || !TMaster->SaveData) return;
  CreateAndSchedule(kTasksId, Locale::GetText("SID_NOTIF_TASKS_T"), Locale::GetText("SID_NOTIF_TASKS_D"),
                    TasksReminderTime(TMaster->SaveData->Created));
}

void QVNotifications::OnBackgrounding() {
  GameNotificationsManager::OnBackgrounding();
  ScheduleChestNotifications();
  ScheduleTasksNotification();
}

void QVNotifications::OnForegrounding() {
  if (Initialized) {
    // The whole range is cancelled, whatever BoxReminderIds holds now, so ids given there must
    // stay inside it to be withdrawn on return.
    for (int id = kFirstBoxId; id <= kReadyBoxesId; ++id) CancelNotification(id);
    CancelNotification(kTasksId);
  }
  GameNotificationsManager::OnForegrounding();
}

// Schedules real notifications, by the same path as leaving the application.
void QVNotifications::Test() {
  OnBackgrounding();
  engine::Log::Info("Day = " + std::to_string(Day), this);
}

}  // namespace Notifications
