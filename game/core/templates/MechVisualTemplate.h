#pragma once
// The mech visual's root: a Mech with its two materials. The battle's and the lobby's mech-visual
// templates start from it and add their own behaviours.

namespace engine {
class AssetRegistry;
class GameObject;
}  // namespace engine

namespace Davud {
class Mech;
}

namespace QV {

/// The address of the mech-visual template.
inline constexpr const char* kMechVisualAddress = "Assets/QV/DAVUD/Prefabs/BP_MechVisual.prefab";

/// Adds a Mech to `root` with a fresh active material (white, "_AddColor" at rest) and a new
/// grey inactive material. Call it from a builder: the Mech copies its active material when it
/// wakes.
Davud::Mech* BuildMechVisual(engine::GameObject& root);

/// Registers BuildMechVisual under kMechVisualAddress (replacing any earlier builder there).
void RegisterMechVisualTemplate(engine::AssetRegistry& registry);

}  // namespace QV
