// Cost of one battle frame with 10 and 100 armed pawns chasing and shooting each other, their
// projectiles in flight, as a share of a 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

#include "game/combat/CombatTestSupport.h"  // tests/game/combat
#include "game/combat/lab/CombatLabScene.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

void BM_CombatFrame(benchmark::State& state) {
  qvtest::CombatRig rig({qvtest::MakeProjectile("Bullet", -1, 25, 9)});
  rig.MakePool(64);
  const int pawns = static_cast<int>(state.range(0));
  const QV::FGun gun = qvtest::MakeGun("Gun", 0.5f, {qvtest::Shot("Bullet", 0.1f, 4.0f, true), qvtest::Shot("Bullet")});
  // The circle grows with the number of pawns so that they don't start crowded: 10 pawns get a
  // radius of 7 and 100 get 43, which leaves about 4.4 and 2.7 units of arc between neighbours.
  const float radius = 3.0f + 0.4f * static_cast<float>(pawns);
  int shots = 0;
  for (int i = 0; i < pawns; ++i) {
    auto* controller = engine::GameObject::Create("Controller")->AddComponent<QV::CombatLabController>();
    controller->ChaseDistance = 5.0f;
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(pawns);
    QV::CombatPawn* pawn = rig.Spawn(i + 1, i % 2, glm::vec3(radius * std::cos(a), radius * std::sin(a), 0.0f), {gun},
                                     1000000, controller);
    if (pawn == nullptr) {
      // SkipWithError only marks the run as failed, so the function has to return by itself.
      state.SkipWithError("a pawn could not be made");
      return;
    }
    controller->bActive = true;
    for (const auto& g : pawn->FirePower->Guns) g->EventOnFire.Add(pawn, "count", [&shots](int) { ++shots; });
  }
  rig.tw.StepFrames(120);  // they close in and the guns start firing
  double elapsed = 0.0;
  for (auto _ : state) {
    // Only the world step lies between the two clock readings, so frame_share leaves out the
    // benchmark loop's own overhead.
    const auto start = std::chrono::steady_clock::now();
    rig.tw.Step();
    elapsed += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  int flying = 0;
  // A snapshot taken after the last frame, not an average over the run.
  for (const auto& used : rig.Pool->FindPool("Bullet")->ObjectsInUse) flying += used ? 1 : 0;
  // A fraction, not a percentage: a mean step of 1.67 ms gives about 0.1.
  state.counters["frame_share"] = elapsed / static_cast<double>(state.iterations()) / kFrameSeconds;
  state.counters["projectiles"] = flying;
  // The handlers were already counting during the 120 warm-up frames, so those frames belong in
  // the divisor: 600 iterations divide by 720.
  state.counters["shots_per_frame"] = static_cast<double>(shots) / static_cast<double>(state.iterations() + 120);
  // Counts one item per pawn and frame, which makes the rates for 10 and 100 pawns comparable.
  state.SetItemsProcessed(state.iterations() * pawns);
}
BENCHMARK(BM_CombatFrame)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
