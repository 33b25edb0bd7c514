// Cost of the tween phase: advancing running tweens by one frame.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"
#include "support/TestWorld.h"

namespace {

// Endless tweens, so that every iteration advances the same thousand.
void BM_Advance1000TransformTweensOneFrame(benchmark::State& state) {
  // Everything from here to the first Step is setup outside the timed loop; only the World().Step
  // calls in the range-for are measured.
  qvtest::TestWorld tw;
  for (int i = 0; i < 1000; ++i) {
    engine::Transform& t = engine::GameObject::Create("Mover")->GetTransform();
    // The remainder splits the thousand evenly: 250 each of move, scale, rotation and punch, so
    // the result is an average over the mix.
    switch (i % 4) {
      case 0: engine::DOLocalMove(t, {5.0f, 2.0f, 0.0f}, 1.0f).SetLoops(-1, engine::LoopType::Yoyo); break;
      case 1: engine::DOScale(t, 1.5f, 0.5f).SetEase(engine::Ease::OutBack).SetLoops(-1, engine::LoopType::Yoyo); break;
      case 2:
        engine::DOLocalRotate(t, {0.0f, 0.0f, 360.0f}, 2.0f, engine::RotateMode::FastBeyond360)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1, engine::LoopType::Incremental);
        break;
      default: engine::DOPunchScale(t, {0.2f, 0.2f, 0.2f}, 0.5f, 10, 1.0f).SetLoops(-1); break;
    }
  }
  // One untimed frame, so work done only on a tween's first step stays out of the figures.
  tw.Step();
  for (auto _ : state) tw.World().Step(qvtest::TestWorld::kStep);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Advance1000TransformTweensOneFrame);

void BM_Advance1000FloatTweensOneFrame(benchmark::State& state) {
  qvtest::TestWorld tw;
  // Sized once and never resized: the lambdas below hold references to its elements, which a
  // reallocation would leave dangling.
  std::vector<float> values(1000, 0.0f);
  for (float& v : values) {
    engine::Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
  }
  tw.Step();
  for (auto _ : state) tw.World().Step(qvtest::TestWorld::kStep);
  // Makes the array's address escape, so the compiler must treat the writes made through the
  // setters as observable.
  benchmark::DoNotOptimize(values.data());
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Advance1000FloatTweensOneFrame);

// A hundred sequences of ten steps each: the cost of timelines rather than single tweens.
void BM_Advance100SequencesOneFrame(benchmark::State& state) {
  qvtest::TestWorld tw;
  for (int i = 0; i < 100; ++i) {
    engine::Transform& t = engine::GameObject::Create("Stepper")->GetTransform();
    engine::Sequence s = engine::Sequence::Create();
    // Ten moves of 0.1 s joined end to end make a timeline of 1 s, to x = 0, 1, up to 9.
    for (int k = 0; k < 10; ++k) s.Append(engine::DOLocalMoveX(t, static_cast<float>(k), 0.1f));
    s.SetLoops(-1, engine::LoopType::Yoyo);
  }
  tw.Step();
  for (auto _ : state) tw.World().Step(qvtest::TestWorld::kStep);
  // Counts sequences, not the ten moves inside each, so the rate is not comparable per item with
  // the two benchmarks above.
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Advance100SequencesOneFrame);

}  // namespace
