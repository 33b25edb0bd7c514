#pragma once
// What the game hands a world before its first scene: the templates the editor's prefabs were
// (the configuration registry's, the mech visual's and every mech part's) and the scenes built in
// code (the loading scene, which also makes the application instance and the advertising and
// analytics managers, see LoadingScene.h). The executable calls RegisterGame once; tests that
// build a world of their own may call it too.

namespace engine {
class World;
}

namespace QV {

/// Registers the game's templates with the world's asset registry and its scenes with the world.
/// Call after the asset root is set and before the first scene loads. Calling it again registers
/// the same builders again.
void RegisterGame(engine::World& world);

}  // namespace QV
