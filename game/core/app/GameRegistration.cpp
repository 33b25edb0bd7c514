/*
 * Puts the game's templates into the world's asset registry, then registers its scenes with the
 * world, and logs the outcome in one line.
 */
#include "game/core/app/GameRegistration.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/combat/arena/ArenaScenes.h"
#include "game/combat/setup/GameModeSelector.h"
#include "game/core/app/LoadingScene.h"
#include "game/core/config/Configs.h"
#include "game/core/templates/MechPartTemplates.h"
#include "game/core/templates/MechVisualTemplate.h"
#include "game/lobby/LobbyScene.h"

namespace QV {

void RegisterGame(engine::World& world) {
  engine::AssetRegistry& assets = engine::AssetRegistry::Of(world);
  Configs::RegisterTemplate(assets);
  RegisterMechVisualTemplate(assets);
  RegisterBattleTemplates(assets);
  // The count is used just for the log line below.
  const int parts = RegisterMechPartTemplates(assets);
  // The second argument keeps its default, true, so the scene's builder also gives the application
  // instance a configuration registry unless one is installed already.
  RegisterLoadingScene(world);
  RegisterLobbyScene(world);
  RegisterArenaScenes(world, ArenaSceneContent::Battle);
  engine::Log::Info("Game: registered the registry, mech-visual and " + std::to_string(parts) +
                    " mech part templates and the loading, lobby and battle scenes");
}

}  // namespace QV
