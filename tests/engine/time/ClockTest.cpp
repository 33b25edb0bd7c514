/*
 * Covers the clocks the engine reads its time from: one set by hand, one that adds steps to a base
 * clock, the system clock, and the process-wide slot behind the static calls. The slot and the TZ
 * variable outlive a single test, so tests that change them put them back through scope objects or
 * by setting null. Expected values are built as UTC even for local readings, which works because
 * DateTime equality compares ticks and ignores the kind; where the kind matters it has its own
 * check.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "engine/time/Clock.h"

namespace engine {
namespace {

TimeSpan Hours(int hours, int minutes = 0) { return TimeSpan::FromParts(0, hours, minutes, 0); }

// A date that does not exist turns into the default DateTime, tick 0 of year 1, without a failure
// here, so a typo shows up only in the comparison that uses it.
DateTime Utc(int year, int month, int day, int hour = 0, int minute = 0) {
  return DateTime::TryCreate(year, month, day, hour, minute, 0, 0, DateTimeKind::Utc).value_or(DateTime());
}

TEST(FakeWallClockTest, LocalTimeIsUtcPlusTheOffset) {
  FakeWallClock clock(Utc(2024, 12, 31, 20, 5), Hours(3));
  EXPECT_EQ(clock.UtcNow(), Utc(2024, 12, 31, 20, 5));
  EXPECT_EQ(clock.UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(clock.LocalNow(), Utc(2024, 12, 31, 23, 5));
  EXPECT_EQ(clock.LocalNow().Kind(), DateTimeKind::Local);
  EXPECT_EQ(clock.LocalOffset(), Hours(3));

  // Crossing midnight locally while UTC stays on the earlier day.
  clock.Advance(TimeSpan::FromMinutes(60));
  // 21:05 UTC plus three hours is 00:05 on 1 January.
  EXPECT_EQ(clock.LocalNow().Date(), Utc(2025, 1, 1));
  EXPECT_EQ(clock.UtcNow().Date(), Utc(2024, 12, 31));

  // Moving the zone moves local time only.
  clock.SetLocalOffset(-Hours(5));
  EXPECT_EQ(clock.UtcNow(), Utc(2024, 12, 31, 21, 5));
  EXPECT_EQ(clock.LocalNow(), Utc(2024, 12, 31, 16, 5));
}

TEST(SteppedWallClockTest, MovesItsBaseOnByTheStepsAndKeepsTheBasesZone) {
  auto base = std::make_shared<FakeWallClock>(Utc(2024, 12, 31, 20, 5), Hours(3));
  // The test keeps its own pointer to the base, so moving the base later is seen through this
  // clock.
  SteppedWallClock clock(base);
  EXPECT_EQ(clock.UtcNow(), base->UtcNow()) << "before any step it reads as its base";
  EXPECT_EQ(clock.LocalNow(), base->LocalNow());

  // 14400 seconds are four hours: 20:05 UTC becomes 00:05 the next day, and the base's three hours
  // make that 03:05 local.
  clock.Advance(TimeSpan::FromSeconds(14400));
  EXPECT_EQ(clock.UtcNow(), Utc(2025, 1, 1, 0, 5));
  EXPECT_EQ(clock.UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(clock.LocalNow(), Utc(2025, 1, 1, 3, 5));
  EXPECT_EQ(clock.LocalNow().Kind(), DateTimeKind::Local);
  EXPECT_EQ(clock.Offset(), Hours(4));

  // The base goes on moving underneath (real time passing); the steps stay added to it.
  base->Advance(TimeSpan::FromMinutes(10));
  base->SetLocalOffset(-Hours(5));
  // The base now stands at 20:15 UTC. Four hours of steps give 00:15, and the base's new offset of
  // minus five hours gives 19:15 on the day before.
  EXPECT_EQ(clock.UtcNow(), Utc(2025, 1, 1, 0, 15));
  EXPECT_EQ(clock.LocalNow(), Utc(2024, 12, 31, 19, 15));
  EXPECT_EQ(clock.LocalOffset(), -Hours(5));

  // Steps add up; the date range's end holds instead of wrapping.
  clock.Advance(TimeSpan::FromSeconds(60));
  EXPECT_EQ(clock.UtcNow(), Utc(2025, 1, 1, 0, 16));
  clock.Advance(TimeSpan::MaxValue());
  EXPECT_EQ(clock.UtcNow(), DateTime::MaxValue());

  // Without a base it follows the system clock.
  SteppedWallClock system;
  system.Advance(Hours(1));
  // The two clocks are read at slightly different moments, so the hour is checked with a minute of
  // slack on each side.
  const TimeSpan ahead = system.UtcNow() - SystemWallClock().UtcNow();
  EXPECT_GT(ahead, TimeSpan::FromMinutes(59));
  EXPECT_LT(ahead, TimeSpan::FromMinutes(61));
}

TEST(FakeWallClockTest, SettersTakeTheirTicksInTheNamedZone) {
  FakeWallClock clock;
  EXPECT_EQ(clock.UtcNow(), Utc(2024, 1, 1));
  EXPECT_EQ(clock.UtcNow().Kind(), DateTimeKind::Utc);

  clock.SetLocalOffset(Hours(5, 30));
  // The ticks count as local time whatever kind they carry: 12:00 less 5:30 is 06:30 UTC. The
  // offset has to be set first, because changing it afterwards would move the local time away from
  // 12:00.
  clock.SetLocalNow(Utc(2024, 6, 1, 12).WithKind(DateTimeKind::Unspecified));
  EXPECT_EQ(clock.UtcNow(), Utc(2024, 6, 1, 6, 30));
  EXPECT_EQ(clock.LocalNow(), Utc(2024, 6, 1, 12));

  // The kind Local is overruled: the ticks are taken as UTC with no offset removed, and the
  // reading comes back as Utc.
  clock.SetUtcNow(Utc(2030, 1, 1).WithKind(DateTimeKind::Local));
  EXPECT_EQ(clock.UtcNow().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(clock.UtcNow(), Utc(2030, 1, 1));

  // The longest span is about 10.7 million days and the calendar only about 3.65 million, so a
  // single step reaches either end and has to stop there.
  clock.Advance(-TimeSpan::MaxValue());
  EXPECT_EQ(clock.UtcNow(), DateTime::MinValue());
  clock.Advance(TimeSpan::MaxValue());
  EXPECT_EQ(clock.UtcNow(), DateTime::MaxValue());
}

TEST(WallClockTest, ProcessClockIsTheSystemClockUntilReplacedAndScopesRestoreIt) {
  // Relies on earlier tests having put the system clock back. The cast yields null when a clock of
  // another type is installed.
  ASSERT_NE(dynamic_cast<SystemWallClock*>(WallClock::Get().get()), nullptr);
  auto fake = std::make_shared<FakeWallClock>(Utc(2025, 3, 1, 10), Hours(2));
  {
    ScopedWallClock scope(fake);
    EXPECT_EQ(WallClock::Get(), fake);
    EXPECT_EQ(WallClock::UtcNow(), Utc(2025, 3, 1, 10));
    EXPECT_EQ(WallClock::LocalNow(), Utc(2025, 3, 1, 12));
    EXPECT_EQ(WallClock::LocalOffset(), Hours(2));
    EXPECT_EQ(WallClock::Today(), Utc(2025, 3, 1));
    EXPECT_EQ(WallClock::Today().Kind(), DateTimeKind::Local);
    // 23:00 UTC is 01:00 on 2 March at plus two hours. The UTC date is still 1 March, so this
    // tells a local Today from a UTC one.
    fake->Advance(TimeSpan::FromHours(13));
    EXPECT_EQ(WallClock::Today(), Utc(2025, 3, 2));
    {
      // The inner scope must hand back the clock it found, here the fake, and not the system
      // clock.
      ScopedWallClock inner(std::make_shared<FakeWallClock>());
      EXPECT_EQ(WallClock::UtcNow(), FakeWallClock::DefaultStart());
    }
    EXPECT_EQ(WallClock::Get(), fake);
  }
  EXPECT_NE(dynamic_cast<SystemWallClock*>(WallClock::Get().get()), nullptr);

  WallClock::Set(fake);
  // Null stands for the system clock, so the slot is not left empty.
  WallClock::Set(nullptr);
  EXPECT_NE(dynamic_cast<SystemWallClock*>(WallClock::Get().get()), nullptr);
}

// The offset-free conveniences of DateTime follow whichever clock is installed.
TEST(WallClockTest, DateTimeConveniencesUseTheInstalledClocksOffset) {
  // A fixed offset of three hours makes the results independent of the machine's zone.
  ScopedWallClock scope(std::make_shared<FakeWallClock>(FakeWallClock::DefaultStart(), Hours(3)));
  const DateTime local = Utc(2024, 12, 31, 23, 5).WithKind(DateTimeKind::Local);
  EXPECT_EQ(local.ToIsoString(), "2024-12-31T23:05:00.0000000+03:00");
  EXPECT_EQ(local.ToUniversalTime(), Utc(2024, 12, 31, 20, 5));
  EXPECT_EQ(Utc(2024, 12, 31, 20, 5).ToLocalTime(), local);
  const auto parsed = DateTime::ParseIso("2024-12-31T20:05:00Z");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->Kind(), DateTimeKind::Utc);
  const auto fromOffset = DateTime::ParseIso("2024-12-31T21:05:00+01:00");
  ASSERT_TRUE(fromOffset.has_value());
  // 21:05 at plus one hour is 20:05 UTC, which is 23:05 at the installed offset.
  EXPECT_EQ(*fromOffset, local);
  EXPECT_EQ(fromOffset->Kind(), DateTimeKind::Local);
}

// Restores TZ however the test ends, so later tests see the machine's zone again.
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    // Copied into a string before setenv runs, since setenv may invalidate the pointer getenv
    // returned. An unset TZ leaves the optional empty, which keeps it distinct from a TZ set to an
    // empty text.
    if (const char* old = std::getenv("TZ")) previous_ = old;
    setenv("TZ", zone, 1);
    // Makes the C library read TZ again; the destructor needs the same call after restoring it.
    tzset();
  }
  ~ScopedTimeZone() {
    if (previous_) {
      setenv("TZ", previous_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> previous_;
};

TEST(SystemWallClockTest, ReadsTheRealTimeAndTheZoneOffset) {
  SystemWallClock clock;
  {
    // POSIX zone strings count westward: "XYZ-3:30" is three and a half hours east of UTC.
    ScopedTimeZone zone("XYZ-3:30");
    // The clock was built before the zone changed, so the offset must be looked up at the call and
    // not kept from construction.
    EXPECT_EQ(clock.LocalOffset(), Hours(3, 30));
  }
  {
    ScopedTimeZone zone("ABC+5");
    EXPECT_EQ(clock.LocalOffset(), -Hours(5));
    const DateTime utc = clock.UtcNow();
    const DateTime local = clock.LocalNow();
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    // Two readings a moment apart: the local one is five hours behind, give or take that moment.
    const TimeSpan gap = (local - utc) + Hours(5);
    // Local minus UTC is about minus five hours, so adding five leaves just the delay between the
    // readings; Duration drops its sign.
    EXPECT_LT(gap.Duration(), TimeSpan::FromMinutes(1));
  }
  const DateTime now = clock.UtcNow();
  EXPECT_GE(now.Year(), 2024);
  EXPECT_LE(now.Year(), 2200);
  const int64_t unixSeconds = (now - DateTime::UnixEpoch()).Ticks() / TimeSpan::TicksPerSecond;
  // Both sides are cut to whole seconds and read one after the other, so they may differ by a
  // second or so even when the clock is right.
  EXPECT_LE(std::abs(static_cast<int64_t>(std::time(nullptr)) - unixSeconds), 2);
}

}  // namespace
}  // namespace engine
