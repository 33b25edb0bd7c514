#pragma once
// The battle scenes the combat settings name ("Arena_01" ... "Arena_Boss_02"). Each scene is an
// ArenaSceneLoader that reads "arenas/<scene name>" through the asset registry and builds the
// arena when the file has been read. A file that fails to read or validate leaves the scene
// without an arena (the registry's error names the file and the field, and the loader says the
// battle cannot be held), so nothing can start a battle in it.

#include <array>
#include <string>
#include <string_view>

#include "engine/assets/AssetHandle.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class World;
}

namespace QV {

class ArenaData;
class CombatEnvironment;

inline constexpr std::array<std::string_view, 6> kArenaSceneNames = {"Arena_01", "Arena_02",      "Arena_03",
                                                                     "Arena_04", "Arena_Boss_01", "Arena_Boss_02"};

/// The asset address of an arena's file: "arenas/<scene name>".
std::string ArenaAddress(std::string_view sceneName);

/// What an arena scene holds besides its arena: nothing (the arena alone, to look at or test), or
/// a GameModeSelector that brings in the selected mode's game mode and so holds the battle.
enum class ArenaSceneContent { ArenaOnly, Battle };

/// Registers the six arena scenes in `world`.
void RegisterArenaScenes(engine::World& world, ArenaSceneContent content = ArenaSceneContent::ArenaOnly);

class ArenaSceneLoader : public engine::Component {
 public:
  /// Starts reading the arena at `address`; the arena is built in the frame the read completes.
  void Load(std::string address);

  bool IsDone() const { return bDone; }
  bool Failed() const { return bDone && !Environment; }
  /// The built arena; null until built and for a failed one.
  engine::Ref<CombatEnvironment> Environment;
  /// Raised once, when the arena has been built.
  engine::Event<CombatEnvironment&> EventOnArenaReady;

 protected:
  void OnDestroy() override;

 private:
  bool bDone = false;
  engine::AssetHandle<ArenaData> handle_;
};

}  // namespace QV
