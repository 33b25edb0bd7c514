#include "app/BalanceRun.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string_view>
#include <utility>

#include "app/BattleRun.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeeder.h"
#include "engine/math/Random.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/Prefs.h"
#include "game/combat/arena/ArenaScenes.h"
#include "game/combat/bot/PlayerBot.h"
#include "game/core/app/GameRegistration.h"

namespace qvapp {

BalanceSummary Summarise(std::vector<BalanceBattle> Battles) {
  BalanceSummary s;
  s.Battles = std::move(Battles);
  std::string lines;
  double duration = 0.0;
  double perfomance = 0.0;
  for (const BalanceBattle& b : s.Battles) {
    if (b.bWin) ++s.Wins;
    duration += static_cast<double>(b.Duration);
    perfomance += static_cast<double>(b.Perfomance);
    lines += b.Line + "\n";
  }
  if (!s.Battles.empty()) {
    const auto n = static_cast<double>(s.Battles.size());
    s.WinRate = static_cast<double>(s.Wins) / n;
    s.MeanDuration = duration / n;
    s.MeanPerfomance = perfomance / n;
  }
  s.Hash = BattleRun::Hash(lines);
  return s;
}

std::string SummaryLine(const BalanceSummary& Summary) {
  char text[256];
  std::snprintf(text, sizeof text,
                "balance quick %zu battles: wins %d (%.1f %%), mean duration %.2f s, mean performance %.3f hash %s",
                Summary.Battles.size(), Summary.Wins, Summary.WinRate * 100.0, Summary.MeanDuration,
                Summary.MeanPerfomance, Summary.Hash.c_str());
  return text;
}

int RunBalance(const Options& options, const std::string& assets, std::ostream& out, std::ostream& err) {
  if (options.Mode != "quick") {
    err << "quorvel: --simulate plays quick matches: add --mode quick\n";
    return 2;
  }
  const uint32_t firstSeed = options.SeedGiven ? options.Seed : 1u;
  // Quick matches are fought in the ordinary arenas, not the boss ones.
  std::vector<std::string> arenas;
  for (std::string_view name : QV::kArenaSceneNames) {
    if (name.find("Boss") == std::string_view::npos) arenas.emplace_back(name);
  }
  std::vector<BalanceBattle> battles;
  for (int i = 0; i < options.Simulate; ++i) {
    BalanceBattle record;
    record.Seed = firstSeed + static_cast<uint32_t>(i);
    record.Arena = arenas[static_cast<size_t>(i) % arenas.size()];
    // Every battle starts from nothing: fresh preferences, input and random source.
    engine::ScopedPrefs prefs(std::make_shared<engine::MemoryPrefStore>());
    engine::Random::InitState(record.Seed);
    engine::Input::Reset();
    BattleRun battle(options);
    battle.Begin();
    {
      engine::World world;
      engine::AssetRegistry::Of(world).SetRoot(assets);
      world.AddSystem(engine::FramePhase::Input, [&world] {
        engine::InputFeeder::Of(world).FeedFrame(world.Clock().UnscaledTime);
        engine::Input::BeginFrame();
      });
      QV::RegisterGame(world);
      if (!world.LoadScene(record.Arena)) {
        err << "quorvel: no scene named '" << record.Arena << "'\n";
        return 2;
      }
      if (options.Player != "idle") QV::PlayerBot::AttachToHuman(world);
      const auto frames =
          static_cast<uint64_t>(std::ceil((options.BattleTimeout + 1.0) / static_cast<double>(options.Step)));
      for (uint64_t f = 0; f < frames; ++f) {
        world.Step(options.Step);
        if (!battle.AfterFrame(world)) break;
      }
    }
    if (!battle.Failure().empty()) {
      err << "quorvel: balance battle " << i + 1 << " (seed " << record.Seed << ", " << record.Arena
          << ") could not be held: " << battle.Failure() << "\n";
      return BattleRun::kBattleFailed;
    }
    if (!battle.Result()) {
      err << "quorvel: balance battle " << i + 1 << " (seed " << record.Seed << ", " << record.Arena
          << ") watchdog: the battle did not end within " << options.BattleTimeout << " s\n";
      return BattleRun::kWatchdog;
    }
    const QV::CombatResult& result = *battle.Result();
    record.bWin = result.Result == QV::CombatResult::EResult::WIN;
    record.Duration = battle.Duration();
    record.Perfomance = result.PlayerStats.Perfomance;
    record.Line = BattleRun::ResultText(result, record.Duration);
    out << "quorvel: balance battle " << i + 1 << " seed " << record.Seed << " " << record.Arena << ": "
        << record.Line << "\n";
    battles.push_back(std::move(record));
  }
  out << "quorvel: " << SummaryLine(Summarise(std::move(battles))) << "\n";
  return 0;
}

}  // namespace qvapp
