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
#include "game/core/app/LoadingScene.h"
#include "game/core/app/TermsPanel.h"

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

std::string SummaryLine(const std::string& Mode, const BalanceSummary& Summary) {
  char text[320];
  std::snprintf(text, sizeof text,
                "balance %s %zu battles: wins %d (%.1f %%), mean duration %.2f s, mean performance %.3f hash %s",
                Mode.c_str(), Summary.Battles.size(), Summary.Wins, Summary.WinRate * 100.0, Summary.MeanDuration,
                Summary.MeanPerfomance, Summary.Hash.c_str());
  return text;
}

namespace {

// One battle of a balance run in a world of its own: the quick match straight in its arena scene
// (it comes on its own there), the arcade stage and the boss duel from the loading scene, as a
// profile that has accepted the terms and chosen the mode goes into its first battle.
struct HeldBattle {
  int Code = 0;
  std::string Scene;
};

HeldBattle HoldBattle(const Options& options, const std::string& assets, const std::string& arena, BattleRun& battle,
                      std::ostream& err) {
  HeldBattle held;
  engine::World world;
  engine::AssetRegistry::Of(world).SetRoot(assets);
  world.AddSystem(engine::FramePhase::Input, [&world] {
    engine::InputFeeder::Of(world).FeedFrame(world.Clock().UnscaledTime);
    engine::Input::BeginFrame();
  });
  QV::RegisterGame(world);
  const bool quick = options.Mode == "quick";
  if (!quick) engine::Prefs::SetInt(QV::TermsPanel::kTermsAcceptedPref, 1);
  const std::string scene = quick ? arena : std::string(QV::kLoadingScene);
  if (!world.LoadScene(scene)) {
    err << "quorvel: no scene named '" << scene << "'\n";
    held.Code = 2;
    return held;
  }
  if (options.Player != "idle") QV::PlayerBot::AttachToHuman(world);
  const auto frames =
      static_cast<uint64_t>(std::ceil((options.BattleTimeout + 1.0) / static_cast<double>(options.Step)));
  for (uint64_t f = 0; f < frames; ++f) {
    world.Step(options.Step);
    // The battle's end is all a balance run needs: the way home is not played.
    if (battle.Result()) {
      held.Scene = world.ActiveSceneName();
      break;
    }
    if (!battle.AfterFrame(world)) break;
  }
  if (held.Scene.empty()) held.Scene = world.ActiveSceneName();
  return held;
}

}  // namespace

int RunBalance(const Options& options, const std::string& assets, std::ostream& out, std::ostream& err) {
  if (options.Mode != "quick" && options.Mode != "arcade" && options.Mode != "boss") {
    err << "quorvel: --simulate plays battles of one mode: add --mode quick, arcade or boss\n";
    return 2;
  }
  const uint32_t firstSeed = options.SeedGiven ? options.Seed : 1u;
  // Quick matches are fought in the ordinary arenas, not the boss ones, in turn; the other modes
  // are set up in the arena their mode picks.
  std::vector<std::string> arenas;
  for (std::string_view name : QV::kArenaSceneNames) {
    if (name.find("Boss") == std::string_view::npos) arenas.emplace_back(name);
  }
  std::vector<BalanceBattle> battles;
  for (int i = 0; i < options.Simulate; ++i) {
    BalanceBattle record;
    record.Seed = firstSeed + static_cast<uint32_t>(i);
    const std::string arena = arenas[static_cast<size_t>(i) % arenas.size()];
    // Every battle starts from nothing: fresh preferences, input and random source.
    engine::ScopedPrefs prefs(std::make_shared<engine::MemoryPrefStore>());
    engine::Random::InitState(record.Seed);
    engine::Input::Reset();
    BattleRun battle(options);
    battle.SetArcadeStages(1);
    battle.Begin();
    const HeldBattle held = HoldBattle(options, assets, arena, battle, err);
    if (held.Code != 0) return held.Code;
    record.Arena = options.Mode == "quick" ? arena : held.Scene;
    if (!battle.Failure().empty()) {
      err << "quorvel: balance battle " << i + 1 << " (seed " << record.Seed << ", " << record.Arena
          << ") could not be held: " << battle.Failure() << "\n";
      return BattleRun::kBattleFailed;
    }
    if (!battle.Result()) {
      err << "quorvel: balance battle " << i + 1 << " (seed " << record.Seed << ", "
          << (options.Mode == "quick" ? arena : options.Mode) << ") watchdog: the battle did not end within " << options.BattleTimeout << " s\n";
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
  out << "quorvel: " << SummaryLine(options.Mode, Summarise(std::move(battles))) << "\n";
  return 0;
}

}  // namespace qvapp
