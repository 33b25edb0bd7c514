#include "app/HeadlessRunner.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <charconv>
#include <cstdlib>
#include <string>
#include <system_error>
#include <chrono>
#include <cstdint>
#include <limits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>

#include "app/BalanceRun.h"
#include "app/BattleRun.h"
#include "app/SandboxScene.h"
#include "app/ShowcaseScene.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeeder.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/math/Random.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/DataDirLock.h"
#include "engine/prefs/FilePrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/json/Json.h"
#include "engine/time/Clock.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ScriptActions.h"
#include "framework/persistence/Persistence.h"
#include "game/combat/bot/PlayerBot.h"
#include "game/combat/arena/ArenaScenes.h"
#include "game/combat/lab/CombatLabScene.h"
#include "game/combat/setup/GameModeSelector.h"
#include "game/combat/skirmish/SkirmishScene.h"
#include "game/core/app/GameRegistration.h"
#include "game/core/app/LoadingScene.h"
#include "game/lobby/RunReport.h"

namespace qvapp {
namespace {

constexpr const char* kRunCountKey = "HeadlessRuns";
// The crash drill: "<n>" or "<n>:temp" stops the process with SIGKILL once the n-th save's
// temporary file is written, "<n>:renamed" once it has replaced the preference file.
constexpr const char* kKillAtSaveVariable = "QUORVEL_KILL_AT_SAVE";

void InstallKillDrill(engine::FilePrefStore& store) {
  const char* value = std::getenv(kKillAtSaveVariable);
  if (value == nullptr || *value == '\0') return;
  const std::string text(value);
  const size_t colon = text.find(':');
  const std::string number = text.substr(0, colon);
  const std::string point = colon == std::string::npos ? "temp" : text.substr(colon + 1);
  int target = 0;
  const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), target);
  if (ec != std::errc() || end != number.data() + number.size() || target <= 0 ||
      (point != "temp" && point != "renamed")) {
    return;
  }
  const auto at = point == "renamed" ? engine::FilePrefStore::SavePoint::Renamed
                                     : engine::FilePrefStore::SavePoint::TempWritten;
  store.SetSaveHook([target, at](int save, engine::FilePrefStore::SavePoint where) {
    if (save == target && where == at) ::kill(::getpid(), SIGKILL);
  });
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view text, std::string& error) {
  // Beside the target and named after the process, so a reader sees the old file or the new one.
  std::filesystem::path temp = file;
  temp += ".tmp-" + std::to_string(::getpid());
  FILE* out = std::fopen(temp.c_str(), "wb");
  if (out == nullptr) {
    error = "cannot write '" + temp.string() + "': " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  const bool flushed = std::fflush(out) == 0 && ::fsync(::fileno(out)) == 0;
  const bool closed = std::fclose(out) == 0;
  if (!written || !flushed || !closed) {
    error = "cannot write '" + temp.string() + "'";
    std::remove(temp.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    error = "cannot replace '" + file.string() + "': " + ec.message();
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err, const FrameLoop& loop) {
  const engine::DataDirResult dataDir = engine::DataDir::Resolve(options.DataDir);
  if (!dataDir.Ok) {
    err << "quorvel: no usable data folder: " << dataDir.Error << "\n";
    return 1;
  }
  // Held until the run ends: a second instance on the same folder would save over this one's data.
  std::string lockError;
  const std::unique_ptr<engine::DataDirLock> lock = engine::DataDirLock::Acquire(dataDir.Path, lockError);
  if (!lock) {
    err << "quorvel: " << lockError << "\n";
    return 1;
  }
  if (!lockError.empty()) err << "quorvel: warning: " << lockError << "\n";
  engine::Platform::SetDataFolder(dataDir.Path);
  auto prefs = std::make_shared<engine::FilePrefStore>(
      engine::FilePrefStore::FileIn(dataDir.Path),
      [](std::string_view message) { engine::Log::Error("Preferences: " + std::string(message)); });
  InstallKillDrill(*prefs);
  engine::ScopedPrefs scopedPrefs(prefs);

  const std::filesystem::path assets = options.AssetsDir.empty() ? std::filesystem::path(QV_SOURCE_ASSETS_DIR)
                                                                 : std::filesystem::path(options.AssetsDir);
  std::error_code assetsError;
  if (!std::filesystem::is_directory(assets, assetsError)) {
    err << "quorvel: no assets folder at '" << assets.string() << "'\n";
    return 1;
  }
  // Records cannot be read or written before the key setting is known.
  HBPlugin::Persistence::LoadSettings(assets / HBPlugin::Persistence::kSettingsFile);
  // A balance run plays its battles in worlds of its own.
  if (options.Simulate > 0) return RunBalance(options, assets.string(), out, err);

  engine::InputScriptPlayer player;
  // Only a script that steps the clock gets a steppable one; every other run keeps the real clock.
  std::shared_ptr<engine::SteppedWallClock> steppedClock;
  if (!options.Script.empty()) {
    engine::InputScriptResult script = engine::InputScript::LoadFile(options.Script);
    if (!script) {
      err << "quorvel: bad input script: " << script.Error().ToString() << "\n";
      return 2;
    }
    if (script.Script().Has(engine::InputScriptEvent::Kind::Clock)) {
      steppedClock = std::make_shared<engine::SteppedWallClock>(engine::WallClock::Get());
    }
    player = engine::InputScriptPlayer(script.TakeScript());
  }
  std::optional<engine::ScopedWallClock> scopedClock;
  if (steppedClock) scopedClock.emplace(steppedClock);

  const uint32_t seed = options.SeedGiven
                            ? options.Seed
                            : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::InitState(seed);
  engine::Input::Reset();

  // A battle run sets the mode choice before the game reads it.
  std::optional<BattleRun> battle;
  if (!options.Mode.empty()) {
    battle.emplace(options);
    battle->Begin();
  }

  engine::World world;
  engine::ScriptActions actions(world, steppedClock);
  player.SetActionHandler(actions.Handler());
  engine::AssetRegistry::Of(world).SetRoot(assets);
  world.AddSystem(engine::FramePhase::Input, [&] {
    player.ApplyUntil(world.Clock().UnscaledTime);
    engine::InputFeeder::Of(world).FeedFrame(world.Clock().UnscaledTime);
    engine::Input::BeginFrame();
  });
  // Scripted taps reach the UI like a finger would.
  engine::EventSystem::Of(world).SetReadsInput(true);
  RegisterSandboxScene(world);
  RegisterShowcaseScene(world);
  QV::RegisterGame(world);
  QV::RegisterCombatLabScene(world);
  // A window shows the real HUD unless told otherwise; a headless run keeps the stand-ins (and
  // their answering policy) unless told otherwise.
  const bool bRealHud = options.Hud.empty() ? static_cast<bool>(loop) && !battle : options.Hud == "real";
  QV::GameModeSelector::SetHud(bRealHud ? QV::GameModeSelector::EHud::Real : QV::GameModeSelector::EHud::Headless);
  const auto& arenas = QV::kArenaSceneNames;
  if (std::find(arenas.begin(), arenas.end(), options.Arena) == arenas.end()) {
    err << "quorvel: no arena named '" << options.Arena << "'\n";
    return 2;
  }
  QV::SkirmishConfig skirmish;
  skirmish.Opponents = options.Opponents;
  skirmish.Player = options.Player == "idle" ? QV::SkirmishConfig::EPlayer::Idle : QV::SkirmishConfig::EPlayer::Bot;
  skirmish.Arena = options.Arena;
  QV::RegisterSkirmishScene(world, skirmish);

  // The game starts in its loading scene; --scene picks another (the sandbox among them).
  const std::string scene = options.Scene.empty() ? std::string(QV::kLoadingScene) : options.Scene;
  if (!world.LoadScene(scene)) {
    err << "quorvel: no scene named '" << scene << "'\n";
    return 2;
  }
  // The bot plays the human's pawn (a battle run's --player bot, or --bot).
  if (options.Bot || (battle && options.Player == "bot")) QV::PlayerBot::AttachToHuman(world);

  // A battle run lasts until its battle is over (within the watchdog's bound) unless --seconds says.
  const double seconds = battle && !options.SecondsGiven ? options.BattleTimeout + 1.0 : options.Seconds;
  const auto frames = static_cast<uint64_t>(std::ceil(seconds / static_cast<double>(options.Step) - 1e-9));
  const LoopResult looped = loop && !battle ? loop(world, frames) : LoopResult{};
  if (!looped.Ran) {
    // A skirmish ends the run as soon as it is decided; a battle run when its battle is over.
    for (uint64_t i = 0; i < frames && !QV::IsSkirmishOver(world); ++i) {
      world.Step(options.Step);
      if (battle && !battle->AfterFrame(world)) break;
    }
  }

  // A count that reached the top (or was edited there) stays there.
  const int32_t runs = engine::Prefs::GetInt(kRunCountKey, 0);
  engine::Prefs::SetInt(kRunCountKey, runs < std::numeric_limits<int32_t>::max() ? runs + 1 : runs);
  const bool saved = engine::Prefs::Save();

  bool reported = true;
  if (!options.Report.empty()) {
    std::string reportError;
    reported = WriteFileAtomically(options.Report, engine::Dump(QV::GatherRunReport(world)) + "\n", reportError);
    if (!reported) err << "quorvel: no report written: " << reportError << "\n";
  }

  char playerAt[64] = "";
  if (engine::GameObject* p = world.FindWithTag("Player")) {
    const glm::vec3 at = p->GetTransform().Position();
    std::snprintf(playerAt, sizeof playerAt, ", player at (%.2f, %.2f)", static_cast<double>(at.x),
                  static_cast<double>(at.y));
  }
  char taps[96] = "";
  const engine::ScriptActions::Tally& done = actions.Done();
  if (done.Taps > 0 || done.ClockSteps > 0) {
    std::snprintf(taps, sizeof taps, ", %zu taps (%zu refused), %zu clock steps", done.Taps, done.RefusedTaps,
                  done.ClockSteps);
  }
  char summary[420];
  std::snprintf(summary, sizeof summary,
                "quorvel: %s run of scene '%s': %llu frames, %.2f s, seed %u, %zu objects%s, run %d%s%s",
                looped.Ran ? "window" : "headless", world.ActiveSceneName().c_str(),
                static_cast<unsigned long long>(world.Clock().FrameCount),
                world.Clock().UnscaledTime, seed, world.ObjectCount(), playerAt, engine::Prefs::GetInt(kRunCountKey, 0),
                taps, saved ? "" : " (preferences not saved)");
  out << summary << "\n";
  const int battleCode = battle ? battle->Finish(world, out, err) : 0;
  if (!saved || !reported) return 1;
  return battleCode != 0 ? battleCode : looped.ExitCode;
}

}  // namespace qvapp
