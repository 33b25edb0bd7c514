#pragma once
// The game's notification schedule. When the application goes to the background it schedules
// the retention series (ids 1 to 5, see GameNotificationsManager), a reminder for every loot box
// that is opening (ids 6 to 11 by box as BoxReminderIds says, 12 for any other box), one for
// boxes ready to open (12)
// and one for the daily tasks (13); when it comes back every one of the thirteen is cancelled.
// All texts are locale keys; every notification goes to the channel "quorvelkeep".
//
// The loot-box slots and the task record come from the application instance, which sets
// LBController and TMaster and calls Init once the locale is ready. Without them the box and
// task reminders are left out.
//
// Two rules keep reminders from arriving as the player leaves, where a delivery time had
// already passed: a box still marked as opening whose time is up counts as ready (reminder 12,
// an hour from now), and a tasks reminder whose 10:00 has passed moves to 10:00 of the next day.
// Of several opening boxes with the same UID, the reminder is for the one that finishes first.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/time/DateTime.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/tasks/ATaskMaster.h"
#include "game/core/notifications/BoxReminderId.h"
#include "game/core/notifications/ChestNotification.h"
#include "game/core/notifications/GameNotificationsManager.h"

namespace Notifications {

class QVNotifications : public GameNotificationsManager {
 public:
  static constexpr const char* kChannelId = "quorvelkeep";
  /// The preference that receives Day.
  static constexpr const char* kDayStreakPref = "DSTREAK";
  /// The opening-box reminders' own ids lie in [kFirstBoxId, kLastBoxId].
  static constexpr int kFirstBoxId = 6;
  static constexpr int kLastBoxId = 11;
  static constexpr int kReadyBoxesId = 12;
  static constexpr int kTasksId = 13;
  static constexpr int kTasksHour = 10;

  /// The day number in the first retention title; raised to 2 when below 2.
  int Day = 2;
  using BoxReminderId = ::Notifications::BoxReminderId;
  /// One id per box of the loot-box catalogue (an editor value; the default matches the shipped
  /// catalogue, which the content check holds it to). A box without an entry reminds under
  /// kReadyBoxesId, shared with every other such box and the ready-boxes reminder.
  std::vector<BoxReminderId> BoxReminderIds = ShippedBoxReminderIds();
  /// The player's loot-box slots (set by the application instance).
  engine::Ref<HBPlugin::LootBoxController> LBController;
  /// The daily tasks (set by the application instance).
  engine::Ref<HBPlugin::ATaskMaster> TMaster;

  /// Raises Day to at least 2 and stores it under "DSTREAK", builds the ten retention texts
  /// (the first formatted with Day and Day + 1) and initialises with the channel "quorvelkeep".
  void Init();
  /// Ids 6 to 13 cancelled (when initialised), then the base's foreground work.
  void OnForegrounding() override;
  /// The retention series, the box reminders, the tasks reminder.
  void OnBackgrounding() override;
  /// OnBackgrounding and a log line "Day = " + Day; not called by the game.
  void Test();

  /// The box catalogue the shipped reminder ids are keyed to.
  static constexpr const char* kShippedBoxCatalogueAddress = "config/economy/LootBoxes";
  /// By kind of box: 6 "SUPPLY_Box", 7 "CommonBox", 9 "RareBox", 10 "EpicBox", 11 "LegendaryBox"
  /// (8 stays the uncommon box's, which the catalogue does not ship).
  static std::vector<BoxReminderId> ShippedBoxReminderIds();
  /// The id BoxReminderIds gives the UID (exact letter case); kReadyBoxesId for any other UID.
  int BoxNotificationId(std::string_view uid) const;
  /// 10:00 local of today, or of tomorrow when the tasks were made on today's UTC date; a time
  /// that has passed moves on a day.
  static engine::DateTime TasksReminderTime(engine::DateTime created);

  /// The reminders the loot-box slots call for now, in slot order (ready boxes last, without a
  /// UID); empty without slots or before initialisation.
  std::vector<ChestNotification> ChestNotifications() const;

 private:
  /// The key's text filled with `args`; a text whose placeholders cannot be filled is logged
  /// with its key and shown as written.
  std::string Formatted(const std::string& key, const std::vector<std::string>& args) const;
  /// One of the '|'-separated parts of the key's text, chosen uniformly.
  static std::string AnyPart(const std::string& key);
  void ScheduleChestNotifications();
  void ScheduleTasksNotification();
};

}  // namespace Notifications
