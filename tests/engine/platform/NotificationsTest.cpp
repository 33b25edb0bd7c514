/*
 * Drives the notification services through scheduling, delivery, storage and recovery. The desktop
 * service takes its time from the test world's clock: setters change the schedule in memory, and a
 * world step delivers what is due and writes the file. A service that is destroyed writes what is
 * still pending, so tests imitate a restart by closing a scope and building a second service on
 * the same folder. Damaged files are put in place before construction, because loading happens
 * there. The last tests cover the fake and the slot in Platform.
 */
#include "engine/platform/Notifications.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json/Json.h"
#include "engine/platform/Platform.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Builds a complete notification with an id. A test that wants the service to choose the id has to
// reset it afterwards.
LocalNotification Make(int id, DateTime at, std::string title = "Title") {
  LocalNotification n;
  n.Id = id;
  n.ChannelId = "quorvelkeep";
  n.Title = std::move(title);
  n.Body = "Body";
  n.DeliveryTime = at;
  return n;
}

// Keeps the list's order, so comparisons check the order as well as the members. A missing id
// shows up as -1, which no test schedules.
std::vector<int> Ids(const std::vector<LocalNotification>& list) {
  std::vector<int> ids;
  for (const LocalNotification& n : list) ids.push_back(n.Id.value_or(-1));
  return ids;
}

class DesktopNotificationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests running in parallel processes do not delete
    // each other's files. Leftovers of an aborted run are removed, but the folder is not created:
    // the service makes it when it writes, and tests that plant a file create it themselves.
    folder = fs::path(::testing::TempDir()) /
             ("qv-notifications-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  DateTime Now() { return world.WallClock().UtcNow(); }
  fs::path File() const { return folder / DesktopNotifications::kFileName; }
  std::string FileText() const {
    std::ifstream in(File());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Services are locals of the test body, so they end, and write their last changes, before
  // TearDown removes the folder and before this world is destroyed.
  qvtest::TestWorld world;
  fs::path folder;
};

TEST_F(DesktopNotificationsTest, TheScheduleSurvivesARestartWholeOnDisk) {
  const DateTime start = Now();
  {
    DesktopNotifications service(folder);
    service.RegisterChannel({"quorvelkeep", "Game Channel", "Generic notifications"});
    service.Schedule(Make(3, start.AddDays(3)));
    service.Schedule(Make(1, start.AddDays(1)));
    EXPECT_FALSE(fs::exists(File())) << "written at the end of the frame, not on every change";
    world.Step();
    EXPECT_TRUE(fs::exists(File()));
    EXPECT_FALSE(fs::exists(File().string() + ".tmp")) << "the temporary file is renamed over the schedule";
    const ParseResult parsed = ParseJson(FileText());
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.value["version"], 1);
    EXPECT_EQ(parsed.value["scheduled"].size(), 2u);
    // No step follows this cancel, so the write when the scope closes is the one chance for it to
    // reach the disk. Without that write the restarted service would still list 3.
    service.Cancel(3);
  }
  DesktopNotifications restarted(folder);
  EXPECT_EQ(Ids(restarted.Scheduled()), (std::vector<int>{1})) << "the cancel was written when the service ended";
  ASSERT_EQ(restarted.Channels().size(), 1u);
  EXPECT_EQ(restarted.Channels()[0].Name, "Game Channel");
  EXPECT_EQ(restarted.Scheduled()[0].DeliveryTime, start.AddDays(1));
}

TEST_F(DesktopNotificationsTest, DeliversWhenTheTimeComesAndLogsIt) {
  DesktopNotifications service(folder);
  std::vector<std::string> received;
  service.NotificationReceived.Add(this, "received", [&](const LocalNotification& n) { received.push_back(n.Title); });
  service.Schedule(Make(7, Now().AddSeconds(2), "Chest"));
  // 1.5 s falls short of the 2 s delivery time; the next advance brings the total to 2.5 s and
  // passes it.
  world.AdvanceSeconds(1.5);
  EXPECT_TRUE(received.empty());
  world.AdvanceSeconds(1.0);
  EXPECT_EQ(received, (std::vector<std::string>{"Chest"}));
  EXPECT_EQ(world.Log().Count("Notification 7: Chest | Body", LogLevel::Info), 1);
  // A delivered one-time notification moves from the scheduled list to the displayed one and stays
  // there until it is dismissed.
  EXPECT_TRUE(service.Scheduled().empty());
  EXPECT_EQ(Ids(service.Displayed()), (std::vector<int>{7}));
  service.Dismiss(7);
  EXPECT_TRUE(service.Displayed().empty());
}

TEST_F(DesktopNotificationsTest, ReplacesAnIdChoosesFreeIdsAndStoresUtc) {
  world.WallClock().SetLocalOffset(TimeSpan::FromHours(3));
  DesktopNotifications service(folder);
  service.Schedule(Make(2, Now().AddDays(1), "first"));
  service.Schedule(Make(2, Now().AddDays(2), "second"));
  ASSERT_EQ(service.Scheduled().size(), 1u);
  EXPECT_EQ(service.Scheduled()[0].Title, "second");

  // Reuses the UTC ticks under the Local kind, then adds ten hours. At an offset of +3 the service
  // has to subtract three, which gives Now() plus 7 hours in UTC.
  LocalNotification local = Make(4, DateTime(Now().Ticks(), DateTimeKind::Local).AddHours(10));
  service.Schedule(local);
  LocalNotification noId = Make(0, Now().AddHours(1));
  noId.Id.reset();
  // Ids 2 and 4 are taken, so the first free one is 1 and the next is 3. The same object is passed
  // twice and gets a new id the second time, so the chosen id is not written back into it.
  EXPECT_EQ(service.Schedule(noId), 1) << "the lowest id in use by nothing";
  EXPECT_EQ(service.Schedule(noId), 3);

  const std::vector<LocalNotification> all = service.Scheduled();
  ASSERT_EQ(Ids(all), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(all[3].DeliveryTime->Kind(), DateTimeKind::Utc);
  EXPECT_EQ(*all[3].DeliveryTime, Now().AddHours(7)) << "10:00 local at +03:00 is 07:00 UTC";
}

TEST_F(DesktopNotificationsTest, WhatFellDueWhileClosedArrivesInTheFirstFrame) {
  {
    DesktopNotifications service(folder);
    service.Schedule(Make(5, Now().AddHours(8)));
    service.Schedule(Make(1, Now().AddDays(1)));
    ASSERT_TRUE(service.Flush());
  }
  // Time passes while no service exists. After 9 hours notification 5, due at 8, is late, while
  // notification 1, due at 24, is not.
  world.WallClock().Advance(TimeSpan::FromHours(9));
  DesktopNotifications next(folder);
  // Loading alone delivers nothing: the late one is still scheduled until the first step, which
  // leaves room to add listeners after construction.
  EXPECT_EQ(Ids(next.Scheduled()), (std::vector<int>{1, 5}));
  world.Step();
  EXPECT_EQ(Ids(next.Scheduled()), (std::vector<int>{1}));
  EXPECT_EQ(world.Log().Count("Notification 5:"), 1);
}

TEST_F(DesktopNotificationsTest, ARepeatingNotificationComesBackAtItsNextTimeOnly) {
  DesktopNotifications service(folder);
  LocalNotification daily = Make(13, Now().AddHours(1));
  daily.RepeatInterval = TimeSpan::FromDays(1);
  service.Schedule(daily);
  // The occurrences at 1, 25 and 49 hours have passed by hour 72, yet one delivery is logged. The
  // next time must lie ahead of now by at most one interval; keeping the original rhythm it would
  // be hour 73.
  world.WallClock().Advance(TimeSpan::FromDays(3));
  world.Step();
  EXPECT_EQ(world.Log().Count("Notification 13:"), 1) << "missed occurrences are not replayed one by one";
  ASSERT_EQ(service.Scheduled().size(), 1u);
  EXPECT_GT(*service.Scheduled()[0].DeliveryTime, Now());
  EXPECT_LE(*service.Scheduled()[0].DeliveryTime, Now().AddDays(1));
}

TEST_F(DesktopNotificationsTest, ADamagedScheduleIsSetAsideAndTheServiceStartsEmpty) {
  // Three kinds of damage: text that does not parse, valid JSON whose root is not an object, and a
  // version other than the 1 the service writes.
  const std::string cases[] = {"{not json", "[1,2]", R"({"version":7,"scheduled":[]})"};
  for (const std::string& text : cases) {
    // A clean folder for each case makes the set-aside copy number 1 again.
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // service reads it.
    std::ofstream(File()) << text;
    world.Log().Clear();
    DesktopNotifications service(folder);
    EXPECT_TRUE(service.Scheduled().empty()) << text;
    EXPECT_EQ(world.Log().Count("moved to", LogLevel::Warning), 1) << text;
    std::ifstream aside(File().string() + ".bad-1");
    std::stringstream kept;
    kept << aside.rdbuf();
    EXPECT_EQ(kept.str(), text) << "the damaged text is kept for inspection";
  }
}

TEST_F(DesktopNotificationsTest, EachDamagedScheduleGetsItsOwnNumberedCopy) {
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const std::string text : {"{first", "{second"}) {
    // The folder is not cleared between rounds, so the second damaged file finds .bad-1 taken and
    // has to become .bad-2.
    std::ofstream(File()) << text;
    DesktopNotifications service(folder);
    EXPECT_TRUE(service.Scheduled().empty());
  }
  for (const auto& [n, text] : {std::pair{1, "{first"}, std::pair{2, "{second"}}) {
    std::ifstream aside(File().string() + ".bad-" + std::to_string(n));
    std::stringstream kept;
    kept << aside.rdbuf();
    EXPECT_EQ(kept.str(), text) << "an earlier copy is never overwritten";
  }
}

TEST_F(DesktopNotificationsTest, AFifoOrFolderInPlaceOfTheScheduleIsSetAsideWithoutBlocking) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "folder");
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (fifo) {
      // Opening a FIFO for reading normally waits for a writer, and there is none here. A service
      // that opened it that way would hang this test instead of failing it.
      ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);
    } else {
      fs::create_directories(File());
    }
    world.Log().Clear();
    DesktopNotifications service(folder);
    EXPECT_TRUE(service.Scheduled().empty());
    EXPECT_EQ(world.Log().Count("moved to", LogLevel::Warning), 1);
    EXPECT_FALSE(fs::exists(File()));
  }
}

TEST_F(DesktopNotificationsTest, WithoutADataFolderTheScheduleStaysInMemory) {
  // With no folder to write to, Flush still answers true: having nowhere to save is not treated as
  // a failed save.
  Platform::SetDataFolder({});
  DesktopNotifications service;
  service.Schedule(Make(1, Now().AddDays(1)));
  EXPECT_TRUE(service.Flush());
  EXPECT_TRUE(service.File().empty());
  EXPECT_EQ(service.Scheduled().size(), 1u);
}

TEST(FakeNotificationsTest, KeepsTheCallsInOrderAndDeliversOnRequest) {
  FakeNotifications service;
  // A delivery time that is never reached leaves Deliver as the way to send it.
  service.Schedule(Make(1, DateTime::MaxValue()));
  // Nothing has id 9, yet the call is recorded: the list holds what was asked for, not what was
  // found.
  service.Cancel(9);
  service.Cancel(1);
  EXPECT_EQ(service.CancelledIds(), (std::vector<int>{9, 1}));
  EXPECT_TRUE(service.Scheduled().empty());
  service.Schedule(Make(2, DateTime::MaxValue()));
  int received = 0;
  service.NotificationReceived.Add(&received, "count", [&](const LocalNotification&) { ++received; });
  EXPECT_TRUE(service.Deliver(2));
  // The first delivery used the notification up, so the second finds nothing, answers false and
  // raises no event.
  EXPECT_FALSE(service.Deliver(2));
  EXPECT_EQ(received, 1);
}

TEST(PlatformNotificationsTest, HandsOutTheInstalledServiceAndFallsBackToTheDesktopOne) {
  auto fake = std::make_shared<FakeNotifications>();
  Platform::SetNotifications(fake);
  EXPECT_EQ(Platform::Notifications(), fake);
  // Checks the fallback and also clears the global slot, which has no fixture to reset it here.
  Platform::SetNotifications(nullptr);
  EXPECT_NE(dynamic_cast<DesktopNotifications*>(Platform::Notifications().get()), nullptr);
}

}  // namespace
}  // namespace engine
