#include "support/TestWorld.h"

namespace qvtest {

TestWorld::TestWorld() : world_(std::make_unique<engine::World>()) { world_->MakeCurrent(); }

TestWorld::~TestWorld() { world_.reset(); }

void TestWorld::StepFrames(int frames, float delta) {
  for (int i = 0; i < frames; ++i) world_->Step(delta);
}

void TestWorld::AdvanceSeconds(double seconds, float delta) {
  const double end = world_->Clock().UnscaledTime + seconds - 1e-6;
  while (world_->Clock().UnscaledTime < end) world_->Step(delta);
}

}  // namespace qvtest
