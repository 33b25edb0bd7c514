#pragma once
// A fresh world per test case: steps frames at a fixed rate, advances time and captures the log.

#include <memory>

#include "engine/core/World.h"
#include "support/LogCapture.h"

namespace qvtest {

class TestWorld {
 public:
  static constexpr float kStep = 1.0f / 60.0f;

  TestWorld();
  ~TestWorld();
  TestWorld(const TestWorld&) = delete;
  TestWorld& operator=(const TestWorld&) = delete;

  engine::World& World() { return *world_; }
  LogCapture& Log() { return log_; }

  void StepFrames(int frames, float delta = kStep);
  /// Steps whole frames of `delta` until at least `seconds` of unscaled time have passed.
  void AdvanceSeconds(double seconds, float delta = kStep);
  /// Steps until `done` holds or `maxFrames` ran; returns whether it held.
  template <class F>
  bool StepUntil(F&& done, int maxFrames = 10000, float delta = kStep) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      world_->Step(delta);
    }
    return done();
  }

 private:
  LogCapture log_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace qvtest
