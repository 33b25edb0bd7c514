// Cost of the frame loop itself: updating components and stepping routines.

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchCounters.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

// Turns by a fixed 1.44 degrees per update, whatever the step. Writing the rotation makes the
// measured cost include a transform change as well as the call.
struct Spinner : engine::Component {
  float angle = 0.0f;
  void Update() override {
    angle += 90.0f * 0.016f;
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angle});
  }
};

// Work counts and suspends three times, then finishes when it is resumed after the third wait. All
// routines started on one host share its steps counter.
struct RoutineHost : engine::Component {
  int steps = 0;
  engine::Routine Work() {
    for (int i = 0; i < 3; ++i) {
      ++steps;
      co_await engine::NextFrame{};
    }
  }
};

void BM_FrameWith1000UpdatingObjects(benchmark::State& state) {
  qvtest::TestWorld tw;
  for (int i = 0; i < 1000; ++i) engine::GameObject::Create("Spinner")->AddComponent<Spinner>();
  // One frame runs before timing, so the work of the objects' first frame stays out of the result.
  tw.StepFrames(1);
  // The clock starts in this constructor, so it has to come after the set-up and directly before
  // the loop.
  qvbench::FrameShare share(state);
  for (auto _ : state) tw.World().Step(qvtest::TestWorld::kStep);
  share.Report();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000UpdatingObjects);

// Each iteration starts 1000 routines on a single host and steps until none are left, so the time
// covers starting, resuming and finishing them, and the next iteration begins with an empty world.
void BM_Start1000RoutinesAndRunThemOut(benchmark::State& state) {
  qvtest::TestWorld tw;
  auto* host = engine::GameObject::Create("Host")->AddComponent<RoutineHost>();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) host->StartRoutine(host->Work());
    while (tw.World().RoutineCount() > 0) tw.World().Step(qvtest::TestWorld::kStep);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Start1000RoutinesAndRunThemOut);

// The same at 100, 1,000 and 10,000 routines: the time per routine should stay level.
void BM_StartRoutinesAndRunThemOut(benchmark::State& state) {
  qvtest::TestWorld tw;
  auto* host = engine::GameObject::Create("Host")->AddComponent<RoutineHost>();
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) host->StartRoutine(host->Work());
    while (tw.World().RoutineCount() > 0) tw.World().Step(qvtest::TestWorld::kStep);
  }
  // Counting routines rather than iterations gives a rate per routine, which can be compared
  // across the three sizes.
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StartRoutinesAndRunThemOut)->Arg(100)->Arg(1000)->Arg(10000);

// One frame with many delayed calls pending on many objects, a few of them falling due and a few
// cancelled and asked for again (as guns re-arm).
struct Rearming : engine::Component {};

void BM_FrameWithPendingDelayedCalls(benchmark::State& state) {
  qvtest::TestWorld tw;
  const int count = static_cast<int>(state.range(0));
  std::vector<Rearming*> hosts;
  for (int i = 0; i < count; ++i) {
    auto* h = engine::GameObject::Create("Gun")->AddComponent<Rearming>();
    // The first delays run from 1.00 to 1.99 s by i % 100, so the calls fall due spread over many
    // frames instead of all in one.
    h->InvokeRepeating("fire", 1.0f + 0.01f * static_cast<float>(i % 100), 2.0f, [] {});
    hosts.push_back(h);
  }
  tw.StepFrames(1);
  size_t next = 0;
  qvbench::FrameShare share(state);
  for (auto _ : state) {
    for (int k = 0; k < 8; ++k) {
      // Walks the hosts in turn, eight a frame: with 1000 hosts each one comes round again after
      // 125 frames. The list must not be empty, or the modulo would divide by zero.
      Rearming* h = hosts[next++ % hosts.size()];
      // Cancelling before asking again keeps one pending call per host, so the load stays level
      // however many iterations run.
      h->CancelInvoke("fire");
      h->InvokeRepeating("fire", 1.0f, 2.0f, [] {});
      // Keeps the compiler from dropping the lookup, whose cost is part of the measured frame.
      benchmark::DoNotOptimize(h->IsInvoking("fire"));
    }
    tw.World().Step(qvtest::TestWorld::kStep);
  }
  share.Report();
}
BENCHMARK(BM_FrameWithPendingDelayedCalls)->Arg(100)->Arg(1000)->Arg(10000);

}  // namespace
