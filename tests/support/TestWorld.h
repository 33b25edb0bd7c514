#pragma once
// A fresh world per test case: steps frames at a fixed rate, advances time, captures the log, and
// installs a fake wall clock, an in-memory preference store and a fixed random seed.

#include <cstdint>
#include <memory>

#include "engine/core/World.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Clock.h"
#include "support/LogCapture.h"

namespace qvtest {

class TestWorld {
 public:
  static constexpr float kStep = 1.0f / 60.0f;

  TestWorld();
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  static constexpr uint32_t kSeed = 12345;

  engine::World& World() { return *world_; }
  LogCapture& Log() { return log_; }
  engine::FakeWallClock& WallClock() { return *clock_; }
  engine::MemoryPrefStore& Prefs() { return *prefs_; }
  /// As after quitting and starting again: only what was saved is left in the store.
  void RestartPrefs();

  /// One frame; the wall clock moves along by the same time.
  void Step(float delta = kStep);
  void StepFrames(int frames, float delta = kStep);
  /// Steps whole frames of `delta` until at least `seconds` of unscaled time have passed.
  void AdvanceSeconds(double seconds, float delta = kStep);
  /// Steps until `done` holds or `maxFrames` ran; returns whether it held.
  template <class F>
  bool StepUntil(F&& done, int maxFrames = 10000, float delta = kStep) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step(delta);
    }
    return done();
  }

 private:
  LogCapture log_;
  std::shared_ptr<engine::FakeWallClock> clock_;
  engine::ScopedWallClock scopedClock_;
  std::shared_ptr<engine::MemoryPrefStore> prefs_;
  std::unique_ptr<engine::ScopedPrefs> scopedPrefs_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace qvtest
