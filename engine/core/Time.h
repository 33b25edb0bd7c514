#pragma once
// The frame clock, read through static accessors like the phone engine's time class.
// In a headless run "real" time is the sum of unscaled frame steps, so runs are repeatable.

#include <cstdint>

namespace engine {

/// State of the clock of one world; advanced once at the start of every frame.
struct FrameClock {
  uint64_t FrameCount = 0;
  float DeltaTime = 0.0f;
  float UnscaledDeltaTime = 0.0f;
  float SmoothDeltaTime = 0.0f;
  float TimeScale = 1.0f;
  /// A longer frame is counted as this long in scaled time (a stall must not teleport the game).
  float MaximumDeltaTime = 1.0f / 3.0f;
  double Time = 0.0;
  double UnscaledTime = 0.0;
  double RealtimeSinceStartup = 0.0;
  double LevelLoadTime = 0.0;

  void Advance(float realDelta);
};

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float SmoothDeltaTime();
  static float TimeScale();
  /// Clamped to [0, 100]; NaN is ignored.
  static void SetTimeScale(float scale);
  /// Scaled seconds since the world started.
  static double TimeSinceStart();
  static double UnscaledTime();
  static double RealtimeSinceStartup();
  static double TimeSinceLevelLoad();
  static uint64_t FrameCount();
};

}  // namespace engine
