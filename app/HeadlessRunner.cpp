#include "app/HeadlessRunner.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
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

#include "app/SandboxScene.h"
#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/math/Random.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/DataDir.h"
#include "engine/prefs/DataDirLock.h"
#include "engine/prefs/FilePrefStore.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/EventSystem.h"
#include "framework/persistence/Persistence.h"
#include "game/core/app/GameRegistration.h"
#include "game/core/app/LoadingScene.h"
#include "game/lobby/LobbyScene.h"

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

int RunHeadless(const Options& options, std::ostream& out, std::ostream& err) {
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

  engine::InputScriptPlayer player;
  if (!options.Script.empty()) {
    engine::InputScriptResult script = engine::InputScript::LoadFile(options.Script);
    if (!script) {
      err << "quorvel: bad input script: " << script.Error().ToString() << "\n";
      return 2;
    }
    player = engine::InputScriptPlayer(script.TakeScript());
  }

  const uint32_t seed = options.SeedGiven
                            ? options.Seed
                            : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  engine::Random::InitState(seed);
  engine::Input::Reset();

  engine::World world;
  engine::AssetRegistry::Of(world).SetRoot(assets);
  world.AddSystem(engine::FramePhase::Input, [&] {
    player.ApplyUntil(world.Clock().UnscaledTime);
    engine::Input::BeginFrame();
  });
  // Scripted taps reach the UI like a finger would.
  engine::EventSystem::Of(world).SetReadsInput(true);
  RegisterSandboxScene(world);
  QV::RegisterGame(world);
  QV::RegisterLobbyScene(world);

  // The game starts in its loading scene; --scene picks another (the sandbox among them).
  const std::string scene = options.Scene.empty() ? std::string(QV::kLoadingScene) : options.Scene;
  if (!world.LoadScene(scene)) {
    err << "quorvel: no scene named '" << scene << "'\n";
    return 2;
  }

  const auto frames = static_cast<uint64_t>(std::ceil(options.Seconds / static_cast<double>(options.Step) - 1e-9));
  for (uint64_t i = 0; i < frames; ++i) world.Step(options.Step);

  // A count that reached the top (or was edited there) stays there.
  const int32_t runs = engine::Prefs::GetInt(kRunCountKey, 0);
  engine::Prefs::SetInt(kRunCountKey, runs < std::numeric_limits<int32_t>::max() ? runs + 1 : runs);
  const bool saved = engine::Prefs::Save();

  char playerAt[64] = "";
  if (engine::GameObject* p = world.FindWithTag("Player")) {
    const glm::vec3 at = p->GetTransform().Position();
    std::snprintf(playerAt, sizeof playerAt, ", player at (%.2f, %.2f)", static_cast<double>(at.x),
                  static_cast<double>(at.y));
  }
  char summary[320];
  std::snprintf(summary, sizeof summary,
                "quorvel: headless run of scene '%s': %llu frames, %.2f s, seed %u, %zu objects%s, run %d%s",
                world.ActiveSceneName().c_str(), static_cast<unsigned long long>(world.Clock().FrameCount),
                world.Clock().UnscaledTime, seed, world.ObjectCount(), playerAt, engine::Prefs::GetInt(kRunCountKey, 0),
                saved ? "" : " (preferences not saved)");
  out << summary << "\n";
  return saved ? 0 : 1;
}

}  // namespace qvapp
