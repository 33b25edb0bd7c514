// Cost of one frame's input snapshot while a long queue of fed events waits behind a key that
// changes once per frame (a script that taps one key faster than the frame rate). The cost must
// stay flat as the queue grows: shown side by side for 1,000 and 1,000,000 waiting events, as a
// fraction of a 16.7 ms frame.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/input/Input.h"

namespace {

void BM_BeginFrameWithQueuedTaps(benchmark::State& state) {
  const auto waiting = static_cast<int64_t>(state.range(0));
  engine::Input::Reset();
  for (int64_t i = 0; i < waiting; ++i) {
    if (i % 2 == 0) {
      engine::Input::PressKey(engine::KeyCode::W);
    } else {
      engine::Input::ReleaseKey(engine::KeyCode::W);
    }
  }
  bool press = waiting % 2 == 0;
  for (auto _ : state) {
    // One change leaves the queue per frame; one more joins it, so its length stays the same.
    if (press) {
      engine::Input::PressKey(engine::KeyCode::W);
    } else {
      engine::Input::ReleaseKey(engine::KeyCode::W);
    }
    press = !press;
    engine::Input::BeginFrame();
    benchmark::DoNotOptimize(engine::Input::GetKey(engine::KeyCode::W));
  }
  state.counters["frame_fraction"] =
      benchmark::Counter(0.0167, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  engine::Input::Reset();
}
BENCHMARK(BM_BeginFrameWithQueuedTaps)->Arg(1000)->Arg(1000000);

}  // namespace
