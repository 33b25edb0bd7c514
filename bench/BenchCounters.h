#pragma once
// Shared reporting for the benchmarks: the time of one iteration as a share of a 60 Hz frame.
//
//   qvbench::FrameShare share(state);
//   for (auto _ : state) { ... }
//   share.Report();   // adds "frame%": 100 x (CPU seconds per iteration) / 16.7 ms

#include <benchmark/benchmark.h>
#include <time.h>

namespace qvbench {

constexpr double kFrameSeconds = 1.0 / 60.0;

class FrameShare {
 public:
  explicit FrameShare(benchmark::State& state) : state_(state), start_(Now()) {}
  void Report() {
    const double seconds = Now() - start_;
    const double perIteration = state_.iterations() > 0 ? seconds / static_cast<double>(state_.iterations()) : 0.0;
    state_.counters["frame%"] = 100.0 * perIteration / kFrameSeconds;
  }

 private:
  static double Now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  benchmark::State& state_;
  double start_;
};

}  // namespace qvbench
