#pragma once
// The local-notification service: channels, notifications scheduled under an explicit id for a
// delivery time, and cancelling (not yet delivered) or dismissing (delivered, still shown) by id.
// Scheduling an id that is already pending replaces it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/time/DateTime.h"
#include "engine/time/TimeSpan.h"

namespace engine {

/// How loudly a channel's notifications arrive (the values of the phone platform).
enum class NotificationImportance : int { None = 0, Low = 2, Default = 3, High = 4 };
/// How much of a notification a locked screen shows.
enum class NotificationVisibility : int { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
  std::string Id;
  std::string Name;
  std::string Description;
  NotificationImportance Importance = NotificationImportance::Default;
  NotificationVisibility Visibility = NotificationVisibility::Public;
  bool ShowsBadge = false;
  bool EnableLights = false;
  bool EnableVibration = false;
  /// May interrupt do-not-disturb.
  bool HighPriority = false;

  friend bool operator==(const NotificationChannel&, const NotificationChannel&) = default;

  template <class V>
  void Fields(V& v) {
    v("Id", Id);
    v("Name", Name);
    v("Description", Description);
    v("Importance", Importance);
    v("Visibility", Visibility);
    v("ShowsBadge", ShowsBadge);
    v("EnableLights", EnableLights);
    v("EnableVibration", EnableVibration);
    v("HighPriority", HighPriority);
  }
};

struct NotificationColor {
  uint8_t R = 0;
  uint8_t G = 0;
  uint8_t B = 0;
  uint8_t A = 255;

  friend bool operator==(const NotificationColor&, const NotificationColor&) = default;

  template <class V>
  void Fields(V& v) {
    v("R", R);
    v("G", G);
    v("B", B);
    v("A", A);
  }
};

struct LocalNotification {
  /// Absent: the service chooses one when scheduling.
  std::optional<int> Id;
  std::string ChannelId;
  std::string Title;
  std::string Body;
  std::string Subtitle;
  std::string Group;
  std::optional<int> BadgeNumber;
  /// When to deliver; absent means at once. A Local or Unspecified value is taken as local time
  /// and stored as UTC.
  std::optional<DateTime> DeliveryTime;
  /// Delivered again every interval after the first time; absent or not positive: once.
  std::optional<TimeSpan> RepeatInterval;
  std::string SmallIcon;
  std::string LargeIcon;
  std::optional<NotificationColor> Color;

  friend bool operator==(const LocalNotification&, const LocalNotification&) = default;

  template <class V>
  void Fields(V& v) {
    v("Id", Id);
    v("ChannelId", ChannelId);
    v("Title", Title);
    v("Body", Body);
    v("Subtitle", Subtitle);
    v("Group", Group);
    v("BadgeNumber", BadgeNumber);
    v("DeliveryTime", DeliveryTime);
    v("RepeatInterval", RepeatInterval);
    v("SmallIcon", SmallIcon);
    v("LargeIcon", LargeIcon);
    v("Color", Color);
  }
};

class INotifications {
 public:
  virtual ~INotifications() = default;

  /// A notification was delivered while the application runs.
  Event<const LocalNotification&> NotificationReceived;

  /// Registers (or updates) a channel.
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  /// Schedules the notification, replacing a pending one of the same id; returns the id used
  /// (chosen by the service when the notification has none).
  virtual int Schedule(const LocalNotification& notification) = 0;
  /// Drops a pending notification; an unknown id does nothing.
  virtual void Cancel(int id) = 0;
  /// Removes a delivered notification from view; an unknown id does nothing.
  virtual void Dismiss(int id) = 0;
  virtual void CancelAllScheduled() = 0;
  virtual void DismissAllDisplayed() = 0;
  /// The pending notifications by id, delivery times in UTC.
  virtual std::vector<LocalNotification> Scheduled() const = 0;
};

/// The desktop has no notification centre: this keeps the schedule, and once a notification's
/// time has come (checked every frame of the current world against the wall clock) it logs it
/// as an info line "Notification <id>: <title> | <body>", keeps it as displayed and raises
/// NotificationReceived.
///
/// The schedule lives in "notifications.json" in the data folder, read at the first call and
/// rewritten whole after changes (at the end of the frame, on Flush, and when the service ends):
///   {"version":1,"channels":[...],"scheduled":[{"Id":1,"ChannelId":"...","Title":"...",...}]}
/// A write goes to "notifications.json.tmp", is flushed to the disk and renamed over the file,
/// so a crash leaves the old schedule or the new one. A file that cannot be read is renamed to
/// "notifications.json.bad" with a warning and the schedule starts empty. Notifications that fell
/// due while the program was closed are delivered at the first frame. Without a data folder the
/// schedule is kept in memory only. Main thread only.
class DesktopNotifications : public INotifications {
 public:
  static constexpr const char* kFileName = "notifications.json";

  /// `folder` empty: the platform's data folder at the first call (Platform::DataFolder).
  explicit DesktopNotifications(std::filesystem::path folder = {});
  ~DesktopNotifications() override;
  DesktopNotifications(const DesktopNotifications&) = delete;
  DesktopNotifications& operator=(const DesktopNotifications&) = delete;

  void RegisterChannel(const NotificationChannel& channel) override;
  int Schedule(const LocalNotification& notification) override;
  void Cancel(int id) override;
  void Dismiss(int id) override;
  void CancelAllScheduled() override;
  void DismissAllDisplayed() override;
  std::vector<LocalNotification> Scheduled() const override;

  /// Delivers what is due now; the frame does this by itself.
  void DeliverDue();
  /// Writes the schedule now if it changed; false when the write failed (reported as a warning).
  bool Flush();

  std::vector<LocalNotification> Displayed() const;
  std::vector<NotificationChannel> Channels() const;
  /// The schedule file; empty without a data folder.
  const std::filesystem::path& File() const;

 private:
  struct Shared;

  void EnsureLoaded() const;
  void Changed();
  void Attach() const;

  std::filesystem::path folder_;
  std::shared_ptr<Shared> shared_;
};

/// Scripted service for tests: keeps what it is asked in the order asked, delivers only on
/// Deliver.
class FakeNotifications : public INotifications {
 public:
  void RegisterChannel(const NotificationChannel& channel) override;
  int Schedule(const LocalNotification& notification) override;
  void Cancel(int id) override;
  void Dismiss(int id) override;
  void CancelAllScheduled() override;
  void DismissAllDisplayed() override;
  std::vector<LocalNotification> Scheduled() const override;

  /// The pending notification of that id; null when none.
  const LocalNotification* Find(int id) const;
  /// Moves a pending notification to the displayed ones and raises NotificationReceived;
  /// false when none is pending under that id.
  bool Deliver(int id);

  const std::vector<NotificationChannel>& Channels() const { return channels_; }
  /// Every Schedule call's notification as stored (with its id), in order.
  const std::vector<LocalNotification>& ScheduleCalls() const { return scheduleCalls_; }
  /// Every id passed to Cancel, in order, known or not.
  const std::vector<int>& CancelledIds() const { return cancelled_; }
  const std::vector<int>& DismissedIds() const { return dismissed_; }
  int CancelAllCount() const { return cancelAll_; }
  int DismissAllCount() const { return dismissAll_; }
  const std::map<int, LocalNotification>& DisplayedNotifications() const { return displayed_; }
  void ClearCalls();

 private:
  std::vector<NotificationChannel> channels_;
  std::map<int, LocalNotification> pending_;
  std::map<int, LocalNotification> displayed_;
  std::vector<LocalNotification> scheduleCalls_;
  std::vector<int> cancelled_;
  std::vector<int> dismissed_;
  int cancelAll_ = 0;
  int dismissAll_ = 0;
  int nextId_ = 1;
};

/// The delivery time as a UTC instant: Utc stays, Local and Unspecified are taken as local time
/// at the wall clock's offset.
DateTime NotificationDeliveryUtc(const DateTime& deliveryTime);

}  // namespace engine
