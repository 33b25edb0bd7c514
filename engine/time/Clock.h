#pragma once
// Wall clocks: what time it is in the world outside the game. Game code reads the process-wide
// clock (`WallClock::UtcNow()` ...); tests install a `FakeWallClock` and move it by hand.
// The frame clock (scaled game time) is engine::Time, not this.

#include <memory>

#include "engine/time/DateTime.h"
#include "engine/time/TimeSpan.h"

namespace engine {

class IWallClock {
 public:
  virtual ~IWallClock() = default;
  /// Now, kind Utc.
  virtual DateTime UtcNow() = 0;
  /// Now as local time, kind Local: UtcNow() + LocalOffset() for the same instant.
  virtual DateTime LocalNow() = 0;
  /// Local time minus UTC at this moment (+03:00 east of Greenwich).
  virtual TimeSpan LocalOffset() = 0;
};

/// The machine's clock and time zone (the C library's, so TZ is honoured).
class SystemWallClock final : public IWallClock {
 public:
  DateTime UtcNow() override;
  DateTime LocalNow() override;
  TimeSpan LocalOffset() override;
};

/// A clock that moves only when told to.
class FakeWallClock final : public IWallClock {
 public:
  /// 2024-01-01 00:00:00 UTC: a fixed start so tests never depend on the real date.
  static constexpr DateTime DefaultStart() { return DateTime(638'396'640'000'000'000, DateTimeKind::Utc); }

  explicit FakeWallClock(DateTime utcNow = DefaultStart(), TimeSpan localOffset = TimeSpan());

  DateTime UtcNow() override { return utcNow_; }
  DateTime LocalNow() override;
  TimeSpan LocalOffset() override { return localOffset_; }

  /// Takes the ticks as UTC whatever the kind of `utcNow`.
  void SetUtcNow(DateTime utcNow) { utcNow_ = utcNow.WithKind(DateTimeKind::Utc); }
  /// Sets now through local time: the ticks are taken as local at the current offset.
  void SetLocalNow(DateTime localNow);
  /// Changes the zone; UtcNow stays, LocalNow moves.
  void SetLocalOffset(TimeSpan offset) { localOffset_ = offset; }
  /// Moves now forward (or back for a negative span), clamped to the date range.
  void Advance(TimeSpan span) { utcNow_ = utcNow_.Add(span); }

 private:
  DateTime utcNow_;
  TimeSpan localOffset_;
};

/// Another clock moved on by the steps it is given: a headless run's scripted clock steps
/// (`clock +SECONDS`) without stopping real time. Until the first step it reads as its base.
class SteppedWallClock final : public IWallClock {
 public:
  /// Null: the system clock.
  explicit SteppedWallClock(std::shared_ptr<IWallClock> base = nullptr);

  DateTime UtcNow() override;
  DateTime LocalNow() override;
  TimeSpan LocalOffset() override;

  /// Adds to the distance from the base (saturating, as TimeSpan does); a negative span steps back.
  void Advance(TimeSpan span) { offset_ = offset_ + span; }
  TimeSpan Offset() const { return offset_; }

 private:
  std::shared_ptr<IWallClock> base_;
  TimeSpan offset_;
};

/// The process-wide wall clock; the system clock until `Set` is called. Main thread use is the
/// norm, but reads and swaps are locked so a stray reader on another thread is still safe.
class WallClock {
 public:
  WallClock() = delete;

  /// Null puts the system clock back.
  static void Set(std::shared_ptr<IWallClock> clock);
  static std::shared_ptr<IWallClock> Get();

  static DateTime UtcNow();
  static DateTime LocalNow();
  static TimeSpan LocalOffset();
  /// Midnight of the current local day, kind Local.
  static DateTime Today();
};

/// Installs a clock for one scope (a test) and puts the previous one back at the end.
class ScopedWallClock {
 public:
  explicit ScopedWallClock(std::shared_ptr<IWallClock> clock);
  ~ScopedWallClock();
  ScopedWallClock(const ScopedWallClock&) = delete;
  ScopedWallClock& operator=(const ScopedWallClock&) = delete;

 private:
  std::shared_ptr<IWallClock> previous_;
};

}  // namespace engine
