/*
 * Advances a world's clock by one frame step and serves the static Time accessors from whichever
 * world is current, so the same call can read another clock once the current world changes.
 */
#include "engine/core/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {

void FrameClock::Advance(float realDelta) {
  if (!std::isfinite(realDelta) || realDelta < 0.0f) realDelta = 0.0f;
  ++FrameCount;
  UnscaledDeltaTime = realDelta;
  // The cap comes before the scale: a 0.5 second frame at scale 2 gives about 0.667 scaled
  // seconds, while unscaled time still gains the full 0.5.
  DeltaTime = std::min(realDelta, MaximumDeltaTime) * TimeScale;
  // Moves a fifth of the way to the new step: from 0.02, a step of 0.03 gives 0.022.
  SmoothDeltaTime = FrameCount == 1 ? DeltaTime : SmoothDeltaTime + (DeltaTime - SmoothDeltaTime) * 0.2f;
  Time += DeltaTime;
  UnscaledTime += realDelta;
  RealtimeSinceStartup += realDelta;
}

namespace {
FrameClock& Clock() { return World::Current().Clock(); }
}  // namespace

float Time::DeltaTime() { return Clock().DeltaTime; }
float Time::UnscaledDeltaTime() { return Clock().UnscaledDeltaTime; }
float Time::SmoothDeltaTime() { return Clock().SmoothDeltaTime; }
float Time::TimeScale() { return Clock().TimeScale; }
void Time::SetTimeScale(float scale) {
  if (std::isnan(scale)) return;
  Clock().TimeScale = std::clamp(scale, 0.0f, 100.0f);
}
double Time::TimeSinceStart() { return Clock().Time; }
double Time::UnscaledTime() { return Clock().UnscaledTime; }
double Time::RealtimeSinceStartup() { return Clock().RealtimeSinceStartup; }
double Time::TimeSinceLevelLoad() { return Clock().Time - Clock().LevelLoadTime; }
uint64_t Time::FrameCount() { return Clock().FrameCount; }

}  // namespace engine
