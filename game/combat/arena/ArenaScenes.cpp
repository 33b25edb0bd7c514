/*
 * Registers a scene for each arena name and loads that arena's layout when the scene is made. The
 * loader requests the data, and on completion passes it to ArenaBuilder, keeps the resulting
 * environment, provides a camera if there is none and then raises EventOnArenaReady.
 */
#include "game/combat/arena/ArenaScenes.h"

#include "engine/assets/AssetRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "game/combat/CombatShapes.h"
#include "game/combat/arena/ArenaBuilder.h"
#include "game/combat/arena/ArenaData.h"
#include "game/combat/arena/CombatEnvironment.h"
#include "game/combat/setup/GameModeSelector.h"

namespace QV {

std::string ArenaAddress(std::string_view sceneName) { return "arenas/" + std::string(sceneName); }

void RegisterArenaScenes(engine::World& world, ArenaSceneContent content) {
  for (std::string_view name : kArenaSceneNames) {
    // The name is captured as a string of its own, since the callback outlives this loop.
    world.RegisterScene(std::string(name), [scene = std::string(name), content](engine::World&) {
      engine::GameObject* object = engine::GameObject::Create("ArenaLoader");
      object->AddComponent<ArenaSceneLoader>()->Load(ArenaAddress(scene));
      if (content == ArenaSceneContent::Battle) {
        engine::GameObject::Create("GameModeSelector")->AddComponent<GameModeSelector>();
      }
    });
  }
}

void ArenaSceneLoader::Load(std::string address) {
  bDone = false;
  Environment = nullptr;
  if (handle_.IsValid()) engine::AssetRegistry::Current().Release(handle_);
  handle_ = engine::AssetRegistry::Current().LoadConfig<ArenaData>(address);
  handle_.OnCompleted(this, [this, address](const engine::AssetHandle<ArenaData>& done) {
    // Set on failure too, so it means finished, not successful; Environment tells whether there is
    // an arena.
    bDone = true;
    const ArenaData* data = done.Result();
    if (data == nullptr) {
      engine::Log::Error("Arena '" + address + "' couldn't be read, so this scene has no battle", this);
      return;
    }
    CombatEnvironment* env = ArenaBuilder::Build(*data);
    // Build has already logged the reason.
    if (env == nullptr) return;
    Environment = engine::Ref<CombatEnvironment>(env);
    // A scene of its own has no camera yet: look down on the whole field.
    if (engine::Camera::Main() == nullptr) {
      CombatShapes::CreateBattleCamera(data->LevelBounds.Center, data->LevelBounds.Size, engine::Screen::Aspect());
    }
    // Raised last, so listeners find Environment set.
    EventOnArenaReady.Raise(*env);
  });
}

void ArenaSceneLoader::OnDestroy() {
  // The check covers a loader destroyed before Load gave it a handle.
  if (handle_.IsValid()) engine::AssetRegistry::Current().Release(handle_);
}

}  // namespace QV
