// Whole battles simulated headless, as the balance run plays them. BM_QuickMatch: a whole quick
// match in its arena scene with the player bot (or an idle player), until the battle ends or three
// minutes of battle have passed (the player then leaves through the settings exit). Reported:
// simulated seconds per wall second, and each frame phase's cost (mean, 95th percentile, max) in
// milliseconds and the mean as a share of a 16.7 ms frame. Phases: input (the bot), game (assets,
// updates, routines, invokes), physics, tweens (and the frame's clean-up), render (and
// compaction). BM_BattleOfMode: a quick match, an arcade stage and a boss duel side by side.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeeder.h"
#include "engine/math/Random.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "framework/persistence/Persistence.h"
#include "game/combat/bot/PlayerBot.h"
#include "game/combat/modes/CombatGameMode.h"
#include "game/core/app/GameRegistration.h"
#include "game/core/app/LoadingScene.h"
#include "game/core/app/QVGameInstance.h"
#include "game/core/app/TermsPanel.h"
#include "game/core/config/ECombatMode.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kStep = 1.0f / 60.0f;
constexpr double kFrameMs = 1000.0 / 60.0;
constexpr float kMatchSeconds = 180.0f;
constexpr std::array<const char*, 5> kPhases = {"input", "game", "physics", "tweens", "render"};

struct PhaseCosts {
  std::array<std::vector<double>, kPhases.size()> Ms;
};

void Report(benchmark::State& state, const PhaseCosts& costs) {
  for (size_t p = 0; p < kPhases.size(); ++p) {
    std::vector<double> v = costs.Ms[p];
    if (v.empty()) continue;
    std::sort(v.begin(), v.end());
    double sum = 0.0;
    for (double x : v) sum += x;
    const double mean = sum / static_cast<double>(v.size());
    const double p95 = v[std::min(v.size() - 1, static_cast<size_t>(0.95 * static_cast<double>(v.size())))];
    const std::string name = kPhases[p];
    state.counters[name + "_mean_ms"] = mean;
    state.counters[name + "_p95_ms"] = p95;
    state.counters[name + "_max_ms"] = v.back();
    state.counters[name + "_frame%"] = 100.0 * mean / kFrameMs;
  }
}

void BM_QuickMatch(benchmark::State& state) {
  const bool bBot = state.range(0) != 0;
  const std::filesystem::path assets(QV_SOURCE_ASSETS_DIR);
  HBPlugin::Persistence::LoadSettings(assets / HBPlugin::Persistence::kSettingsFile);
  double simulated = 0.0;
  double wall = 0.0;
  int frames = 0;
  int ended = 0;
  PhaseCosts costs;
  for (auto _ : state) {
    engine::ScopedPrefs prefs(std::make_shared<engine::MemoryPrefStore>());
    engine::Random::InitState(3);
    engine::Input::Reset();
    bool bEnded = false;
    QV::CombatGameMode::OnAnyCombatEnded = [&bEnded](const QV::CombatResult&) { bEnded = true; };
    engine::World world;
    // Marks at the start of each phase, registered before anything else of that phase.
    Clock::time_point marks[kPhases.size()];
    world.AddSystem(engine::FramePhase::Input, [&marks] { marks[0] = Clock::now(); });
    world.AddSystem(engine::FramePhase::Assets, [&marks] { marks[1] = Clock::now(); });
    world.AddSystem(engine::FramePhase::Physics, [&marks] { marks[2] = Clock::now(); });
    world.AddSystem(engine::FramePhase::Tweens, [&marks] { marks[3] = Clock::now(); });
    world.AddSystem(engine::FramePhase::Render, [&marks] { marks[4] = Clock::now(); });
    engine::AssetRegistry::Of(world).SetRoot(assets.string());
    world.AddSystem(engine::FramePhase::Input, [&world] {
      engine::InputFeeder::Of(world).FeedFrame(world.Clock().UnscaledTime);
      engine::Input::BeginFrame();
    });
    QV::RegisterGame(world);
    if (!world.LoadScene("Arena_01")) {
      state.SkipWithError("no arena scene");
      return;
    }
    if (bBot) QV::PlayerBot::AttachToHuman(world);
    bool bLeft = false;
    const auto begin = Clock::now();
    // A generous bound: set-up, the match and its end sequence.
    for (int f = 0; f < static_cast<int>((kMatchSeconds + 60.0f) / kStep) && !bEnded; ++f) {
      const auto start = Clock::now();
      world.Step(kStep);
      const auto end = Clock::now();
      const Clock::time_point bounds[] = {start, marks[1], marks[2], marks[3], marks[4], end};
      for (size_t p = 0; p < kPhases.size(); ++p) {
        costs.Ms[p].push_back(std::chrono::duration<double, std::milli>(bounds[p + 1] - bounds[p]).count());
      }
      ++frames;
      if (QV::CombatGameMode::Exist()) {
        QV::CombatGameMode& mode = *QV::CombatGameMode::I();
        if (!bLeft && mode.CState.bRunning && mode.CState.CStatistics.ElapsedTime >= kMatchSeconds) {
          bLeft = true;
          mode.Settings_Exit();
        }
      }
    }
    wall += std::chrono::duration<double>(Clock::now() - begin).count();
    simulated += world.Clock().UnscaledTime;
    ended += bEnded ? 1 : 0;
    QV::CombatGameMode::OnAnyCombatEnded = nullptr;
  }
  state.counters["sim_s_per_wall_s"] = wall > 0.0 ? simulated / wall : 0.0;
  state.counters["sim_s"] = simulated / static_cast<double>(state.iterations());
  state.counters["frames"] = frames;
  state.counters["ended"] = ended;
  Report(state, costs);
}
BENCHMARK(BM_QuickMatch)->ArgName("bot")->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);

// One battle of each mode played by the bot, side by side: the quick match in its arena scene,
// the first arcade stage and the boss duel from the loading scene as a fresh profile that has
// accepted the terms goes into its first battle (as the balance run holds them). Three seeds
// each; reported: simulated battle seconds per wall second, counted from the battle's game mode
// to its end (set-up and loading left out), and the battles' mean length in simulated seconds.
void BM_BattleOfMode(benchmark::State& state) {
  const auto mode = static_cast<QV::ECombatMode>(state.range(0));
  const bool bQuick = mode == QV::ECombatMode::QUICK_MATCH;
  const std::filesystem::path assets(QV_SOURCE_ASSETS_DIR);
  HBPlugin::Persistence::LoadSettings(assets / HBPlugin::Persistence::kSettingsFile);
  constexpr int kSeeds = 3;
  double simulated = 0.0;
  double wall = 0.0;
  int ended = 0;
  for (auto _ : state) {
    for (int seed = 1; seed <= kSeeds; ++seed) {
      engine::ScopedPrefs prefs(std::make_shared<engine::MemoryPrefStore>());
      engine::Prefs::SetInt(QV::QVGameInstance::kModeChosenPref, static_cast<int>(mode));
      engine::Prefs::SetInt(QV::TermsPanel::kTermsAcceptedPref, 1);
      engine::Random::InitState(static_cast<uint32_t>(seed));
      engine::Input::Reset();
      bool bEnded = false;
      QV::CombatGameMode::OnAnyCombatEnded = [&bEnded](const QV::CombatResult&) { bEnded = true; };
      engine::World world;
      engine::AssetRegistry::Of(world).SetRoot(assets.string());
      world.AddSystem(engine::FramePhase::Input, [&world] {
        engine::InputFeeder::Of(world).FeedFrame(world.Clock().UnscaledTime);
        engine::Input::BeginFrame();
      });
      QV::RegisterGame(world);
      if (!world.LoadScene(bQuick ? std::string("Arena_01") : std::string(QV::kLoadingScene))) {
        state.SkipWithError("no scene to start in");
        return;
      }
      QV::PlayerBot::AttachToHuman(world);
      Clock::time_point battleBegin{};
      double battleSimBegin = -1.0;
      for (int f = 0; f < static_cast<int>((kMatchSeconds + 120.0f) / kStep) && !bEnded; ++f) {
        world.Step(kStep);
        if (battleSimBegin < 0.0 && QV::CombatGameMode::Exist()) {
          battleBegin = Clock::now();
          battleSimBegin = world.Clock().UnscaledTime;
        }
      }
      if (battleSimBegin >= 0.0) {
        wall += std::chrono::duration<double>(Clock::now() - battleBegin).count();
        simulated += world.Clock().UnscaledTime - battleSimBegin;
      }
      ended += bEnded ? 1 : 0;
      QV::CombatGameMode::OnAnyCombatEnded = nullptr;
    }
  }
  state.counters["sim_s_per_wall_s"] = wall > 0.0 ? simulated / wall : 0.0;
  state.counters["battle_sim_s"] = simulated / static_cast<double>(kSeeds * state.iterations());
  state.counters["ended"] = ended;
  state.SetLabel(QV::CombatModeName(mode));
}
BENCHMARK(BM_BattleOfMode)
    ->ArgName("mode")
    ->Arg(static_cast<int>(QV::ECombatMode::QUICK_MATCH))
    ->Arg(static_cast<int>(QV::ECombatMode::ARCADE))
    ->Arg(static_cast<int>(QV::ECombatMode::BOSS_DUEL))
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
