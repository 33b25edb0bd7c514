// Cost of the frame loop itself: updating components and stepping routines.

#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "support/TestWorld.h"

namespace {

struct Spinner : engine::Component {
  float angle = 0.0f;
  void Update() override {
    angle += 90.0f * 0.016f;
    GetTransform().SetLocalEulerAngles({0.0f, 0.0f, angle});
  }
};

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
  tw.StepFrames(1);
  for (auto _ : state) tw.World().Step(qvtest::TestWorld::kStep);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000UpdatingObjects);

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

}  // namespace
