/*
 * Sets up the fake clock and preferences before the world that runs on them, and takes them down
 * after it. All stepping funnels through one call that moves both clocks.
 */
#include "support/TestWorld.h"

#include <cmath>

#include "engine/input/Input.h"
#include "engine/math/Random.h"
#include "engine/time/TimeSpan.h"

namespace qvtest {

TestWorld::TestWorld()
    : clock_(std::make_shared<engine::FakeWallClock>()),
      scopedClock_(clock_),
      prefs_(std::make_shared<engine::MemoryPrefStore>()),
      scopedPrefs_(std::make_unique<engine::ScopedPrefs>(prefs_)),
      world_(std::make_unique<engine::World>()) {
  world_->MakeCurrent();
  engine::Random::InitState(kSeed);
  engine::Input::Reset();
}

TestWorld::~TestWorld() {
  // The world goes first, while the fake clock and preferences are still installed.
  world_.reset();
  engine::Input::Reset();
}

void TestWorld::RestartPrefs() {
  prefs_ = prefs_->Restarted();
  // The old scope must end before the new one begins.
  scopedPrefs_.reset();
  scopedPrefs_ = std::make_unique<engine::ScopedPrefs>(prefs_);
}

void TestWorld::Step(float delta) {
  // The wall clock keeps pace with the frames, in whole ticks.
  clock_->Advance(engine::TimeSpan::FromTicks(static_cast<int64_t>(std::llround(static_cast<double>(delta) * 1e7))));
  world_->Step(delta);
}

void TestWorld::StepFrames(int frames, float delta) {
  for (int i = 0; i < frames; ++i) Step(delta);
}

void TestWorld::AdvanceSeconds(double seconds, float delta) {
  // The small slack stops rounding from costing an extra frame.
  const double end = world_->Clock().UnscaledTime + seconds - 1e-6;
  while (world_->Clock().UnscaledTime < end) Step(delta);
}

}  // namespace qvtest
