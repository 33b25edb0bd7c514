#include "engine/time/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>
#include <utility>

namespace engine {
namespace {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

struct SystemNow {
  DateTime Utc;
  TimeSpan Offset;
};

// One reading of the system clock and the zone offset in force at that same second, so LocalNow
// never mixes an instant with the offset of another (around a daylight-saving switch).
SystemNow ReadSystemClock() {
  const auto sinceEpoch = std::chrono::floor<Ticks>(std::chrono::system_clock::now().time_since_epoch());
  SystemNow now;
  now.Utc = DateTime::UnixEpoch().AddTicks(sinceEpoch.count());
  const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch).count();
  const auto asTimeT = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (localtime_r(&asTimeT, &local) != nullptr) now.Offset = TimeSpan::FromParts(0, 0, 0, local.tm_gmtoff);
  return now;
}

struct ClockSlot {
  std::mutex Lock;
  std::shared_ptr<IWallClock> Current = std::make_shared<SystemWallClock>();
};

ClockSlot& Slot() {
  static ClockSlot slot;
  return slot;
}

}  // namespace

DateTime SystemWallClock::UtcNow() { return ReadSystemClock().Utc; }

DateTime SystemWallClock::LocalNow() {
  const SystemNow now = ReadSystemClock();
  return now.Utc.ToLocalTime(now.Offset);
}

TimeSpan SystemWallClock::LocalOffset() { return ReadSystemClock().Offset; }

FakeWallClock::FakeWallClock(DateTime utcNow, TimeSpan localOffset)
    : utcNow_(utcNow.WithKind(DateTimeKind::Utc)), localOffset_(localOffset) {}

DateTime FakeWallClock::LocalNow() { return utcNow_.ToLocalTime(localOffset_); }

void FakeWallClock::SetLocalNow(DateTime localNow) {
  utcNow_ = localNow.WithKind(DateTimeKind::Local).ToUniversalTime(localOffset_);
}

SteppedWallClock::SteppedWallClock(std::shared_ptr<IWallClock> base)
    : base_(base ? std::move(base) : std::make_shared<SystemWallClock>()) {}

DateTime SteppedWallClock::UtcNow() { return base_->UtcNow().Add(offset_); }

// The base's zone at the base's own moment: a stepped clock moves the instant, not the zone.
DateTime SteppedWallClock::LocalNow() { return UtcNow().ToLocalTime(base_->LocalOffset()); }

TimeSpan SteppedWallClock::LocalOffset() { return base_->LocalOffset(); }

void WallClock::Set(std::shared_ptr<IWallClock> clock) {
  if (!clock) clock = std::make_shared<SystemWallClock>();
  ClockSlot& slot = Slot();
  // The old clock is released outside the lock: its destructor is not ours to trust.
  std::shared_ptr<IWallClock> old;
  {
    std::lock_guard<std::mutex> guard(slot.Lock);
    old = std::exchange(slot.Current, std::move(clock));
  }
}

std::shared_ptr<IWallClock> WallClock::Get() {
  ClockSlot& slot = Slot();
  std::lock_guard<std::mutex> guard(slot.Lock);
  return slot.Current;
}

DateTime WallClock::UtcNow() { return Get()->UtcNow(); }
DateTime WallClock::LocalNow() { return Get()->LocalNow(); }
TimeSpan WallClock::LocalOffset() { return Get()->LocalOffset(); }
DateTime WallClock::Today() { return LocalNow().Date(); }

ScopedWallClock::ScopedWallClock(std::shared_ptr<IWallClock> clock) : previous_(WallClock::Get()) {
  WallClock::Set(std::move(clock));
}

ScopedWallClock::~ScopedWallClock() { WallClock::Set(std::move(previous_)); }

}  // namespace engine
