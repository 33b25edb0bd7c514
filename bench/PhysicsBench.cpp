// Cost of the 2D collision layer as the battle grows: ray casts and the trigger pass with 10,
// 100 and 1,000 colliders scattered over an arena (it should grow close to linearly).

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/math/Random.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsTestObjects.h"
#include "support/TestWorld.h"

namespace {

/// Colliders spread over a square whose area grows with their number, so density stays the
/// same; every fourth one is a trigger, as pickups and safe areas are.
void Scatter(int count) {
  const float half = 2.0f * std::sqrt(static_cast<float>(count));
  for (int i = 0; i < count; ++i) {
    physics2d_test::Placement p;
    p.Position = {engine::Random::Range(-half, half), engine::Random::Range(-half, half)};
    p.Degrees = engine::Random::Range(0.0f, 360.0f);
    p.Trigger = i % 4 == 0;
    if (i % 2 == 0) {
      physics2d_test::MakeBox("Box", p);
    } else {
      physics2d_test::MakeCircle("Circle", p, 0.5f);
    }
  }
}

void BM_Raycast(benchmark::State& state) {
  qvtest::TestWorld tw;
  Scatter(static_cast<int>(state.range(0)));
  tw.StepFrames(1);
  int i = 0;
  for (auto _ : state) {
    const float angle = static_cast<float>(i++ % 360) * 0.0174533f;
    benchmark::DoNotOptimize(engine::Physics2D::Raycast({0.0f, 0.0f}, {std::cos(angle), std::sin(angle)}, 100.0f));
  }
}
BENCHMARK(BM_Raycast)->Arg(10)->Arg(100)->Arg(1000);

void BM_TriggerPass(benchmark::State& state) {
  qvtest::TestWorld tw;
  Scatter(static_cast<int>(state.range(0)));
  tw.StepFrames(1);
  for (auto _ : state) tw.World().Step(qvtest::TestWorld::kStep);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TriggerPass)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
