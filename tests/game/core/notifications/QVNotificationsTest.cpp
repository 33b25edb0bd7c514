/*
 * Drives the notification manager against a fake device service and a clock the tests set, then
 * reads back what was scheduled or cancelled. A typical test prepares preferences, locale, boxes
 * or tasks, calls Init, and sends an application pause, which makes the manager build its
 * schedule; resuming cancels it. Inputs have to be in place before Init or the pause that reads
 * them. The ids carry meaning: 1 to 5 are the retention series, 6 to 12 boxes and 13 the tasks.
 * The platform service is global, so the fixture installs it before each test and removes it
 * afterwards.
 */
#include "game/core/notifications/QVNotifications.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "framework/locale/Locale.h"
#include "framework/lootbox/LootBoxConfigSO.h"
#include "framework/lootbox/LootBoxController.h"
#include "framework/tasks/ATaskMaster.h"
#include "framework/utils/TimerFormat.h"
#include "game/core/notifications/NotificationText.h"
#include "support/TestWorld.h"

namespace Notifications {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::LocalNotification;
using engine::TimeSpan;
using HBPlugin::FLootBox;

// The result of TryCreate is dereferenced unchecked, so only valid calendar dates may be passed.
// The same goes for Local below.
DateTime Utc(int year, int month, int day, int hour, int minute = 0) {
  return *DateTime::TryCreate(year, month, day, hour, minute, 0, 0, DateTimeKind::Utc);
}
DateTime Local(int year, int month, int day, int hour, int minute = 0) {
  return *DateTime::TryCreate(year, month, day, hour, minute, 0, 0, DateTimeKind::Local);
}

// Keeps the order of the list, and a notification without an id shows up as -1 so that a
// comparison still reveals it.
std::vector<int> Ids(const std::vector<LocalNotification>& list) {
  std::vector<int> ids;
  for (const LocalNotification& n : list) ids.push_back(n.Id.value_or(-1));
  return ids;
}

// The player is at +03:00, and it is 12:00 there (09:00 UTC) on Sunday 10 March 2024.
class QVNotificationsTest : public ::testing::Test {
 protected:
  // The fake must be in place before a test calls Init, because Init already registers the channel
  // and cancels through the platform service.
  void SetUp() override {
    engine::Platform::SetNotifications(service);
    world.WallClock().SetLocalOffset(TimeSpan::FromHours(3));
    world.WallClock().SetUtcNow(Utc(2024, 3, 10, 9));
  }
  // Both calls undo static state that outlives the fixture's world and would otherwise carry over
  // into the next test.
  void TearDown() override {
    engine::Platform::SetNotifications(nullptr);
    HBPlugin::TimerFormat::ResetTimePostfixes();
  }

  // Day is set between creation and Init, since Init validates it, stores it and writes it into
  // the first title. The default of 2 is also the lowest value Init keeps.
  QVNotifications* Make(int day = 2) {
    engine::GameObject* app = engine::GameObject::Create("QVGameInstance");
    QVNotifications* notifications = app->AddComponent<QVNotifications>();
    notifications->Day = day;
    return notifications;
  }

  // The shipped English table, as the application has it when the schedule starts.
  void UseEnglish(const std::filesystem::path& root = QV_SOURCE_ASSETS_DIR) {
    // Call this before Init, which fills the texts from the locale. Without a locale the tests see
    // the bare SIDs as titles and bodies.
    engine::AssetRegistry::Of(world.World()).SetRoot(root);
    engine::Prefs::SetInt("Lang", 0);
    HBPlugin::Locale* locale = engine::GameObject::Create("Locale")->AddComponent<HBPlugin::Locale>();
    locale->Init();
    // The locale loads over several frames, and its instance pointer stays null until it is ready.
    ASSERT_TRUE(world.StepUntil([] { return HBPlugin::Locale::I() != nullptr; }, 600));
  }

  // Visits counted mostly at 19:00 local, so the retention series comes at 19:00.
  static void VisitedMostlyAt19() {
    // Writes 24 comma-separated counts, with the hour as the index: 5 at position 19 and 0
    // elsewhere. This start's own visit at 12:00 adds to hour 12, but 5 still outweighs it. The
    // preference must be written before Init.
    std::string counts;
    for (int hour = 0; hour < 24; ++hour) counts += (hour ? "," : "") + std::to_string(hour == 19 ? 5 : 0);
    engine::Prefs::SetString("VisitedTime", R"({"visitedTimes":[)" + counts + "]}");
  }

  HBPlugin::LootBoxController* Boxes(const std::vector<FLootBox>& boxes) {
    auto* controller = engine::GameObject::Create("Boxes")->AddComponent<HBPlugin::LootBoxController>();
    for (const FLootBox& box : boxes) controller->PlayerBoxes.Slots.emplace_back(box);
    // The empty slot at the end makes every test that uses boxes also cover skipping a slot
    // without a box.
    controller->PlayerBoxes.Slots.emplace_back(std::nullopt);  // a free slot
    return controller;
  }

  // A box finishes at started plus neededSeconds. Started an hour ago with 3 * 3600 seconds
  // needed, it is ready two hours from now.
  static FLootBox Box(std::string uid, FLootBox::EState state, DateTime started, int neededSeconds) {
    FLootBox box;
    box.UID = std::move(uid);
    box.State = state;
    box.TimeLabel = started;
    box.OpenConditions = HBPlugin::Item("LootBox", box.UID, 0, neededSeconds);
    return box;
  }

  // A pause of true stands for leaving the application and triggers the schedule; false stands for
  // returning and cancels it.
  void GoToBackground() { world.World().SendApplicationPause(true); }
  void ComeBack() { world.World().SendApplicationPause(false); }

  qvtest::TestWorld world;
  std::shared_ptr<engine::FakeNotifications> service = std::make_shared<engine::FakeNotifications>();
};

TEST_F(QVNotificationsTest, InitRegistersTheChannelAndClearsWhateverWasLeft) {
  Make()->Init();
  ASSERT_EQ(service->Channels().size(), 1u);
  const engine::NotificationChannel& channel = service->Channels()[0];
  EXPECT_EQ(channel.Id, "quorvelkeep");
  EXPECT_EQ(channel.Name, "Game Channel");
  EXPECT_EQ(channel.Description, "Generic notifications");
  EXPECT_EQ(channel.Importance, engine::NotificationImportance::High) << "the popup style";
  EXPECT_EQ(channel.Visibility, engine::NotificationVisibility::Public);
  EXPECT_FALSE(channel.ShowsBadge);
  EXPECT_TRUE(channel.EnableLights);
  EXPECT_TRUE(channel.EnableVibration);
  EXPECT_TRUE(channel.HighPriority);
  // Init cancels every id the manager uses, whether or not it was scheduled: the boxes and tasks
  // first, then the 8-hour reminder, then the daily ones. The order is part of the comparison.
  EXPECT_EQ(service->CancelledIds(), (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 5, 1, 2, 3, 4}));
}

TEST_F(QVNotificationsTest, TheRetentionSeriesComesAtTheUsualHour) {
  VisitedMostlyAt19();
  Make()->Init();
  GoToBackground();
  const std::vector<LocalNotification> scheduled = service->Scheduled();
  // With no box controller and no task master set, only the retention series remains. This also
  // fixes that index i below holds id i + 1, which the expected table relies on.
  ASSERT_EQ(Ids(scheduled), (std::vector<int>{1, 2, 3, 4, 5}));
  const struct {
    std::string title;
    std::string body;
    DateTime at;
  } expected[] = {
      {"SID_NOTIF_DAY1_T", "SID_NOTIF_DAY1_D", Local(2024, 3, 11, 19)},
      {"SID_NOTIF_DAY2_T", "SID_NOTIF_DAY2_D", Local(2024, 3, 12, 19)},
      {"SID_NOTIF_DAY3_T", "SID_NOTIF_DAY3_D", Local(2024, 3, 13, 19)},
      {"SID_NOTIF_DAY7_T", "SID_NOTIF_DAY7_D", Local(2024, 3, 17, 19)},
      {"SID_NOTIF_8HOURS_T", "SID_NOTIF_8HOURS_D", Local(2024, 3, 10, 20)},
  };
  // The first four fall 1, 2, 3 and 7 days after 10 March at 19:00. The fifth ignores the usual
  // hour: it comes 8 hours after leaving at 12:00, so at 20:00 the same day.
  for (size_t i = 0; i < scheduled.size(); ++i) {
    const LocalNotification& n = scheduled[i];
    EXPECT_EQ(n.Title, expected[i].title) << "id " << i + 1;
    EXPECT_EQ(n.Body, expected[i].body) << "id " << i + 1;
    ASSERT_TRUE(n.DeliveryTime);
    // Both sides are converted to UTC first, so the moment is compared and not the way it is
    // written: 19:00 at +03:00 is 16:00 UTC.
    EXPECT_EQ(engine::NotificationDeliveryUtc(*n.DeliveryTime), engine::NotificationDeliveryUtc(expected[i].at))
        << "id " << i + 1;
    EXPECT_EQ(n.ChannelId, "quorvelkeep");
    EXPECT_EQ(n.SmallIcon, "ic_stat_mail");
    EXPECT_EQ(n.LargeIcon, "big");
    EXPECT_EQ(n.Color, (engine::NotificationColor{0, 179, 2, 255}));
  }
}

TEST_F(QVNotificationsTest, WithoutAnyEarlierVisitTheSeriesComesAtTheHourOfThisOne) {
  // No earlier counts are stored, so the single visit recorded by Init decides the hour.
  Make()->Init();  // the visit of this start is at 12:00 local
  GoToBackground();
  ASSERT_NE(service->Find(1), nullptr);
  EXPECT_EQ(engine::NotificationDeliveryUtc(*service->Find(1)->DeliveryTime),
            engine::NotificationDeliveryUtc(Local(2024, 3, 11, 12)));
}

TEST_F(QVNotificationsTest, TheFirstTitleCarriesTheDayStreak) {
  UseEnglish();
  // Values below 2 are raised to 2, so 0 and -40 give the same title. The last row has the largest
  // int as its day: the next day, 2147483648, no longer fits an int and must not turn negative.
  const struct {
    int day;
    int stored;
    std::string title;
  } cases[] = {
      {0, 2, "Day 2 in the Keep! Come back for day 3"},
      {-40, 2, "Day 2 in the Keep! Come back for day 3"},
      {5, 5, "Day 5 in the Keep! Come back for day 6"},
      {2147483647, 2147483647, "Day 2147483647 in the Keep! Come back for day 2147483648"},
  };
  for (const auto& c : cases) {
    QVNotifications* notifications = Make(c.day);
    notifications->Init();
    EXPECT_EQ(notifications->Day, c.stored);
    // The corrected day is also saved, so the preference has to match the field and not the value
    // passed in.
    EXPECT_EQ(engine::Prefs::GetInt("DSTREAK", 0), c.stored);
    ASSERT_FALSE(notifications->NotificationTexts.empty());
    EXPECT_EQ(notifications->NotificationTexts[0], c.title);
    // Removes this row's manager at once, so that the next row starts with a single one in the
    // world.
    engine::DestroyImmediate(&notifications->Owner());
  }
}

TEST_F(QVNotificationsTest, BoxRemindersByUidAndFinishingTime) {
  UseEnglish();
  const DateTime now = world.WallClock().UtcNow();
  QVNotifications* notifications = Make();
  // The two CommonBox entries share one UID and so one id: they finish in 2 and 5 hours, and the
  // earlier one must win. The idle box is not being opened and gets no reminder.
  notifications->LBController = Boxes({
      Box("CommonBox", FLootBox::EState::OPENING, now.AddHours(-1), 3 * 3600),
      Box("RareBox", FLootBox::EState::OPENING, now, 8 * 3600),
      Box("CommonBox", FLootBox::EState::OPENING, now, 5 * 3600),  // finishes later than the first
      Box("EpicBox", FLootBox::EState::IDLE, now, 60),
  });
  notifications->Init();
  GoToBackground();

  // The five retention ids come first, then 7 for the CommonBox and 9 for the RareBox, so each box
  // type has a fixed id.
  ASSERT_EQ(Ids(service->Scheduled()), (std::vector<int>{1, 2, 3, 4, 5, 7, 9}));
  const LocalNotification* common = service->Find(7);
  const LocalNotification* rare = service->Find(9);
  EXPECT_EQ(engine::NotificationDeliveryUtc(*common->DeliveryTime), now.AddHours(2));
  EXPECT_EQ(engine::NotificationDeliveryUtc(*rare->DeliveryTime), now.AddHours(8));
  // The delivery time is handed over as local time although the box's own times are in UTC.
  EXPECT_EQ(common->DeliveryTime->Kind(), DateTimeKind::Local);
  // The name inside the title is upper-cased after translation, from Common chest to COMMON CHEST,
  // while the rest keeps its case.
  EXPECT_EQ(common->Title, "COMMON CHEST: ready to open!");
  EXPECT_EQ(rare->Title, "RARE CHEST: ready to open!");
  // The locale entry holds several bodies separated by bars and one of them is picked, so the test
  // accepts any of the three and does not depend on the choice.
  const std::vector<std::string> bodies = NotificationText::Split(HBPlugin::Locale::GetText("SID_NOTIF_CHEST_D"), '|');
  ASSERT_EQ(bodies.size(), 3u);
  EXPECT_NE(std::find(bodies.begin(), bodies.end(), common->Body), bodies.end()) << common->Body;
  EXPECT_EQ(common->ChannelId, "quorvelkeep");
}

// Opens every box of the shipped catalogue at the same time. A newly shipped box whose UID has no
// id of its own would land on the shared one and fail here.
TEST_F(QVNotificationsTest, EveryShippedBoxOpeningAtOnceGetsAReminderOfItsOwn) {
  engine::AssetRegistry::Of(world.World()).SetRoot(QV_SOURCE_ASSETS_DIR);
  auto handle = engine::AssetRegistry::Of(world.World())
                    .LoadConfig<HBPlugin::LootBoxConfigSO>(QVNotifications::kShippedBoxCatalogueAddress);
  ASSERT_TRUE(world.StepUntil([&] { return handle.IsDone(); }, 100));
  ASSERT_TRUE(handle.Succeeded()) << handle.Error();
  const DateTime now = world.WallClock().UtcNow();
  std::vector<FLootBox> opening;
  for (const FLootBox& box : handle.Result()->LootBoxes) {
    // Each box needs one second more than the one before, starting at 600, so all are still
    // unfinished on leaving and no two finish together.
    opening.push_back(Box(box.UID, FLootBox::EState::OPENING, now, 600 + static_cast<int>(opening.size())));
  }
  ASSERT_GE(opening.size(), 5u);
  QVNotifications* notifications = Make();
  notifications->LBController = Boxes(opening);
  notifications->Init();
  GoToBackground();

  std::vector<int> boxIds;
  for (const LocalNotification& n : service->Scheduled()) {
    // The id is optional, and an empty one compares as less than any number, so the lower bound
    // also filters those out before the dereference.
    if (n.Id >= QVNotifications::kFirstBoxId && n.Id <= QVNotifications::kReadyBoxesId) boxIds.push_back(*n.Id);
  }
  // A device keeps one notification per id, so two boxes sharing an id would leave fewer entries
  // than there were boxes.
  EXPECT_EQ(boxIds.size(), opening.size()) << "one reminder per box: none replaced another";
  EXPECT_EQ(std::count(boxIds.begin(), boxIds.end(), QVNotifications::kReadyBoxesId), 0)
      << "no shipped box falls back to the shared id";
}

TEST_F(QVNotificationsTest, ReadyBoxesGetOneReminderAnHourFromNow) {
  const DateTime now = world.WallClock().UtcNow();
  // Id 12 serves both finished boxes and opening boxes of an unknown UID. An unknown box keeps its
  // own finishing time, 600 seconds ahead, but once any box is ready the reminder moves to an hour
  // from now. A box that started 3 hours ago and needs 1 counts as ready although its state still
  // says opening. A new box gives no reminder.
  const struct {
    const char* name;
    std::vector<FLootBox> boxes;
    std::optional<DateTime> reminder12;
  } cases[] = {
      {"a box ready to open", {Box("RareBox", FLootBox::EState::READY_TO_OPEN, now.AddDays(-1), 60)}, now.AddHours(1)},
      // Still marked opening, but its time is up: a reminder for it would arrive as the player leaves.
      {"an opening box whose time is up",
       {Box("RareBox", FLootBox::EState::OPENING, now.AddHours(-3), 3600)},
       now.AddHours(1)},
      {"a box of another UID that is opening",
       {Box("MysteryBox", FLootBox::EState::OPENING, now, 600)},
       now.AddSeconds(600)},
      {"ready boxes replace another UID's reminder",
       {Box("MysteryBox", FLootBox::EState::OPENING, now, 600),
        Box("CommonBox", FLootBox::EState::READY_TO_OPEN, now, 60)},
       now.AddHours(1)},
      {"nothing opening", {Box("RareBox", FLootBox::EState::NEW, now, 60)}, std::nullopt},
  };
  for (const auto& c : cases) {
    // Every row gets its own world and service, so no boxes or scheduled notifications carry over.
    // Objects created after this line belong to the new world, which is why the pause is sent to
    // it and not to the fixture's.
    qvtest::TestWorld caseWorld;
    caseWorld.WallClock().SetUtcNow(now);
    auto caseService = std::make_shared<engine::FakeNotifications>();
    // Replaces the fixture's service before Init runs. TearDown clears whichever one was installed
    // last.
    engine::Platform::SetNotifications(caseService);
    QVNotifications* notifications = Make();
    notifications->LBController = Boxes(c.boxes);
    notifications->Init();
    caseWorld.World().SendApplicationPause(true);
    // A missing notification is a valid result here, so the pointer is compared with the optional
    // first and read only when both are present.
    const LocalNotification* ready = caseService->Find(12);
    EXPECT_EQ(ready != nullptr, c.reminder12.has_value()) << c.name;
    if (ready != nullptr && c.reminder12) {
      EXPECT_EQ(engine::NotificationDeliveryUtc(*ready->DeliveryTime), *c.reminder12) << c.name;
    }
    // Id 9 is the RareBox's own reminder. Finding it would mean a finished box was treated as one
    // that is still opening.
    EXPECT_EQ(caseService->Find(9), nullptr) << c.name << ": a finished box gets no reminder of its own";
  }
}

TEST_F(QVNotificationsTest, TheTasksReminderComesAtTenInTheMorning) {
  // Whether the tasks are from today is decided by UTC date, but the reminder's day and hour are
  // local. In the last row 22:00 UTC on 9 March is already 01:00 on the 10th locally. The tasks
  // were made on the same UTC day, so the reminder goes to the next local day, the 11th at 10:00.
  const struct {
    const char* name;
    DateTime nowUtc;
    DateTime created;
    DateTime expected;
  } cases[] = {
      {"tasks made today (UTC): tomorrow", Utc(2024, 3, 10, 9), Utc(2024, 3, 10, 0, 30), Local(2024, 3, 11, 10)},
      {"older tasks, 10:00 still ahead: today", Utc(2024, 3, 10, 5), Utc(2024, 3, 9, 8), Local(2024, 3, 10, 10)},
      // 10:00 local has already passed: moved on a day instead of arriving at once.
      {"older tasks, 10:00 passed: tomorrow", Utc(2024, 3, 10, 9), Utc(2024, 3, 9, 8), Local(2024, 3, 11, 10)},
      {"local date ahead of the UTC one", Utc(2024, 3, 9, 22), Utc(2024, 3, 9, 1), Local(2024, 3, 11, 10)},
  };
  for (const auto& c : cases) {
    qvtest::TestWorld caseWorld;
    // The offset belongs to the world's clock, so the one set by the fixture does not apply to
    // this new world.
    caseWorld.WallClock().SetLocalOffset(TimeSpan::FromHours(3));
    caseWorld.WallClock().SetUtcNow(c.nowUtc);
    auto caseService = std::make_shared<engine::FakeNotifications>();
    engine::Platform::SetNotifications(caseService);
    QVNotifications* notifications = Make();
    auto* master = engine::GameObject::Create("Tasks")->AddComponent<HBPlugin::ATaskMaster>();
    // Only the creation time matters for the reminder; the task list itself can stay empty.
    master->SaveData = HBPlugin::FUserTasks{{}, c.created, nullptr};
    notifications->TMaster = master;
    notifications->Init();
    caseWorld.World().SendApplicationPause(true);
    const LocalNotification* tasks = caseService->Find(13);
    ASSERT_NE(tasks, nullptr) << c.name;
    EXPECT_EQ(engine::NotificationDeliveryUtc(*tasks->DeliveryTime), engine::NotificationDeliveryUtc(c.expected))
        << c.name;
    // No locale is loaded in this test, so the keys themselves come through as the text.
    EXPECT_EQ(tasks->Title, "SID_NOTIF_TASKS_T");
    EXPECT_EQ(tasks->Body, "SID_NOTIF_TASKS_D");
  }
}

TEST_F(QVNotificationsTest, ComingBackCancelsAllThirteen) {
  const DateTime now = world.WallClock().UtcNow();
  QVNotifications* notifications = Make();
  // Chosen to fill different ids: CommonBox takes 7, SUPPLY_Box takes 6, and the finished RareBox
  // goes to the shared 12 instead of its own 9. Together with the tasks and the retention series
  // that makes nine of the thirteen ids.
  notifications->LBController = Boxes({Box("CommonBox", FLootBox::EState::OPENING, now, 600),
                                       Box("SUPPLY_Box", FLootBox::EState::OPENING, now, 600),
                                       Box("RareBox", FLootBox::EState::READY_TO_OPEN, now, 60)});
  auto* master = engine::GameObject::Create("Tasks")->AddComponent<HBPlugin::ATaskMaster>();
  master->SaveData = HBPlugin::FUserTasks{{}, now, nullptr};
  notifications->TMaster = master;
  notifications->Init();
  GoToBackground();
  EXPECT_EQ(Ids(service->Scheduled()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 12, 13}));
  EXPECT_FALSE(notifications->inForeground);

  // Init has already recorded one round of cancellations. Without this reset the list below would
  // contain both rounds.
  service->ClearCalls();
  ComeBack();
  EXPECT_TRUE(service->Scheduled().empty());
  // All thirteen ids are cancelled, including the four that were not scheduled this time, so
  // leftovers from an earlier session go too.
  EXPECT_EQ(service->CancelledIds(), (std::vector<int>{6, 7, 8, 9, 10, 11, 12, 13, 5, 1, 2, 3, 4}));
  EXPECT_TRUE(notifications->inForeground);
}

// Covers every entry point before Init and the effect of calling Init twice.
TEST_F(QVNotificationsTest, BeforeInitialisationNothingHappens) {
  QVNotifications* notifications = Make();
  // Leaving and returning must stay silent without Init: no call may reach the service at all.
  GoToBackground();
  ComeBack();
  EXPECT_TRUE(service->ScheduleCalls().empty());
  EXPECT_TRUE(service->CancelledIds().empty());
  notifications->CancelNotification(1);
  // The latest possible time rules out the check for past times, so missing initialisation is the
  // only reason to refuse. Together with the cancel above, this gives the two errors expected
  // next.
  notifications->CreateAndSchedule(1, "t", "b", DateTime::MaxValue());
  EXPECT_EQ(world.Log().Count("Must call Initialize() first.", engine::LogLevel::Error), 2);
  notifications->ScheduleAllNotifications();
  EXPECT_EQ(world.Log().Count("Cant show notifications!"), 1);

  notifications->Init();
  // The second call only logs. It must not register the channel again, hence the single channel
  // below.
  notifications->Init();
  EXPECT_EQ(world.Log().Count("NotificationsManager already initialized."), 1);
  EXPECT_EQ(service->Channels().size(), 1u);
}

TEST_F(QVNotificationsTest, OneNotificationIsScheduledAsGiven) {
  QVNotifications* notifications = Make();
  notifications->Init();
  const DateTime later = world.WallClock().LocalNow().AddHours(2);
  // The doubled backslashes reach the manager as written escapes, the way they appear in a locale
  // text. It turns them into a line break, the letter for 0434 and a single backslash.
  notifications->CreateAndSchedule(40, "Title", "first line\\nsecond \\u0434\\\\", later);
  ASSERT_NE(service->Find(40), nullptr);
  EXPECT_EQ(service->Find(40)->Body, "first line\nsecond \xD0\xB4\\") << "escape sequences are resolved";
  EXPECT_EQ(service->Find(40)->Title, "Title");

  // A time that has passed is never handed over: the device would show it as the player leaves.
  notifications->CreateAndSchedule(41, "Title", "Body", world.WallClock().LocalNow().AddMinutes(-1));
  // A time equal to now counts as passed as well, so a delivery must lie strictly in the future.
  // Each of the two refusals logs one warning.
  notifications->CreateAndSchedule(42, "Title", "Body", world.WallClock().LocalNow());
  EXPECT_EQ(service->Find(41), nullptr);
  EXPECT_EQ(service->Find(42), nullptr);
  EXPECT_EQ(world.Log().Count("has passed", engine::LogLevel::Warning), 2);

  // The caller keeps ownership and passes only a pointer, so the id chosen while scheduling can be
  // read back from the same object.
  std::unique_ptr<IGameNotification> withoutId = notifications->CreateNotification();
  withoutId->Title = "no id";
  withoutId->DeliveryTime = later;
  notifications->ScheduleNotification(withoutId.get());
  ASSERT_TRUE(withoutId->Id.has_value());
  // Generated ids are never negative, which also keeps them apart from the -1 that Ids uses for a
  // missing one.
  EXPECT_GE(*withoutId->Id, 0);
  EXPECT_TRUE(withoutId->Scheduled());
  EXPECT_NE(service->Find(*withoutId->Id), nullptr);
}

TEST_F(QVNotificationsTest, ATranslatedTextWithABadPlaceholderStillShows) {
  const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / "qv-notification-texts";
  // Removes anything a run that stopped early left in the same folder, so the locale holds only
  // the text written below.
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "locale");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the locale reads it.
  std::ofstream(root / "locale" / "Locale_en.json") << R"({"LanguageCode":"en","Data":[
      {"SID":"SID_NOTIF_DAY1_T","LString":"Day {0} of {5}"},
      {"SID":"SID_NOTIF_CHEST_T","LString":"{0 is open"},
      {"SID":"SID_CommonBox","LString":"Common chest"}]})";
  UseEnglish(root);
  const DateTime now = world.WallClock().UtcNow();
  QVNotifications* notifications = Make(3);
  notifications->LBController = Boxes({Box("CommonBox", FLootBox::EState::OPENING, now, 600)});
  notifications->Init();
  GoToBackground();
  // The good placeholder is filled with day 3 and {5}, which has no argument, stays visible. One
  // bad index does not discard the whole text.
  EXPECT_EQ(notifications->NotificationTexts[0], "Day 3 of {5}");
  ASSERT_NE(service->Find(7), nullptr);
  // The brace is never closed, so nothing can be filled and the title is shown exactly as
  // translated.
  EXPECT_EQ(service->Find(7)->Title, "{0 is open");
  // Each broken text is logged by its SID, once, so a translator can find the entry.
  EXPECT_EQ(world.Log().Count("The text of SID_NOTIF_DAY1_T cannot be filled", engine::LogLevel::Warning), 1);
  EXPECT_EQ(world.Log().Count("The text of SID_NOTIF_CHEST_T cannot be filled", engine::LogLevel::Warning), 1);
  std::filesystem::remove_all(root);
}

// Follows a delivery from the device service through the manager's platform layer to a listener,
// then checks that destroying the manager ends the chain.
TEST_F(QVNotificationsTest, DeliveriesAreRelayedUntilTheManagerGoes) {
  QVNotifications* notifications = Make();
  notifications->Init();
  std::vector<std::string> received;
  notifications->Platform->NotificationReceived.Add(this, "received",
                                                    [&](const IGameNotification& n) { received.push_back(n.Title); });
  notifications->CreateAndSchedule(5, "Back soon?", "Body", world.WallClock().LocalNow().AddHours(8));
  // The fake delivers on request, so the eight hours do not have to pass.
  service->Deliver(5);
  EXPECT_EQ(received, std::vector<std::string>{"Back soon?"});
  EXPECT_EQ(service->NotificationReceived.Count(), 1u);
  // The service outlives the manager, so a subscription left behind would call into a destroyed
  // object on the next delivery.
  engine::DestroyImmediate(&notifications->Owner());
  EXPECT_EQ(service->NotificationReceived.Count(), 0u) << "the platform dropped its subscription";
}

TEST_F(QVNotificationsTest, TestRunsTheBackgroundScheduleAndLogsTheDay) {
  QVNotifications* notifications = Make(4);
  notifications->Init();
  // Must produce the same five reminders as leaving the application, but without a pause being
  // sent.
  notifications->Test();
  EXPECT_EQ(Ids(service->Scheduled()), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(world.Log().Count("Day = 4"), 1);
}

}  // namespace
}  // namespace Notifications
